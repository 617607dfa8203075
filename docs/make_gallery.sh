#!/bin/sh
# Draws examples/treefile in each of the five styles, and once growing to the
# right, as Encapsulated PostScript with treeplot, and renders every drawing
# to a PNG with Ghostscript, cropped to the drawing (netpbm); then once as a
# PCX image, read by netpbm's pcxtoppm.
#
#   docs/make_gallery.sh [treeplot] [output folder]
#
# Defaults: build/treeplot and docs/, both beside this script's folder. Writes
# gallery-<name>.eps and gallery-<name>.png for each drawing, and
# gallery-pcx.pcx and gallery-pcx.png.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
treeplot=${1:-$root/build/treeplot}
out=${2:-$root/docs}
case $treeplot in /*) ;; *) treeplot=$(pwd)/$treeplot ;; esac
mkdir -p "$out"
out=$(cd "$out" && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root/examples/treefile" "$work/treefile"
cp "$root/data/fontfile" "$work/fontfile"

# draw NAME ANSWERS: one run of treeplot; the answers are the dialogue, one
# per line: L (PostScript), N (no preview), settings changes, Y (accept).
draw() {
  rm -f "$work/plotfile"
  (cd "$work" && printf "$2" | "$treeplot" > console.txt) || {
    echo "treeplot failed for $1:" >&2
    cat "$work/console.txt" >&2
    exit 1
  }
  cp "$work/plotfile" "$out/gallery-$1.eps"
  # The EPS bounding box is the whole letter page: render it, then crop to
  # the ink and leave a small white border.
  gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -sDEVICE=pgmraw -r60 \
     -dGraphicsAlphaBits=4 -dTextAlphaBits=4 \
     -sOutputFile="$work/page.pgm" "$out/gallery-$1.eps"
  pnmcrop -white "$work/page.pgm" 2>/dev/null | pnmmargin -white 12 | pnmtopng > "$out/gallery-$1.png"
}

# Settings item 2 is the style (C P V E S); item 1 turns the growth sideways;
# item 4 at 90 sets the labels of a sideways tree level, right of the tips.
draw cladogram  'L\nN\n2\nC\nY\n'
draw phenogram  'L\nN\n2\nP\nY\n'
draw curvogram  'L\nN\n2\nV\nY\n'
draw eurogram   'L\nN\n2\nE\nY\n'
draw swoopogram 'L\nN\n2\nS\nY\n'
draw horizontal 'L\nN\n1\n2\nP\n4\n90\nY\n'

# One raster plot file: the tree as a PC Paintbrush image of 1024 x 768
# dots (answer 3 to the PCX question), a phenogram, read by netpbm.
rm -f "$work/plotfile"
(cd "$work" && printf 'P\nN\n3\n2\nP\nY\n' | "$treeplot" > console.txt) || {
  echo "treeplot failed for the PCX picture:" >&2
  cat "$work/console.txt" >&2
  exit 1
}
cp "$work/plotfile" "$out/gallery-pcx.pcx"
pcxtoppm "$out/gallery-pcx.pcx" > "$work/pcx.ppm"
pnmcrop -white "$work/pcx.ppm" 2>/dev/null | pnmmargin -white 12 | pnmtopng > "$out/gallery-pcx.png"

echo "Gallery written to $out"
