#!/usr/bin/env bash
# What replacing files costs: a batch at 4 threads replaces 2000 small PNG files (64 x 64) that
# stand under its output names, with overwrite on, in a folder of TMPDIR's file system. Rows: the
# machine as it is; with 5000 flocks held by another process on files elsewhere (a file server's
# or a database's); as root, with 300 more mounts (a container host's), then 300 bind mounts of
# folders of the output's own file system besides (a cluster node's volumes), and new and
# replacing through FUSE (bindfs). Prints seconds a run, the fastest of ROUNDS (3), and the
# outputs a run failed. BEFORE_BUILD_DIR names an earlier build whose krbatch runs every row too.
# A benchmark: it never fails a build, and CI never runs it.
# Usage: bench/replacecost.sh [files]; BUILD_DIR, BEFORE_BUILD_DIR, ROUNDS may override.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
krbatch=${BUILD_DIR:-$root/build}/bench/krbatch
before=${BEFORE_BUILD_DIR:+$BEFORE_BUILD_DIR/bench/krbatch}
files=${1:-2000}
rounds=${ROUNDS:-3}
work=$(mktemp -d)
holder=
trap '[ -z "$holder" ] || kill "$holder" 2>/dev/null; rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

python3 - "$work/in" "$files" <<'PY'
import os, struct, sys, zlib
folder, count = sys.argv[1], int(sys.argv[2])
os.makedirs(folder)
chunk = lambda kind, data: struct.pack('>I', len(data)) + kind + data + struct.pack(
    '>I', zlib.crc32(kind + data))
for n in range(count):
    rows = b''.join(b'\0' + os.urandom(64 * 3) for _ in range(64))
    with open(f'{folder}/p{n}.png', 'wb') as file:
        file.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', 64, 64, 8, 2,
                   0, 0, 0)) + chunk(b'IDAT', zlib.compress(rows)) + chunk(b'IEND', b''))
PY

# Where the outputs go (output_folder) and where their files lie (output_files): the same folder
# but for a FUSE row. replacing says whether files stand under the output names first.
output_folder=$work/out
output_files=$work/out
replacing=1

# Seconds of one run of a krbatch, and the outputs it failed when it failed any.
one_run() { # krbatch
    rm -rf "$output_files"
    mkdir -p "$output_files"
    [ "$replacing" -eq 0 ] || cp "$work"/in/*.png "$output_files"
    sync -f "$output_files"
    local start end
    start=$(date +%s.%N)
    "$1" --threads 4 --set format=1 --set overwrite="$replacing" --out "$output_folder" \
        "$work"/in/*.png >"$work/said" 2>/dev/null
    end=$(date +%s.%N)
    echo "$start $end $(awk '$1 == "files" { print $4 }' "$work/said")" |
        awk '{ printf "%.2f%s\n", $2 - $1, ($3 > 0) ? " (" $3 " failed)" : "" }'
}

fastest() { # krbatch
    for _ in $(seq "$rounds"); do one_run "$1"; done | sort -n | head -1
}

row() { # name
    local line="| $1 | $(fastest "$krbatch")"
    [ -z "$before" ] || line+=" | $(fastest "$before")"
    echo "$line |"
}

header="| row | seconds"
[ -z "$before" ] || header+=" | seconds, $BEFORE_BUILD_DIR"
echo "$header |"
echo "|---|---|${before:+---|}"
row "$files replaced"

python3 - "$work/locks" <<'PY' &
import fcntl, os, resource, signal, sys
folder = sys.argv[1]
os.makedirs(folder)
resource.setrlimit(resource.RLIMIT_NOFILE, (6000, resource.getrlimit(resource.RLIMIT_NOFILE)[1]))
held = []
for n in range(5000):
    fd = os.open(f'{folder}/{n}', os.O_RDWR | os.O_CREAT)
    fcntl.flock(fd, fcntl.LOCK_EX)
    held.append(fd)
open(f'{folder}/ready', 'w').close()
signal.pause()
PY
holder=$!
while [ ! -e "$work/locks/ready" ]; do sleep 0.1; done
row "$files replaced, 5000 flocks held elsewhere"
kill "$holder"
wait "$holder" 2>/dev/null || true
holder=

if [ "$(id -u)" -eq 0 ]; then
    export -f one_run fastest row
    export krbatch before work rounds files output_folder output_files replacing
    unshare -m --propagation private bash -c '
        for n in $(seq 300); do
            mkdir -p "$work/mounts/$n" && mount -t tmpfs -o size=1m none "$work/mounts/$n"
        done
        row "$files replaced, 300 more mounts"
        for n in $(seq 300); do
            mkdir -p "$work/binds/$n/from" "$work/binds/$n/to"
            mount --bind "$work/binds/$n/from" "$work/binds/$n/to"
        done
        row "$files replaced, and 300 bind mounts of folders of their file system"'
    # FUSE as sshfs and bindfs are by default: what they told of names and files is kept a second.
    unshare -m --propagation private bash -c '
        mkdir -p "$work/fuse" "$work/backing"
        bindfs -o allow_other "$work/backing" "$work/fuse"
        output_folder=$work/fuse/out output_files=$work/backing/out
        replacing=0 row "$files new outputs, through FUSE"
        replacing=1 row "$files replaced, through FUSE"
        umount "$work/fuse"'
fi
