// jemalloc's options for every executable that links it; the MALLOC_CONF environment variable
// still has the last word. Measured on full-size and resized conversions (docs/PERFORMANCE.md):
// - thp:always: jemalloc's memory comes in huge pages, so a photograph's fresh image costs a few
//   dozen page faults instead of one per 4 KB, each page cleared and mapped on its own;
// - oversize_threshold of 32 MB: blocks up to that size (a resized photograph, a HEIF plane) are
//   kept for the next file like smaller ones, where jemalloc's default of 8 MB gives every such
//   block back at once; a full-size image still goes back as soon as it is freed;
// - dirty_decay_ms:3000: what is kept goes back to the system within three seconds, not ten:
//   eight workers on photographs peak about as high as with the C library's allocator, while
//   one worker still finds the memory of its last files (with one second it was no faster than
//   with the C library's allocator on resized photographs);
// - background_thread:true: that giving back happens on jemalloc's own threads, also while the
//   program is idle.
extern "C" {
extern const char *malloc_conf;
const char *malloc_conf
    = "thp:always,background_thread:true,oversize_threshold:33554432,dirty_decay_ms:3000";
}
