#!/usr/bin/env bash
# Renders the desktop icons committed beside this script, so that the build needs
# no converter. The 16 x 16 one is the window icon itself, pixel for pixel, taken
# from src/shell/window_icon.cpp; the larger ones come from veldrix.svg. VELDRIX Desk's
# come from veldrix-desk.svg at every size.
# Needs rsvg-convert (Debian: librsvg2-bin) and python3. Run it after changing either.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
top="$(cd "$here/../.." && pwd)"

python3 - "$top/src/shell/window_icon.cpp" "$here/veldrix-16.png" <<'PY'
import re, struct, sys, zlib

source, out = sys.argv[1], sys.argv[2]
rows = re.findall(r'^\s*"([^"]*)",?\s*$', open(source, encoding="ascii").read(), re.M)
width, height, ncolours, cpp = map(int, rows[0].split())
palette = {}
for line in rows[1:1 + ncolours]:
    key, value = line[:cpp], line[cpp:].split()[-1]
    palette[key] = (0, 0, 0, 0) if value == "None" else (
        int(value[1:3], 16), int(value[3:5], 16), int(value[5:7], 16), 255)
pixels = rows[1 + ncolours:1 + ncolours + height]
raw = b"".join(
    b"\0" + b"".join(bytes(palette[row[x * cpp:(x + 1) * cpp]]) for x in range(width))
    for row in pixels)

def chunk(kind, data):
    return (struct.pack(">I", len(data)) + kind + data +
            struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

with open(out, "wb") as f:
    f.write(b"\x89PNG\r\n\x1a\n")
    f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
    f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
    f.write(chunk(b"IEND", b""))
PY

for size in 32 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" "$here/veldrix.svg" -o "$here/veldrix-$size.png"
done
for size in 16 32 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" "$here/veldrix-desk.svg" -o "$here/veldrix-desk-$size.png"
done
ls -l "$here"/veldrix-*.png
