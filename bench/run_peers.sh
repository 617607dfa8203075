#!/bin/sh
# Paired runs of TREEPLOT against its peers (njplot's batch writer
# newicktops, and FigTree's -graphic PDF) and against the minimal writers of
# its own bytes, on the same random trees of 1,000, 10,000 and 100,000 tips.
# hyperfine and every command it starts are pinned to two cores (hyperfine
# itself is pinned, so no command pays for starting taskset on its own). The
# commands of one size are run
# interleaved: each round runs every command once (one hyperfine call with
# --runs 1), and the figure kept is the median over the rounds. Peak memory
# comes from /usr/bin/time -f %M, at each size and at 1,000,000 tips.
# Prints three Markdown tables: the measurements, the goals with a
# pass/fail column, and the growth of time beside the growth of the bytes
# written.
#
#   bench/run_peers.sh [build folder]        (default build-bench)
#
# Environment: ROUNDS_SMALL (rounds at 1,000 and 10,000 tips, default 5),
# ROUNDS_LARGE (rounds at 100,000 tips, default 3), SIZES (default
# "1000 10000 100000"), MILLION=0 skips the
# 1,000,000-tip memory run, CORES (default 0,1), BENCH_WORK (scratch folder,
# default a new one under /tmp, removed at the end; a folder on tmpfs, such
# as /dev/shm/..., takes the disk's writeback out of the figures),
# NAMES=padded (tips t0000001..: names of one length at every size; the
# trees' own names t1..tN grow a digit with every tenfold, and the stroke
# font's files with them, 12 times from 10,000 to 100,000 tips).
# The build folder must be configured with -DTREEPLOT_BENCH=ON.
# write_floor times the file alone at every size: a static process writing
# the bytes of each PostScript plot file, already in memory, the safe way.
# Needs hyperfine, time (/usr/bin/time), njplot, figtree (and a Java runtime).
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
case $build in /*) ;; *) build=$(pwd)/$build ;; esac
treeplot=$build/treeplot
make_tree=$build/bench/make_tree
minimal=$build/bench/minimal_writer
write_floor=$build/bench/write_floor
rounds_small=${ROUNDS_SMALL:-5}
rounds_large=${ROUNDS_LARGE:-3}
cores=${CORES:-0,1}
pin="taskset -c $cores"

for tool in "$treeplot" "$make_tree" "$minimal" "$write_floor"; do
  [ -x "$tool" ] || { echo "missing $tool (build with -DTREEPLOT_BENCH=ON)" >&2; exit 1; }
done
for tool in hyperfine newicktops figtree /usr/bin/time taskset; do
  command -v "$tool" > /dev/null || { echo "missing $tool" >&2; exit 1; }
done

if [ -n "${BENCH_WORK:-}" ]; then
  work=$BENCH_WORK
  mkdir -p "$work"
else
  work=$(mktemp -d /tmp/treeplot-peers-XXXXXX)
  trap 'rm -rf "$work"' EXIT
fi
results=$work/results.txt   # lines: name tips seconds
memory=$work/memory.txt     # lines: name tips KiB
sizes=$work/sizes.txt       # lines: name tips bytes of the plot file
: > "$results"
: > "$memory"
: > "$sizes"

# Configurations of the program: name, then its answers separated by "/".
configs="ps_stroke:L/N/Y
ps_printer:L/N/11/Helvetica/Y
fig:F/N/Y
hpgl:H/N/Y
houston:B/N/Y
regis:D/N/Y
pict:M/N/Y"
floor_device() {  # configuration -> minimal writer device
  case $1 in ps_stroke) echo ps ;; *) echo "$1" ;; esac
}

# One folder per configuration, since the program always writes ./plotfile.
prepare() {  # tips
  dir=$work/$1
  mkdir -p "$dir"
  if [ "${NAMES:-}" = padded ]; then
    # Every name seven digits long at every size, so that ten times the
    # tips is ten times the label strokes too.
    "$make_tree" "$1" random 1 | perl -pe 's/\bt(\d+)/sprintf("t%07d", $1)/ge' > "$dir/tree.nwk"
  else
    "$make_tree" "$1" random 1 > "$dir/tree.nwk"
  fi
  printf '%s\n' "$configs" | while IFS=: read -r name answers; do
    mkdir -p "$dir/$name"
    ln -sf ../tree.nwk "$dir/$name/treefile"
    cp "$root/data/fontfile" "$dir/$name/fontfile"
    printf '%s\n' "$answers" | tr / '\n' > "$dir/$name/answers"
  done
  mkdir -p "$dir/njplot" "$dir/figtree" "$dir/floor"
  ln -sf ../tree.nwk "$dir/njplot/tree.nwk"
  ln -sf ../tree.nwk "$dir/figtree/tree.nwk"
}

# The hyperfine arguments for one size: -n NAME COMMAND pairs, into $work/args.
commands_for() {  # tips
  dir=$work/$1
  : > "$work/args"
  add() { printf '%s\n%s\n' "$1" "$2" >> "$work/args"; }
  if [ "$1" -eq 1000 ]; then names="ps_stroke ps_printer"; else names="ps_stroke ps_printer fig hpgl houston regis pict"; fi
  for name in $names; do
    add "$name" "cd $dir/$name && $treeplot < answers > /dev/null"
  done
  # The file alone: a static process writing as many bytes as the
  # program's plot file, the safe way (new file, renamed over the old).
  for name in ps_stroke ps_printer; do
    (cd "$dir/$name" && "$treeplot" < answers > /dev/null)
    cp "$dir/$name/plotfile" "$dir/floor/$name.source"
    add "write_floor_$name" "$write_floor $dir/floor/$name.source $dir/floor/$name.out"
  done
  add njplot "cd $dir/njplot && newicktops tree.nwk > /dev/null 2>&1"
  add figtree "cd $dir/figtree && figtree -graphic PDF tree.nwk tree.pdf > /dev/null 2>&1"
  if [ "$1" -ge 10000 ]; then
    for name in ps_stroke hpgl houston regis pict; do
      add "floor_$name" "$minimal write $dir/floor/$name.list $dir/floor/$name.out"
    done
  fi
}

# The floors' lists: the program's file for each device, checked byte for byte.
make_floors() {  # tips
  dir=$work/$1
  for name in ps_stroke hpgl houston regis pict; do
    (cd "$dir/$name" && "$treeplot" < answers > /dev/null)
    "$minimal" check "$(floor_device "$name")" "$dir/$name/plotfile" "$dir/floor/$name.list" 3 >&2
  done
}

run_rounds() {  # tips rounds
  round=0
  while [ "$round" -lt "$2" ]; do
    round=$((round + 1))
    # shellcheck disable=SC2046
    (IFS='
'; set -f; taskset -c "$cores" hyperfine --style none --runs 1 --export-csv "$work/round.csv" \
      $(awk '{ if (NR % 2) printf "-n\n%s\n", $0; else print }' "$work/args")) > /dev/null 2> "$work/hyperfine.err" ||
      { cat "$work/hyperfine.err" >&2; exit 1; }
    tail -n +2 "$work/round.csv" | awk -F, -v n="$1" '{ print $1, n, $2 }' >> "$results"
    echo "  $1 tips: round $round of $2 done" >&2
  done
}

measure_memory() {  # tips
  dir=$work/$1
  for name in ps_stroke ps_printer fig hpgl houston regis pict; do
    [ "$1" -eq 1000 ] && case $name in ps_*) ;; *) continue ;; esac
    (cd "$dir/$name" && /usr/bin/time -f %M -o "$work/rss" $pin "$treeplot" < answers > /dev/null)
    echo "$name $1 $(cat "$work/rss")" >> "$memory"
    echo "$name $1 $(wc -c < "$dir/$name/plotfile")" >> "$sizes"
    rm -f "$dir/$name/plotfile"
  done
  (cd "$dir/njplot" && /usr/bin/time -f %M -o "$work/rss" $pin newicktops tree.nwk > /dev/null 2>&1)
  echo "njplot $1 $(cat "$work/rss")" >> "$memory"
  (cd "$dir/figtree" && /usr/bin/time -f %M -o "$work/rss" $pin figtree -graphic PDF tree.nwk tree.pdf > /dev/null 2>&1)
  echo "figtree $1 $(cat "$work/rss")" >> "$memory"
}

for tips in ${SIZES:-1000 10000 100000}; do
  echo "preparing $tips tips" >&2
  prepare "$tips"
  [ "$tips" -ge 10000 ] && make_floors "$tips"
  commands_for "$tips"
  if [ "$tips" -ge 100000 ]; then run_rounds "$tips" "$rounds_large"; else run_rounds "$tips" "$rounds_small"; fi
  measure_memory "$tips"
  rm -rf "$work/$tips"
done

if [ "${MILLION:-1}" != 0 ]; then
  echo "1,000,000 tips: memory" >&2
  dir=$work/1000000
  mkdir -p "$dir"
  "$make_tree" 1000000 random 1 > "$dir/treefile"
  cp "$root/data/fontfile" "$dir/fontfile"
  printf 'L\nN\n11\nHelvetica\nY\n' > "$dir/answers"
  (cd "$dir" && /usr/bin/time -f %M -o "$work/rss" $pin "$treeplot" < answers > /dev/null)
  echo "ps_printer 1000000 $(cat "$work/rss")" >> "$memory"
  rm -rf "$dir"
fi

# ---- tables -----------------------------------------------------------------
awk -v memfile="$memory" -v sizefile="$sizes" '
  function median(key,   n, i, j, t, a) {
    n = count[key]
    if (n == 0) return -1
    for (i = 1; i <= n; i++) a[i] = times[key, i]
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  function fmt(s) { return s < 0 ? "-" : (s < 1 ? sprintf("%.1f ms", s * 1000) : sprintf("%.2f s", s)) }
  function mib(k) { return k == "" ? "-" : sprintf("%.1f MiB", k / 1024) }
  function goal(what, value, limit, unit) {
    if (value < 0) { printf "| %s | n/a | %s%s | not measured |\n", what, limit, unit; return }
    printf "| %s | %.3g%s | %s%s | %s |\n", what, value, unit, limit, unit, value <= limit ? "pass" : "**fail**"
  }
  function ratio(a, b) { return (a < 0 || b <= 0) ? -1 : a / b }
  BEGIN {
    while ((getline line < memfile) > 0) { split(line, f, " "); mem[f[1], f[2]] = f[3] }
    while ((getline line < sizefile) > 0) { split(line, f, " "); bytes[f[1], f[2]] = f[3] }
  }
  {
    key = $1 SUBSEP $2
    count[key]++
    times[key, count[key]] = $3
    if (!(($1) in seen)) { seen[$1] = 1; order[++names] = $1 }
  }
  END {
    print "| run | 1,000 tips | 10,000 tips | 100,000 tips | peak RSS 1,000 / 10,000 / 100,000 |"
    print "|---|---:|---:|---:|---:|"
    for (i = 1; i <= names; i++) {
      n = order[i]
      printf "| %s | %s | %s | %s | %s / %s / %s |\n", n, fmt(median(n SUBSEP 1000)), fmt(median(n SUBSEP 10000)),
        fmt(median(n SUBSEP 100000)), mib(mem[n, 1000]), mib(mem[n, 10000]), mib(mem[n, 100000])
    }
    if (mem["ps_printer", 1000000] != "")
      printf "\nPeak RSS at 1,000,000 tips (PostScript, printer font): %s\n", mib(mem["ps_printer", 1000000])
    print ""
    print "| goal | measured | target | result |"
    print "|---|---:|---:|---|"
    s1 = median("ps_stroke" SUBSEP 100000); f1 = median("floor_ps_stroke" SUBSEP 100000)
    goal("PostScript stroke font, 100,000 tips / its minimal writer", ratio(s1, f1), 1.5, "x")
    nj1 = median("njplot" SUBSEP 1000); nj10 = median("njplot" SUBSEP 10000)
    nj100 = median("njplot" SUBSEP 100000); ft100 = median("figtree" SUBSEP 100000)
    goal("1,000 tips, stroke font / njplot", ratio(median("ps_stroke" SUBSEP 1000), nj1), 0.5, "x")
    goal("1,000 tips, printer font / njplot", ratio(median("ps_printer" SUBSEP 1000), nj1), 0.5, "x")
    goal("10,000 tips, stroke font / njplot", ratio(median("ps_stroke" SUBSEP 10000), nj10), 0.2, "x")
    goal("10,000 tips, printer font / njplot", ratio(median("ps_printer" SUBSEP 10000), nj10), 0.05, "x")
    peer = (nj100 > 0 && (ft100 <= 0 || nj100 < ft100)) ? nj100 : ft100
    goal("100,000 tips, printer font / faster of njplot and FigTree", ratio(median("ps_printer" SUBSEP 100000), peer), 0.05, "x")
    goal("FIG, 10,000 tips / njplot", ratio(median("fig" SUBSEP 10000), nj10), 0.5, "x")
    split("hpgl houston regis pict", dev, " ")
    for (d = 1; d <= 4; d++)
      goal(dev[d] " 100,000 tips / its minimal writer", ratio(median(dev[d] SUBSEP 100000), median("floor_" dev[d] SUBSEP 100000)), 2, "x")
    split("ps_stroke ps_printer fig hpgl houston regis pict", all, " ")
    for (d = 1; d <= 7; d++)
      goal(all[d] " time 100,000 / 10,000 tips", ratio(median(all[d] SUBSEP 100000), median(all[d] SUBSEP 10000)), 11, "")
    for (d = 1; d <= 7; d++)
      goal(all[d] " peak RSS, 100,000 tips", mem[all[d], 100000] == "" ? -1 : mem[all[d], 100000] / 1024, 40, " MiB")
    goal("peak RSS, 1,000,000 tips (printer font)", mem["ps_printer", 1000000] == "" ? -1 : mem["ps_printer", 1000000] / 1024, 350, " MiB")
    goal("LaserJet 300 dpi, 10,000 tips / PostScript", -1, 2, "x")
    goal("Epson, 10,000 tips / PostScript", -1, 10, "x")
    goal("raster peak RSS", -1, 64, " MiB")
    w1 = median("write_floor_ps_stroke" SUBSEP 1000); w2 = median("write_floor_ps_printer" SUBSEP 1000)
    if (w1 > 0 && nj1 > 0)
      printf "\nThe file alone at 1,000 tips (write_floor: start a static process, write as many bytes to a new file, rename it over the old): stroke-font file %s (%.2fx njplot), printer-font file %s (%.2fx njplot).\n", fmt(w1), w1 / nj1, fmt(w2), w2 / nj1
    print ""
    print "| run | time 100,000 / 10,000 tips | bytes 100,000 / 10,000 tips | time growth / bytes growth |"
    print "|---|---:|---:|---:|"
    for (d = 1; d <= 7; d++) {
      t = ratio(median(all[d] SUBSEP 100000), median(all[d] SUBSEP 10000))
      b = ratio(bytes[all[d], 100000], bytes[all[d], 10000])
      if (t < 0 || b < 0) continue
      printf "| %s | %.3g | %.3g | %.3g |\n", all[d], t, b, t / b
    }
    # The same bytes written by write_floor: the growth no writer goes below.
    for (d = 1; d <= 2; d++) {
      t = ratio(median("write_floor_" all[d] SUBSEP 100000), median("write_floor_" all[d] SUBSEP 10000))
      b = ratio(bytes[all[d], 100000], bytes[all[d], 10000])
      if (t < 0 || b < 0) continue
      printf "| write_floor_%s | %.3g | %.3g | %.3g |\n", all[d], t, b, t / b
    }
  }' "$results"
