#!/usr/bin/env bash
# Many trees in one run against one run per tree: 1,000 trees of 50 tips in
# one NEXUS file drawn to SVG, as
#   - one run of `treeplot --all-trees -j 1` (every tree of the file),
#   - 1,000 runs of `treeplot --tree N` (one process per tree, one at a time),
#   - `treeplot --all-trees -j 4` beside `-j 1` (on 4 pinned cores).
# Prints the times, trees per second per core, and the goals with pass/fail.
#     bench/run_batch.sh [build folder] [trees] [tips]
set -euo pipefail
build=${1:-build}
trees=${2:-1000}
tips=${3:-50}
treeplot=$(realpath "$build/treeplot")
work=$(mktemp -d "${BENCH_WORK:-/tmp}/treeplot-batch.XXXXXX")
trap 'rm -rf "$work"' EXIT
python3 - "$work/sample.trees" "$trees" "$tips" <<'PY'
import random, sys
path, count, tips = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
rng = random.Random(7)
with open(path, "w") as f:
    f.write("#NEXUS\nbegin trees;\n  translate\n")
    f.write(",\n".join("    %d taxon_%d" % (i, i) for i in range(1, tips + 1)) + ";\n")
    for t in range(1, count + 1):
        parts = ["%d:%.4f" % (i, rng.uniform(0.01, 1)) for i in range(1, tips + 1)]
        while len(parts) > 1:
            a = parts.pop(rng.randrange(len(parts)))
            b = parts.pop(rng.randrange(len(parts)))
            parts.append("(%s,%s):%.4f" % (a, b, rng.uniform(0.01, 1)))
        f.write("  tree STATE_%d = %s;\n" % (t * 1000, parts[0].rsplit(":", 1)[0]))
    f.write("end;\n")
PY
cd "$work"
mkdir -p one many j4
printf 'for n in $(seq 1 %s); do "%s" sample.trees --tree $n -o many/tree-$n.svg || exit 1; done\n' \
  "$trees" "$treeplot" > separate.sh
cpus=$(nproc)
pin1="taskset -c 0"
pin4="taskset -c 0-3"
[ "$cpus" -ge 4 ] || pin4="$pin1"
hyperfine --runs 3 --warmup 1 --export-json times.json \
  -n batch-j1 "$pin1 $treeplot sample.trees --all-trees -j 1 -o one/tree-{n}.svg" \
  -n separate "$pin1 bash separate.sh" \
  -n batch-j4 "$pin4 $treeplot sample.trees --all-trees -j 4 -o j4/tree-{n}.svg" > hyperfine.txt
for n in 1 "$trees"; do
  cmp "one/tree-$n.svg" "many/tree-$n.svg" || { echo "batch and single runs differ for tree $n" >&2; exit 1; }
  cmp "one/tree-$n.svg" "j4/tree-$n.svg" || { echo "-j 4 and -j 1 differ for tree $n" >&2; exit 1; }
done
python3 - times.json "$trees" "$cpus" <<'PY'
import json, sys
d = {r["command"]: r["median"] for r in json.load(open(sys.argv[1]))["results"]}
trees, cpus = int(sys.argv[2]), int(sys.argv[3])
j1, sep, j4 = d["batch-j1"], d["separate"], d["batch-j4"]
print("| run | median s | trees/s |")
print("|---|---|---|")
for name, t in (("--all-trees -j 1 (1 core)", j1), ("one run per tree (1 core)", sep),
                ("--all-trees -j 4 (4 cores)", j4)):
    print("| %s | %.3f | %.0f |" % (name, t, trees / t))
print()
ok = lambda b: "pass" if b else "FAIL"
print("| goal | measured | |")
print("|---|---|---|")
print("| batch at least 5x faster than separate runs | %.1fx | %s |" % (sep / j1, ok(sep / j1 >= 5)))
print("| at least 200 trees per second per core | %.0f | %s |" % (trees / j1, ok(trees / j1 >= 200)))
if cpus >= 4:
    print("| -j 4 at least 3x faster than -j 1 | %.2fx | %s |" % (j1 / j4, ok(j1 / j4 >= 3)))
else:
    print("| -j 4 at least 3x faster than -j 1 | not measured: %d cores | |" % cpus)
PY
