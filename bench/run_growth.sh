#!/bin/sh
# How time and memory grow from 10,000 to 1,000,000 tips: PostScript with
# the printer font and with the stroke font, on tmpfs, paired and
# interleaved on one pinned core (bench/paired). Prints the measurements,
# the time exponent log(t(1,000,000) / t(10,000)) / log(100) beside the plot
# file's size exponent, and the peak memory at 1,000,000 tips.
#
#   bench/run_growth.sh [build folder]          (default build-bench)
#
# Environment: ROUNDS (default 5), CORE (default 2), BENCH_TMPFS (scratch
# folder, default a new one under /dev/shm).
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-bench}
case $build in /*) ;; *) build=$(pwd)/$build ;; esac
treeplot=$build/treeplot
make_tree=$build/bench/make_tree
paired=$build/bench/paired
for tool in "$treeplot" "$make_tree" "$paired"; do
  [ -x "$tool" ] || { echo "missing $tool (build with -DTREEPLOT_BENCH=ON)" >&2; exit 1; }
done
work=${BENCH_TMPFS:-$(mktemp -d /dev/shm/treeplot-growth-XXXXXX)}
[ -n "${BENCH_TMPFS:-}" ] || trap 'rm -rf "$work"' EXIT
plan=$work/plan
: > "$plan"
for tips in 10000 1000000; do
  "$make_tree" "$tips" random 1 > "$work/tree-$tips.nwk"
  for config in "ps_printer:L/N/11/Helvetica/Y" "ps_stroke:L/N/Y"; do
    name=${config%%:*}
    dir=$work/$name-$tips
    mkdir -p "$dir"
    cp "$work/tree-$tips.nwk" "$dir/treefile"
    cp "$root/data/fontfile" "$dir/fontfile"
    printf '%s\n' "${config#*:}" | tr / '\n' > "$dir/answers"
    (cd "$dir" && "$treeplot" < answers > /dev/null)
    echo "$name $tips $(wc -c < "$dir/plotfile")" >> "$work/sizes"
    printf 'run\t%s_%s\t%s\t%s\t%s\n' "$name" "$tips" "$dir" "$dir/answers" "$treeplot" >> "$plan"
  done
done
for name in ps_printer ps_stroke; do
  printf 'ratio\t%s_1000000\t%s_10000\n' "$name" "$name" >> "$plan"
done
"$paired" "${ROUNDS:-5}" "${CORE:-2}" "$plan" | tee "$work/table"
echo
awk -v table="$work/table" '
  { bytes[$1, $2] = $3 }
  END {
    while ((getline line < table) > 0) {
      n = split(line, f, "|")
      if (n >= 4 && f[2] ~ /_1000000 \/ /) { split(f[2], w, "_"); ratio[substr(w[1], 2) "_" w[2]] = f[3] + 0 }
    }
    print "| run | time 1,000,000 / 10,000 | time exponent | bytes 1,000,000 / 10,000 | bytes exponent | difference |"
    print "|---|---:|---:|---:|---:|---:|"
    split("ps_printer ps_stroke", names, " ")
    for (i = 1; i <= 2; i++) {
      r = ratio[names[i]]
      b = bytes[names[i], 1000000] / bytes[names[i], 10000]
      te = log(r) / log(100); be = log(b) / log(100)
      printf "| %s | %.1f | %.3f | %.1f | %.3f | %+.3f |\n", names[i], r, te, b, be, te - be
    }
  }' "$work/sizes"
