#!/bin/sh
# Times the SVG and PDF devices beside PostScript on random trees of 10,000
# and 100,000 tips, each a whole plot in process (bench/plot_by_name), with
# the stroke font and with Helvetica, on the letter page: hyperfine's mean
# wall time, peak resident memory from /usr/bin/time, and the file's size.
# Last, the 10,000-tip tree on the page fitted for 0.25 cm labels.
#
#   bench/run_cairo_bench.sh [build folder]      (default build-bench)
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
case $build in /*) ;; *) build=$(pwd)/$build ;; esac
plot=$build/bench/plot_by_name
make_tree=$build/bench/make_tree

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root/data/fontfile" "$work/fontfile"

echo "| device | tips | font | page | wall time (mean ± sd) | peak RSS | file |"
echo "|---|---:|---|---|---:|---:|---:|"

measure() {  # device tips font [fit]
  "$make_tree" "$2" random 1 > "$work/tree$2"
  cd "$work"
  runs=5
  [ "$2" -ge 100000 ] && runs=3
  hyperfine --style none --warmup 1 --runs "$runs" --export-json "$work/h.json" \
    "$plot $1 tree$2 out $3 ${4:-}" > /dev/null 2> "$work/h.err"
  mean=$(sed -n 's/.*"mean": *\([0-9.e+-]*\).*/\1/p' h.json | head -1)
  sd=$(sed -n 's/.*"stddev": *\([0-9.e+-]*\).*/\1/p' h.json | head -1)
  /usr/bin/time -f '%M' -o "$work/rss" "$plot" "$1" "tree$2" out "$3" ${4:-}
  rss=$(cat "$work/rss")
  bytes=$(wc -c < out)
  awk -v dev="$1" -v n="$2" -v f="$3" -v p="${4:-letter}" -v m="$mean" -v d="$sd" -v r="$rss" -v b="$bytes" 'BEGIN {
    printf "| %s | %d | %s | %s | %.3f s ± %.3f | %.1f MB | %.1f MB |\n", dev, n, f, p, m, d, r / 1024, b / 1e6 }'
  rm -f out
  cd - > /dev/null
}

for font in Hershey Helvetica; do
  for tips in 10000 100000; do
    for device in postscript svg pdf; do
      measure "$device" "$tips" "$font"
    done
  done
done
for device in postscript svg pdf; do
  measure "$device" 10000 Hershey fit
done
