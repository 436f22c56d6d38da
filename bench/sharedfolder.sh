#!/usr/bin/env bash
# Output names in a folder others write in too, with overwrite off: several krbatch processes
# convert the same 48 inputs (all named a.png, in folders of their own) into one folder, and
# another program makes a_N.png files there exclusively, as the batch names its outputs, while
# one krbatch runs. Every output and
# every file of the other program must stay. Prints one row a round: outputs found against
# outputs written, and files of the other program that were replaced or removed.
# Usage: bench/sharedfolder.sh [rounds] [processes]; KRBATCH names another krbatch binary.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
krbatch=${KRBATCH:-${BUILD_DIR:-$root/build}/bench/krbatch}
rounds=${1:-10}
processes=${2:-4}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

# 48 noise PNGs of 768 x 768, each in/N/a.png.
python3 - "$work/in" <<'EOF'
import os, struct, sys, zlib
def png(path, seed):
    width = height = 768
    rows = b''.join(b'\0' + os.urandom(width * 3) for _ in range(height))
    chunk = lambda kind, data: struct.pack('>I', len(data)) + kind + data + struct.pack(
        '>I', zlib.crc32(kind + data))
    with open(path, 'wb') as file:
        file.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height,
                   8, 2, 0, 0, 0)) + chunk(b'IDAT', zlib.compress(rows)) + chunk(b'IEND', b''))
for n in range(48):
    os.makedirs(f'{sys.argv[1]}/{n}')
    png(f'{sys.argv[1]}/{n}/a.png', n)
EOF

# Prints how many inputs the run reports converted: files less those failed.
run_batch() { # output-folder
    "$krbatch" --set format=1 --set overwrite=0 --out "$1" "$work"/in/*/a.png 2>/dev/null |
        awk '$1 == "files" { print $2 - $4 }'
}

echo "| round | outputs found / reported by $processes processes | other program's files lost |"
echo "|---|---|---|"
for round in $(seq "$rounds"); do
    out=$work/out-$round
    mkdir -p "$out/shared" "$out/other"
    pids=()
    for _ in $(seq "$processes"); do
        run_batch "$out/shared" >"$out/written-$_" &
        pids+=($!)
    done
    wait "${pids[@]}"
    written=$(awk '{ sum += $1 } END { print sum }' "$out"/written-*)
    found=$(find "$out/shared" -name '*.png' | wc -l)
    # Once the batch has placed its first output, the other program takes names as the batch
    # does: the first free a_N.png, made exclusively, 60 times.
    python3 - "$out/other" <<'EOF' &
import os, sys, time
folder = sys.argv[1]
while not os.path.exists(f'{folder}/a.png'):
    time.sleep(0.0005)
made = 0
while made < 60:
    n = 1
    while os.path.lexists(f'{folder}/a_{n}.png'):
        n += 1
    try:
        fd = os.open(f'{folder}/a_{n}.png', os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o644)
        os.write(fd, b'other program'); os.close(fd); made += 1
    except FileExistsError:
        pass
    time.sleep(0.0005)
open(f'{folder}/../made', 'w').write(str(made))
EOF
    other=$!
    run_batch "$out/other" >/dev/null
    wait "$other"
    kept=$(grep -l 'other program' "$out"/other/a_*.png 2>/dev/null | wc -l)
    printf '| %s | %s / %s | %s |\n' "$round" "$found" "$written" $(( $(cat "$out/made") - kept ))
    rm -rf "$out"
done
