#!/bin/sh
# Makes the golden cases in tests/golden/cases from the table below: each
# case's inputs (treefile, answers, and where needed a fontfile, a further
# input file or the no_fontfile marker), then runs regenerate.sh over them to
# record what the program writes today.
#
#   tests/golden/make_cases.sh BUILD/treeplot [dialogue|cli]
#
# Without the second argument every case is made; "dialogue" makes the
# dialogue's cases alone, "cli" the command line's (cli-*). Remaking a case
# that exists replaces its inputs and its expected files, so review
# `git diff tests/golden` afterwards like any output change.
set -eu

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 BUILD/treeplot [dialogue|cli]" >&2
  exit 2
fi
binary=$1
part=${2:-all}
here=$(cd "$(dirname "$0")" && pwd)
cases="$here/cases"
mkdir -p "$cases"
made=""

# case NAME TREE ANSWERS: TREE is written as the tree file followed by a line
# end; ANSWERS is read by printf %b, so "\n" ends each answer line. An empty
# TREE (the string "-") leaves the case without a tree file.
case_() {
  dir="$cases/$1"
  rm -rf "$dir"
  mkdir -p "$dir"
  if [ "$2" != "-" ]; then printf '%s\n' "$2" > "$dir/treefile"; fi
  printf '%b' "$3" > "$dir/answers"
  made="$made $1"
}

# screen_ NAME SCREEN: the case draws on the graphics screen SCREEN (png or
# none), whatever desktop or terminal the run finds.
screen_() {
  printf 'TREEPLOT_SCREEN=%s\n' "$2" > "$cases/$1/environment"
}

# cli_ NAME TREE ARGUMENT...: a command-line case: TREE written as its tree
# file (tree.nwk) as case_ writes it, no answers, and its arguments one a
# line. What it writes on standard error is recorded beside its console.
cli_() {
  name=$1
  tree=$2
  shift 2
  case_ "$name" - ''
  if [ "$tree" != "-" ]; then printf '%s\n' "$tree" > "$cases/$name/tree.nwk"; fi
  : > "$cases/$name/arguments"
  for argument in "$@"; do printf '%s\n' "$argument" >> "$cases/$name/arguments"; done
}

example=$(cat "$here/../../examples/treefile")
small='((A:1,B:2):1,(C:1.5,D:0.5):0.5,E:2);'
uneven='(((A:1,B:1):1,C:2):1,(D:1,(E:0.5,F:0.5):1):1,G:3);'

dialogue_cases() {


# Every vector device with the start-up settings.
case_ device-postscript "$example" 'L\nN\nY\n'
case_ device-hp7470 "$example" 'H\nN\nY\n'
case_ device-tektronix "$example" 'K\nN\nY\n'
case_ device-houston "$example" 'B\nN\nY\n'
case_ device-regis "$example" 'D\nN\nY\n'
case_ device-fig "$example" 'F\nN\nY\n'
case_ device-pict "$example" 'M\nN\nY\n'

# Every style, growing upwards and to the right, on PostScript and HP-GL.
for dev in L H; do
  for style in C:cladogram P:phenogram V:curvogram E:eurogram S:swoopogram; do
    letter=${style%%:*}
    name=${style#*:}
    case_ "style-$dev-$name-vertical" "$small" "$dev\\nN\\n2\\n$letter\\nY\\n"
    case_ "style-$dev-$name-horizontal" "$small" "$dev\\nN\\n2\\n$letter\\n1\\nY\\n"
  done
done

# Every placement rule for interior nodes, on a lopsided tree.
for rule in W:weighted I:intermediate C:centered N:inner V:v-shaped; do
  letter=${rule%%:*}
  name=${rule#*:}
  case_ "placement-$name" "$uneven" "L\\nN\\n10\\n$letter\\n2\\nP\\nY\\n"
done

# Fonts: a PostScript printer font, the stroke font named back again, and
# answers that are no usable font name (empty, with a blank).
case_ font-times-roman "$small" 'L\nN\n11\nTimes-Roman\nY\n'
case_ font-times-horizontal-90 "$small" 'L\nN\n11\nTimes-Roman\n1\n4\n90\nY\n'
case_ font-back-to-hershey "$small" 'L\nN\n11\nCourier\n11\nHershey\nY\n'
case_ font-unusable-names "$small" 'L\nN\n11\n\nTimes Roman\nHelvetica(\nCourier-Bold\nY\n'
case_ font-item-not-offered-hpgl "$small" 'H\nN\n11\nY\n'

# The other settings.
case_ margins-changed "$small" 'L\nN\n5\n3\n4.5\nY\n'
case_ margins-impossible "$small" 'H\nN\n5\n30\n-1\n2\n40\n3\nY\n'
case_ scale-fixed "$small" 'L\nN\n6\n2.5\nY\n'
case_ scale-fixed-then-auto "$small" 'L\nN\n6\n2.5\n6\nY\n'
case_ depth-breadth "$small" 'L\nN\n7\n1.2\nY\n'
case_ stem-length "$small" 'L\nN\n8\n0.95\n0.2\nY\n'
case_ character-height "$small" 'L\nN\n9\n0\n0.5\nY\n'
case_ label-angle-0 "$small" 'L\nN\n4\n0\nY\n'
case_ label-angle-5 "$small" 'H\nN\n4\n5\nY\n'
case_ label-angle-90 "$small" 'L\nN\n4\n120\n90\nY\n'
case_ label-angle-0-horizontal "$small" 'H\nN\n1\n4\n0\nY\n'
case_ lengths-turned-off "$small" 'L\nN\n3\nY\n'
case_ change-through-n "$small" 'L\nN\nN\n0\n12\n2\nV\nY\n'
case_ menu-junk-answers "$small" 'L\nN\nmaybe\n99\n\nY\n'
case_ lowercase-answers "$small" 'h\nn\n2\ns\ny\n'
case_ device-letter-retyped "$small" 'Z\n\nFIG please\nN\nY\n'

# Trees of unusual shape or content.
case_ no-lengths '((A,B),(C,D),E);' 'L\nN\n3\nY\n'
case_ no-lengths-hpgl-phenogram '((A,B),(C,D),E);' 'H\nN\n2\nP\nY\n'
case_ one-tip 'A:1;' 'L\nN\nY\n'
case_ one-tip-hpgl 'A:1;' 'H\nN\nY\n'
case_ names-odd "((Homo_sapiens_neanderthalensis_of_the_valley:1,'Name with blanks':2):1,(short_name:0.5,An ordinary blank:1):1);" 'L\nN\nY\n'
case_ names-odd-hpgl "((Homo_sapiens_neanderthalensis_of_the_valley:1,'Name with blanks':2):1,(short_name:0.5,An ordinary blank:1):1);" 'H\nN\n4\n0\nY\n'
case_ deep-ladder '(((((((A:1,B:1):1,C:1):1,D:1):1,E:1):1,F:1):1,G:1):1,H:1);' 'K\nN\n2\nE\nY\n'
case_ multifurcation '(A:1,B:1,C:1,D:1,E:1,F:1,G:1);' 'D\nN\n2\nV\nY\n'

# Hostile input.
case_ truncated-tree '((A,B),(C' 'L\nN\nY\n'
case_ eof-at-device-menu "$small" ''
case_ eof-at-preview-menu "$small" 'L\n'
case_ eof-at-settings-menu "$small" 'L\nN\n'
case_ eof-at-style-question "$small" 'L\nN\n2\n'
case_ eof-at-font-name "$small" 'L\nN\n11\n'
case_ missing-treefile - '\nmytree\nL\nN\nY\n'
printf '%s\n' '(X:1,(Y:1,Z:2):1);' > "$cases/missing-treefile/mytree"
case_ missing-fontfile "$small" 'ourfont\nH\nN\nY\n'
: > "$cases/missing-fontfile/no_fontfile"
cp "$here/../../data/fontfile" "$cases/missing-fontfile/ourfont"
case_ nan-length '((A:nan,B:1):1,C:1);' 'L\nN\nY\n'
case_ huge-lengths '((A:1e308,B:1e308):1e308,C:1);' 'L\nN\nY\n'
case_ large-lengths '((A:1e200,B:1e200):1e200,C:1);' 'H\nN\nY\n'
case_ huge-fixed-scale "$small" 'H\nN\n6\n1e300\nY\n'

# Previews: on the PC screen (its picture a PNG file), the Tektronix and the
# ReGIS terminal on the console; "N" back to the menu, a change, then "Y";
# answers that are neither re-asked; no screen; end of input while waiting.
case_ preview-asked "$small" 'L\nI\nY\n\n\nY\n'
screen_ preview-asked png
case_ preview-tektronix-n-change-y "$small" 'L\nK\nY\n\n\nN\n2\nP\nY\n\n\nY\n'
case_ preview-regis "$small" 'H\nD\nY\n\n\nY\n'
case_ preview-maybe "$small" 'L\nK\nY\n\n\nmaybe\n\nn\nY\n\n\ny\n'
case_ preview-pc-screen-twice "$small" 'F\nI\nY\n\n\nN\n1\nY\n\n\nY\n'
screen_ preview-pc-screen-twice png
case_ preview-no-screen "$small" 'L\nI\nY\n\n\nY\n'
screen_ preview-no-screen none
case_ eof-at-preview-enter "$small" 'L\nK\nY\n'
case_ eof-at-preview-key "$small" 'L\nD\nY\n\n'
case_ eof-at-preview-question "$small" 'L\nK\nY\n\n\n'
case_ empty-fontfile "$small" 'L\nN\nY\n'
: > "$cases/empty-fontfile/fontfile"

# The ray-tracer scene: the dialogue accepted at once, both growth
# directions, with labels and with a character height so small that every
# label stroke is shorter than its written digits (written all the same, as
# the branches, at the thinnest radius), one tip growing to the right, and
# every setting changed through the dialogue with answers it asks again.
case_ device-rayshade "$small" 'R\nN\nY\nY\n'
case_ scene-horizontal "$small" 'R\nN\nY\n1\nY\n'
case_ scene-no-labels "$small" 'R\nN\nY\n9\n1e-7\nY\n'
case_ scene-no-labels-horizontal "$small" 'R\nN\nY\n1\n9\n1e-7\nY\n'
case_ scene-one-tip-horizontal 'A:1;' 'R\nN\nY\n1\nY\n'
case_ scene-settings-changed "$small" 'R\nN\n7\nn\nx\n1\n1\nx\ng\n2\nR\n3\nv\n4\nabc\n0\n320\n-5\n240\nyes\nY\n'
# A label stroke whose ends read the same in the written digits (line 100)
# is written like any other, and every later radius is one shrink further;
# the branch radius multiplied left to right (0.27 x height x y scale x
# scale), which shows on a tie of its seventh decimal (line 18).
case_ scene-stroke-within-digits '(A:2,B:0.7,C:3);' 'R\nN\nY\n2\nV\n4\n4\n6\n3.28\nY\n'
case_ scene-radius-left-to-right 'A:.83;' 'R\nN\n4\n320\n240\nY\n6\n1.89\n7\n0.42\nY\n'

# The PC screen as the output device: its picture (a PNG file here) until
# Enter, an empty plot file; no screen at all stops at start-up.
case_ device-pc-screen "$small" 'I\nN\nY\n\n'
screen_ device-pc-screen png
case_ device-pc-screen-no-screen "$small" 'I\nN\nY\n\n'
screen_ device-pc-screen-no-screen none

# The empty slot for a device still to be added.
case_ device-user-slot "$small" 'U\nN\nY\n'

# Every raster device with the start-up settings (the LaserJet at 150 dpi,
# after an answer its question reads past, the PCX at 800 x 600). The
# printers' consoles hold the strip progress table.
case_ device-laserjet "$small" 'J\nN\n4\n2\nY\n'
case_ device-epson "$small" 'E\nN\nY\n'
case_ device-prowriter "$small" 'C\nN\nY\n'
case_ device-okidata "$small" 'O\nN\nY\n'
case_ device-toshiba "$small" 'T\nN\nY\n'
case_ device-pcx "$small" 'P\nN\n2\nY\n'
case_ device-xbitmap "$small" 'X\nN\n0\n640\n480\nY\n'

# Every style, growing upwards and to the right, on the Epson and on the
# LaserJet at 150 dpi.
for dev in E J; do
  if [ "$dev" = J ]; then start="J\\nN\\n2"; else start="E\\nN"; fi
  for style in C:cladogram P:phenogram V:curvogram E:eurogram S:swoopogram; do
    letter=${style%%:*}
    name=${style#*:}
    case_ "style-$dev-$name-vertical" "$small" "$start\\n2\\n$letter\\nY\\n"
    case_ "style-$dev-$name-horizontal" "$small" "$start\\n2\\n$letter\\n1\\nY\\n"
  done
done

}

# The command line, each case with the look and the options it draws with
# named, so that a change of the default look leaves them as they are.
cli_cases() {
  # The classic look on each kind of output, from its options.
  cli_ cli-classic-postscript "$small" tree.nwk --look classic -o plotfile -d postscript
  cli_ cli-classic-svg "$small" tree.nwk --look classic -o plotfile -d svg
  cli_ cli-classic-png "$small" tree.nwk --look classic -o plotfile -d png
  cli_ cli-classic-settings "$uneven" tree.nwk --look classic -o plotfile -d postscript \
    --grow horizontal --style swoopogram --lengths yes --label-angle 30 --horizontal-margin 2 \
    --vertical-margin 1.5 --depth-breadth 0.8 --stem 0.1 --char-height 0.25 --nodes weighted \
    --font Times-Roman --page A4
  cli_ cli-classic-fixed-scale "$uneven" tree.nwk --look classic -o plotfile -d hpgl \
    --fixed-scale 1.5 --style phenogram
  # The devices' own options, read into their records.
  cli_ cli-laserjet-75 "$small" tree.nwk --look classic -o plotfile -d laserjet --laserjet-dpi 75
  cli_ cli-pcx-640 "$small" tree.nwk --look classic -o plotfile -d pcx --pcx-size 640x350
  cli_ cli-xbitmap-size "$small" tree.nwk --look classic -o plotfile -d xbitmap --xbitmap-size 300x200
  cli_ cli-rayshade-scene "$small" tree.nwk --look classic -o plotfile -d rayshade \
    --scene-tree-color red --scene-names-color 7 --scene-background green --scene-size 320x240
  # The settings page, as the menu prints it.
  cli_ cli-print-settings-rayshade "$small" tree.nwk --look classic -d rayshade --print-settings \
    --scene-size 100x80
  # The figure look on PDF, with its options named.
  cli_ cli-figure-pdf "$small" tree.nwk --look figure -o plotfile -d pdf
  # The strict reader: a tree picked from several, with its support values,
  # and a malformed file's message with its line and column.
  cli_ cli-strict-second-tree '(A:1,B:2);
((C:1,D:1)90:1,(E:2,F:1)75:0.5);' tree.nwk --look classic --reader newick --tree 2 --support \
    -o plotfile -d postscript
  cli_ cli-strict-malformed '((A:1,B:2):1,
(C:1;' tree.nwk --reader newick -o plotfile -d postscript
  # Refusals: a device option for another device, a page for a fixed
  # surface, a value out of its bounds.
  cli_ cli-refused-option "$small" tree.nwk -o plotfile -d hpgl --laserjet-dpi 75
  cli_ cli-refused-page "$small" tree.nwk -o plotfile -d laserjet --page A4
  cli_ cli-refused-size "$small" tree.nwk -o plotfile -d xbitmap --xbitmap-size 0x5
}

case $part in
  all) dialogue_cases; cli_cases ;;
  dialogue) dialogue_cases ;;
  cli) cli_cases ;;
  *) echo "usage: $0 BUILD/treeplot [dialogue|cli]" >&2; exit 2 ;;
esac

# shellcheck disable=SC2086
sh "$here/regenerate.sh" "$binary" $made
