#!/usr/bin/env bash
# Many trees in one run against one run per tree, and -j 4 against -j 1:
#   - `treeplot --all-trees -j 1` (every tree of the file, one core),
#   - one `treeplot --tree N` process per tree, one after another (1,000
#     trees of the sample only: the goal's comparison),
#   - `treeplot --all-trees -j 4` on four cores,
# on three files: 1,000 random trees of 50 tips in one NEXUS file over a
# TRANSLATE table, the BEAST posterior sample of the shared trees (1,001
# trees of 33 tips, annotated), and 10,000 random trees of 50 tips.
# The runs of each file are interleaved (j1, j4, j1, j4, ...) so that a
# change of load on the shared machine falls on both alike; each line
# gives the median and the range. Every output of the three ways is
# compared byte for byte. Prints the goals with pass or fail.
#     bench/run_batch.sh [build folder] [runs]
# BENCH_CORES: four cores to pin to (default: the four least busy now);
# BENCH_WORK: the scratch folder (default /dev/shm, so the disk is left out).
set -euo pipefail
build=${1:-build}
runs=${2:-11}
treeplot=$(realpath "$build/treeplot")
work=$(mktemp -d "${BENCH_WORK:-/dev/shm}/treeplot-batch.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

sample() {  # sample FILE TREES TIPS
  python3 - "$@" <<'PY'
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
}
sample sample.trees 1000 50
sample big.trees 10000 50
files="sample.trees big.trees"
python=/work/shared/trees/pythonidae.beast.mcmc.trees
[ -r "$python" ] && cp "$python" python.trees && files="sample.trees python.trees big.trees"

# Four cores: the least busy over one second, unless named.
if [ -z "${BENCH_CORES:-}" ]; then
  BENCH_CORES=$(python3 - <<'PY'
import time
def stat():
    out = {}
    for line in open("/proc/stat"):
        f = line.split()
        if f[0].startswith("cpu") and f[0] != "cpu":
            v = list(map(int, f[1:]))
            out[int(f[0][3:])] = (v[3] + v[4], sum(v))
    return out
a = stat(); time.sleep(1); b = stat()
busy = sorted(b, key=lambda c: 1 - (b[c][0] - a[c][0]) / max(1, b[c][1] - a[c][1]))
print(",".join(map(str, sorted(busy[:4]))))
PY
)
fi
one_core=${BENCH_CORES%%,*}
echo "cores: $BENCH_CORES (one core: $one_core)" >&2

python3 - "$treeplot" "$runs" "$BENCH_CORES" "$one_core" $files <<'PY'
import filecmp, os, shutil, statistics, subprocess, sys, time
treeplot, runs, four, one = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
files = sys.argv[5:]

def timed(cmd):
    start = time.perf_counter()
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL)
    return time.perf_counter() - start

def batch(path, jobs, cores, out):
    shutil.rmtree(out, ignore_errors=True)
    return timed(["taskset", "-c", cores, treeplot, path, "--all-trees", "-j", str(jobs),
                  "-o", out + "/tree-{n}.svg"])

def same(a, b):
    names = sorted(os.listdir(a))
    if names != sorted(os.listdir(b)):
        sys.exit("%s and %s hold other files" % (a, b))
    for n in names:
        if not filecmp.cmp(os.path.join(a, n), os.path.join(b, n), shallow=False):
            sys.exit("%s differs between %s and %s" % (n, a, b))
    return len(names)

rows = []
for path in files:
    j1, j4 = [], []
    batch(path, 1, one, "warm")  # the page cache and fontconfig's caches warm
    for _ in range(runs):
        j1.append(batch(path, 1, one, "j1"))
        j4.append(batch(path, 4, four, "j4"))
    count = same("j1", "j4")
    ratios = sorted(a / b for a, b in zip(j1, j4))
    rows.append((path, count, j1, j4, ratios))

# One process per tree, on the 1,000-tree sample, checked against the batch.
shutil.rmtree("many", ignore_errors=True)
os.mkdir("many")
start = time.perf_counter()
subprocess.run(["taskset", "-c", one, "bash", "-c",
                'for n in $(seq 1 1000); do "%s" sample.trees --tree $n -o many/tree-$n.svg || exit 1; done'
                % treeplot], check=True)
separate = time.perf_counter() - start
batch("sample.trees", 1, one, "j1")
same("j1", "many")

med = statistics.median
print("| file | trees | -j 1 median (range) | -j 4 median (range) | -j 1 / -j 4 median (range) |")
print("|---|---|---|---|---|")
for path, count, j1, j4, ratios in rows:
    print("| %s | %d | %.3f s (%.3f-%.3f) | %.3f s (%.3f-%.3f) | %.2fx (%.2f-%.2f) |" % (
        path, count, med(j1), min(j1), max(j1), med(j4), min(j4), max(j4),
        med(ratios), ratios[0], ratios[-1]))
print()
j1 = med(rows[0][2])
ratio = med(rows[0][4])
ok = lambda b: "pass" if b else "FAIL"
print("| goal (1,000 x 50 tips) | measured | |")
print("|---|---|---|")
print("| batch at least 5x faster than 1,000 separate runs (%.1f s) | %.0fx | %s |" % (
    separate, separate / j1, ok(separate / j1 >= 5)))
print("| at least 200 trees per second per core | %.0f | %s |" % (1000 / j1, ok(1000 / j1 >= 200)))
print("| -j 4 at least 3x faster than -j 1 on 4 cores | %.2fx | %s |" % (ratio, ok(ratio >= 3)))
PY
