#!/bin/sh
# The figure's PNG and PDF against ape (r-cran-ape), the fastest peer here
# for both, on the same random trees: hyperfine's mean wall time of whole
# processes, interleaved, and peak resident memory from /usr/bin/time.
#
#   PNG, 1,000 tips: TREEPLOT's figure at 150 dpi (the program, `treeplot
#     tree -o out.png`, its defaults) and
#     ape at the same pixel size, and ape at its default 480 x 480 (an
#     illegible picture, but the cheapest it draws).
#   PDF, 10,000 and 100,000 tips: TREEPLOT's figure, ape on an A4-wide page
#     as tall as ours and on its default 7 x 7 inches.
#   Memory: the PNG at 1,000 tips, and at 50,000 without names; the PDF at
#   1,000,000 tips.
#
#   bench/run_figure_bench.sh [build folder]      (default build-bench)
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
case $build in /*) ;; *) build=$(pwd)/$build ;; esac
render=$build/bench/figure_render
program=$build/treeplot
make_tree=$build/bench/make_tree

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

mean() {  # hyperfine JSON, command index -> mean seconds
  python3 -c "import json,sys; print(json.load(open('$1'))['results'][$2]['mean'])"
}
rss() {  # peak resident KiB of a command
  /usr/bin/time -f '%M' -o rss "$@" > /dev/null 2>&1 || true
  cat rss
}
size_of_png() {  # width height
  python3 -c "import struct; d=open('$1','rb').read(); print(*struct.unpack('>II', d[16:24]))"
}

for n in 1000 10000 50000 100000 1000000; do "$make_tree" $n random 1 > t$n.nwk; done

echo "## PNG, 1,000 tips"
"$render" png t1000.nwk ours.png
set -- $(size_of_png ours.png)
w=$1 h=$2
hyperfine -N --style none --warmup 1 --runs 10 --export-json png.json \
  "$program t1000.nwk -o ours.png" \
  "Rscript $root/bench/ape_png.R t1000.nwk ape.png $w $h" \
  "Rscript $root/bench/ape_png.R t1000.nwk ape480.png 480 480" > /dev/null
ours=$(mean png.json 0) same=$(mean png.json 1) small=$(mean png.json 2)
echo "TREEPLOT ${w}x${h}: $ours s; ape same size: $same s; ape 480x480: $small s"
awk -v o="$ours" -v a="$same" -v b="$small" 'BEGIN {
  printf "ratio to ape same size %.2f, to ape 480x480 %.2f (goal at most 0.3)\n", o / a, o / b }'
echo "peak memory: 1,000 tips $(rss "$program" t1000.nwk -o ours.png) KiB," \
  "50,000 tips without names $(rss "$program" t50000.nwk --labels none -o ours2.png) KiB" \
  "(goal under 65536)"

for n in 10000 100000; do
  echo "## PDF, $n tips"
  "$render" pdf t$n.nwk ours.pdf
  tall=$(pdfinfo ours.pdf | awk '/^Pages:/ { p = $2 } /^Page size:/ { h = $5 } END { printf "%.0f", p * h / 72 }')
  runs=10 peer_runs=5
  [ $n -ge 100000 ] && runs=5 peer_runs=1
  hyperfine -N --style none --warmup 1 --runs $runs --export-json pdf$n.json \
    "$program t$n.nwk -o ours.pdf" > /dev/null
  hyperfine -N --style none --runs $peer_runs --export-json ape$n.json \
    "Rscript $root/bench/ape_pdf.R t$n.nwk ape.pdf 8.27 $tall" \
    "Rscript $root/bench/ape_pdf.R t$n.nwk ape7.pdf 7 7" > /dev/null
  ours=$(mean pdf$n.json 0) a=$(mean ape$n.json 0) b=$(mean ape$n.json 1)
  echo "TREEPLOT: $ours s; ape 8.27x$tall in: $a s; ape 7x7 in: $b s"
  awk -v o="$ours" -v a="$a" -v b="$b" 'BEGIN {
    m = a < b ? a : b; printf "ratio to the faster ape %.3f (goal at most 0.1)\n", o / m }'
done

echo "## PDF, 1,000,000 tips"
/usr/bin/time -f '%e s, %M KiB peak' "$program" t1000000.nwk -o ours.pdf
