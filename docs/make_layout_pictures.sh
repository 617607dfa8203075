#!/bin/sh
# Draws the layouts' pictures of the README into docs/:
#   docs/make_layout_pictures.sh build/treeplot build-bench/bench/make_tree docs
# (make_tree is built with -DTREEPLOT_BENCH=ON).
set -eu
program=$1
make_tree=$2
out=$3
here=$(cd "$(dirname "$0")/.." && pwd)

"$program" "$here/examples/primates.beast.mcc.tre" --axis time --node-bars height_95%_HPD \
  --color-clade Homo_sapiens,Pongo=darkorange --color-clade M_mulatta,M_sylvanus=steelblue \
  --clade-label Homo_sapiens,Hylobates=Apes --clade-label M_mulatta,M_sylvanus=Macaques \
  --dpi 110 -o "$out/figure-primates.png"

# The axis and the node bars on the turned layouts: rings in a fan's gap,
# and an unrooted tree's ruler with bars along its branches.
"$program" "$here/examples/primates.beast.mcc.tre" --layout circular --open-angle 60 \
  --axis time --time-origin 2020 --node-bars height_95%_HPD \
  --color-clade Homo_sapiens,Pongo=darkorange --dpi 80 -o "$out/figure-circular-dated.png"
"$program" "$here/examples/primates.beast.mcc.tre" --layout unrooted --axis time \
  --node-bars height_95%_HPD --color-clade M_mulatta,M_sylvanus=steelblue \
  --dpi 80 -o "$out/figure-unrooted-dated.png"

tree=$(mktemp)
trap 'rm -f "$tree"' EXIT
"$make_tree" 300 random 7 > "$tree"
"$program" "$tree" --layout circular --open-angle 20 --font-size 7 \
  --color-clade t52,t290=firebrick --color-clade t180,t116=seagreen \
  --clade-label t52,t290=A --clade-label t180,t116=B --collapse t281,t28=Collapsed \
  --dpi 60 -o "$out/figure-circular.png"
