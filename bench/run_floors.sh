#!/bin/sh
# Every classic device against the floor of its own plot file, and
# PostScript against njplot's newicktops, in paired, interleaved runs on one
# pinned core (bench/paired). The floor of a device is write_floor on a copy
# of the program's plot file: a static C process that writes those bytes,
# already in memory, with one write() to a new file and renames it over the
# old one, which is what the program's plot file costs at the least.
#
#   bench/run_floors.sh [build folder]          (default build-bench)
#
# Environment: SIZES (default "1000 10000 100000"), ROUNDS_1000 (default
# 41), ROUNDS_10000 (15), ROUNDS_100000 (5), CORE (default 2), DEVICES (the
# configurations to run, default all below), RASTER_UP_TO (largest size for
# the raster devices, default 10000), NJPLOT_UP_TO (largest size for njplot,
# default 10000: at 100,000 tips it takes half a minute a run), BENCH_WORK (scratch folder on the
# disk, default a new one under /tmp), BENCH_TMPFS (scratch folder on tmpfs
# for plot files over 100 MB, default a new one under /dev/shm).
# The build folder must be configured with -DTREEPLOT_BENCH=ON.
# Needs newicktops (Debian's njplot) for the njplot column.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
case $build in /*) ;; *) build=$(pwd)/$build ;; esac
treeplot=$build/treeplot
make_tree=$build/bench/make_tree
write_floor=$build/bench/write_floor
paired=$build/bench/paired
core=${CORE:-2}
raster_up_to=${RASTER_UP_TO:-10000}
njplot_up_to=${NJPLOT_UP_TO:-10000}
for tool in "$treeplot" "$make_tree" "$write_floor" "$paired"; do
  [ -x "$tool" ] || { echo "missing $tool (build with -DTREEPLOT_BENCH=ON)" >&2; exit 1; }
done
njplot=$(command -v newicktops || true)
[ -n "$njplot" ] || echo "newicktops (apt-get install njplot) is missing: no njplot column" >&2

disk=${BENCH_WORK:-$(mktemp -d /tmp/treeplot-floors-XXXXXX)}
tmpfs=${BENCH_TMPFS:-$(mktemp -d /dev/shm/treeplot-floors-XXXXXX)}
mkdir -p "$disk" "$tmpfs"
[ -n "${BENCH_WORK:-}" ] || trap 'rm -rf "$disk" "$tmpfs"' EXIT

# name:answers (separated by "/"); raster devices carry an r: prefix.
all_configs="ps_stroke:L/N/Y
ps_printer:L/N/11/Helvetica/Y
hpgl:H/N/Y
tektronix:K/N/Y
houston:B/N/Y
regis:D/N/Y
fig:F/N/Y
pict:M/N/Y
rayshade:R/N/Y/Y
r:epson:E/N/Y
r:okidata:O/N/Y
r:prowriter:C/N/Y
r:toshiba:T/N/Y
r:laserjet:J/N/4/2/Y
r:pcx:P/N/2/Y
r:xbitmap:X/N/0/640/480/Y"

limit=$((100 * 1024 * 1024))

for tips in ${SIZES:-1000 10000 100000}; do
  echo "$tips tips: preparing" >&2
  rounds=$(eval echo "\${ROUNDS_$tips:-}")
  [ -n "$rounds" ] || case $tips in 1000) rounds=41 ;; 10000) rounds=15 ;; *) rounds=5 ;; esac
  plan=$disk/plan-$tips
  : > "$plan"
  "$make_tree" "$tips" random 1 > "$disk/tree-$tips.nwk"
  printf '%s\n' "$all_configs" | while IFS= read -r line; do
    raster=no
    case $line in r:*) raster=yes; line=${line#r:} ;; esac
    name=${line%%:*}
    answers=${line#*:}
    if [ -n "${DEVICES:-}" ]; then
      case " $DEVICES " in *" $name "*) ;; *) continue ;; esac
    fi
    [ "$raster" = yes ] && [ "$tips" -gt "$raster_up_to" ] && continue
    for base in "$disk" "$tmpfs"; do
      dir=$base/$tips/$name
      rm -rf "$dir"
      mkdir -p "$dir"
      cp "$disk/tree-$tips.nwk" "$dir/treefile"
      cp "$root/data/fontfile" "$dir/fontfile"
      printf '%s\n' "$answers" | tr / '\n' > "$dir/answers"
      (cd "$dir" && "$treeplot" < answers > /dev/null)
      size=$(wc -c < "$dir/plotfile")
      # Files over 100 MB are measured on tmpfs, where the disk's
      # writeback does not decide the time.
      if [ "$base" = "$tmpfs" ] || [ "$size" -le "$limit" ]; then break; fi
      rm -rf "$dir"
    done
    cp "$dir/plotfile" "$dir/floor-source"
    printf 'run\t%s\t%s\t%s\t%s\n' "$name" "$dir" "$dir/answers" "$treeplot" >> "$plan"
    printf 'run\tfloor_%s\t%s\t-\t%s floor-source floor-out\n' "$name" "$dir" "$write_floor" >> "$plan"
    printf 'ratio\t%s\tfloor_%s\n' "$name" "$name" >> "$plan"
    echo "$name $tips $size $dir" >> "$disk/sizes"
  done
  if [ -n "$njplot" ] && [ "$tips" -le "$njplot_up_to" ]; then
    dir=$disk/$tips/njplot
    mkdir -p "$dir"
    cp "$disk/tree-$tips.nwk" "$dir/tree.nwk"
    printf 'run\tnjplot\t%s\t-\t%s tree.nwk\n' "$dir" "$njplot" >> "$plan"
    for name in ps_stroke ps_printer; do
      grep -q "^run	$name	" "$plan" && printf 'ratio\t%s\tnjplot\n' "$name" >> "$plan"
    done
  fi
  echo "$tips tips: $rounds rounds on core $core" >&2
  echo
  echo "### $tips tips"
  echo
  "$paired" "$rounds" "$core" "$plan"
  echo
  echo "Plot files:"
  awk -v n="$tips" '$2 == n { printf "%s %.1f MB%s; ", $1, $3 / 1e6, index($4, "/dev/shm") ? " (tmpfs)" : "" }' "$disk/sizes"
  echo
  rm -rf "${disk:?}/$tips" "${tmpfs:?}/$tips"
done
