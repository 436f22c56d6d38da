// jemalloc's options for every executable that links it; the MALLOC_CONF environment variable
// still has the last word. Measured on full-size conversions (docs/PERFORMANCE.md):
// - thp:always: jemalloc's memory comes in huge pages, so a photograph's fresh image costs a few
//   dozen page faults instead of one per 4 KB, each page cleared and mapped on its own;
// - background_thread:true: pages freed a while ago go back to the system on jemalloc's own
//   threads, also while the program is idle.
extern "C" {
extern const char *malloc_conf;
const char *malloc_conf = "thp:always,background_thread:true";
}
