#!/bin/sh
# Times the built program end to end on random trees of 1,000, 10,000 and
# 100,000 tips drawn as PostScript, with the stroke font and with a printer
# font, and prints a Markdown table: hyperfine's mean wall time and the peak
# resident memory from /usr/bin/time. A ladder tree of 100,000 tips (depth
# 100,000) is timed too: it fails at once if any walk of the tree recurses.
#
#   bench/run_bench.sh [build folder]      (default build-bench)
#
# The build folder must be configured with -DTREEPLOT_BENCH=ON.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
case $build in /*) ;; *) build=$(pwd)/$build ;; esac
treeplot=$build/treeplot
make_tree=$build/bench/make_tree

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root/data/fontfile" "$work/fontfile"
printf 'L\nN\nY\n' > "$work/stroke.answers"
printf 'L\nN\n11\nHelvetica\nY\n' > "$work/printer.answers"

echo "| tree | tips | font | wall time (mean ± sd) | peak RSS | plot file |"
echo "|---|---:|---|---:|---:|---:|"

measure() {  # shape tips font
  "$make_tree" "$2" "$1" 1 > "$work/treefile"
  cd "$work"
  runs=10
  [ "$2" -ge 100000 ] && runs=3
  hyperfine --style none --warmup 1 --runs "$runs" --export-json "$work/h.json" \
    "$treeplot < $3.answers > /dev/null" > /dev/null 2> "$work/h.err"
  mean=$(sed -n 's/.*"mean": *\([0-9.e+-]*\).*/\1/p' h.json | head -1)
  sd=$(sed -n 's/.*"stddev": *\([0-9.e+-]*\).*/\1/p' h.json | head -1)
  /usr/bin/time -f '%M' -o "$work/rss" "$treeplot" < "$3.answers" > /dev/null
  rss=$(cat "$work/rss")
  bytes=$(wc -c < plotfile)
  awk -v s="$1" -v n="$2" -v f="$3" -v m="$mean" -v d="$sd" -v r="$rss" -v b="$bytes" 'BEGIN {
    printf "| %s | %d | %s | %.3f s ± %.3f | %.1f MB | %.1f MB |\n", s, n, f, m, d, r / 1024, b / 1e6 }'
  rm -f plotfile
  cd - > /dev/null
}

for font in stroke printer; do
  for tips in 1000 10000 100000; do
    measure random "$tips" "$font"
  done
done
measure ladder 100000 stroke
