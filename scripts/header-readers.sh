#!/bin/sh
# scripts/header-readers.sh <header> [build folder]
# How many compiled units read <header> (a path from the top folder, such as grid/AdvGrid.h),
# directly or through other headers: what a change to it rebuilds. Counted from the build's
# dependency log over every unit of the default build, the header checks included and then
# without them; run it after a full `cmake --build build`. Only the units the build compiles
# today count (the log keeps those of sources that have left).
set -eu
header=${1:?usage: scripts/header-readers.sh <header> [build folder]}
build=${2:-build}
cd "$build"
objs=$(mktemp)
trap 'rm -f "$objs"' EXIT
ninja -t commands all | grep -- " -c " | grep -o -- "-o [^ ]*" | awk '{print $2}' | sort -u > "$objs"
ninja -t deps | awk -v h="/$header" '
  NR == FNR { ok[$1 ":"] = 1; next }
  /\.o: #deps/ { o = $1; inb = (o in ok); if (inb) { n++; c = o ~ /header_check/; hc += c } }
  inb && substr($1, length($1) - length(h) + 1) == h && o != last { last = o; r++; rc += c }
  END { print r + 0 " of " n " units; " r - rc " of " n - hc " without the header checks" }
' "$objs" -
