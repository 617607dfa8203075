#!/bin/sh
# Times the raster devices against PostScript on one random tree of 10,000
# tips: the LaserJet at 300 dpi (one strip of 3299 rows, the drawing issued
# once) and the Epson (78 passes: the drawing issued twice, the other passes
# drawn from the lines kept by strip). Prints a
# Markdown table of hyperfine's mean wall time, the peak resident memory from
# /usr/bin/time and the plot file's size, then the targets with pass or fail.
#
#   bench/run_raster.sh [build folder] [tips]     (default build-bench, 10000)
#
# The build folder must be configured with -DTREEPLOT_BENCH=ON.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
tips=${2:-10000}
case $build in /*) ;; *) build=$(pwd)/$build ;; esac
treeplot=$build/treeplot
make_tree=$build/bench/make_tree

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root/data/fontfile" "$work/fontfile"
"$make_tree" "$tips" random 1 > "$work/treefile"
printf 'L\nN\nY\n' > "$work/postscript.answers"
printf 'J\nN\n3\nY\n' > "$work/laserjet.answers"
printf 'E\nN\nY\n' > "$work/epson.answers"

echo "| device | tips | wall time (mean ± sd) | peak RSS | plot file |"
echo "|---|---:|---:|---:|---:|"

cd "$work"
for device in postscript laserjet epson; do
  hyperfine --style none --warmup 1 --runs 5 --export-json "$work/h.json" \
    "$treeplot < $device.answers > /dev/null" > /dev/null 2> "$work/h.err"
  mean=$(sed -n 's/.*"mean": *\([0-9.e+-]*\).*/\1/p' h.json | head -1)
  sd=$(sed -n 's/.*"stddev": *\([0-9.e+-]*\).*/\1/p' h.json | head -1)
  /usr/bin/time -f '%M' -o "$work/rss" "$treeplot" < "$device.answers" > /dev/null
  rss=$(cat "$work/rss")
  bytes=$(wc -c < plotfile)
  echo "$device $mean $rss" >> "$work/results"
  awk -v s="$device" -v n="$tips" -v m="$mean" -v d="$sd" -v r="$rss" -v b="$bytes" 'BEGIN {
    printf "| %s | %d | %.3f s ± %.3f | %.1f MiB | %.2f MB |\n", s, n, m, d, r / 1024, b / 1e6 }'
  rm -f plotfile
done

echo
awk '{ t[$1] = $2; m[$1] = $3 / 1024 }
  END {
    verdict = "pass"
    printf "| target | measured | result |\n|---|---:|---|\n"
    r = t["laserjet"] / t["postscript"]
    printf "| LaserJet 300 dpi within 2x of PostScript | %.2fx | %s |\n", r, r <= 2 ? "pass" : "FAIL"
    r = t["epson"] / t["postscript"]
    printf "| Epson within 10x of PostScript | %.2fx | %s |\n", r, r <= 10 ? "pass" : "FAIL"
    printf "| LaserJet peak memory below 64 MiB | %.1f MiB | %s |\n", m["laserjet"], m["laserjet"] < 64 ? "pass" : "FAIL"
    printf "| Epson peak memory below 64 MiB | %.1f MiB | %s |\n", m["epson"], m["epson"] < 64 ? "pass" : "FAIL"
  }' "$work/results"
