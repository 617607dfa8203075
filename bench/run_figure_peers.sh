#!/bin/bash
# The figure look against the peers a biologist draws with: ape (R, Debian
# r-cran-ape) and Bio.Phylo (Python with matplotlib, Debian
# python3-biopython), on the same random trees with lengths and names of
# eight characters, writing SVG and PDF, timed by hyperfine (median of the
# runs, after a warm-up) with peak memory from /usr/bin/time -f %M; then a
# tree of 1,000,000 tips to SVG, PDF and PostScript under a 1 GiB memory
# limit. Prints the measurements and the goals with pass or fail.
#
#   bench/run_figure_peers.sh [build folder] [sizes...]
set -euo pipefail
build=${1:-build}
shift || true
sizes=${*:-"10000 100000"}
treeplot=$(cd "$build" && pwd)/treeplot
work=${BENCH_WORK:-$(mktemp -d)}
cd "$work"

make_tree() {  # tips seed -> tree with lengths, names t0000001 ...
  /usr/bin/python3 - "$1" "$2" <<'PY'
import random, sys
n, seed = int(sys.argv[1]), int(sys.argv[2])
random.seed(seed)
nodes = ['t%07d:%.4f' % (i, random.random()) for i in range(n)]
while len(nodes) > 1:
    i = random.randrange(len(nodes)); a = nodes[i]; nodes[i] = nodes[-1]; nodes.pop()
    j = random.randrange(len(nodes)); b = nodes[j]; nodes[j] = nodes[-1]; nodes.pop()
    nodes.append('(%s,%s):%.4f' % (a, b, random.random()))
print(nodes[0] + ';')
PY
}

cat > ape.R <<'R'
args <- commandArgs(TRUE)
suppressMessages(library(ape))
t <- read.tree(args[1])
n <- length(t$tip.label)
h <- max(7, n * 10 / 72)  # inches: ten points a tip, as the figure look
if (args[3] == "svg") svg(args[2], width = 8.27, height = h) else pdf(args[2], width = 8.27, height = h)
plot(t, cex = 0.7)
add.scale.bar()
invisible(dev.off())
R
cat > phylo.py <<'PY'
import sys
import matplotlib
matplotlib.use("Agg")
import matplotlib.pyplot as plt
from Bio import Phylo
t = Phylo.read(sys.argv[1], "newick")
n = t.count_terminals()
fig = plt.figure(figsize=(8.27, max(7, n * 10 / 72)))
ax = fig.add_subplot(1, 1, 1)
Phylo.draw(t, axes=ax, do_show=False)
fig.savefig(sys.argv[2])
PY

median() {  # command... -> median seconds
  hyperfine --warmup 1 --runs "${RUNS:-5}" --export-json h.json -N "$*" >/dev/null 2>&1 || \
    hyperfine --warmup 1 --runs "${RUNS:-5}" --export-json h.json "$*" >/dev/null 2>&1
  /usr/bin/python3 -c "import json; print('%.3f' % json.load(open('h.json'))['results'][0]['median'])"
}
peak() {  # command... -> peak resident MiB
  /usr/bin/time -f %M -o mem.txt "$@" >/dev/null 2>&1 || true
  echo $(( $(tail -1 mem.txt) / 1024 ))
}

printf '| tips | format | treeplot s | MiB | ape s | Bio.Phylo s | fastest peer s | ratio | goal |\n'
printf '|---|---|---|---|---|---|---|---|---|\n'
for n in $sizes; do
  make_tree "$n" 1 > "t$n.nwk"
  for fmt in svg pdf; do
    ours=$(median "$treeplot --reader newick t$n.nwk -o ours.$fmt")
    mem=$(peak "$treeplot" --reader newick "t$n.nwk" -o "ours.$fmt")
    ape=$(RUNS=${PEER_RUNS:-3} median "Rscript ape.R t$n.nwk ape.$fmt $fmt")
    phylo=$(RUNS=${PEER_RUNS:-3} median "/usr/bin/python3 phylo.py t$n.nwk phylo.$fmt")
    best=$(/usr/bin/python3 -c "print(min($ape, $phylo))")
    ratio=$(/usr/bin/python3 -c "print('%.3f' % ($ours / $best))")
    goal=$([ "$fmt" = svg ] && echo 0.05 || echo 0.1)
    verdict=$(/usr/bin/python3 -c "print('pass' if $ratio <= $goal else 'FAIL')")
    printf '| %s | %s | %s | %s | %s | %s | %s | %s | %s %s |\n' "$n" "$fmt" "$ours" "$mem" "$ape" \
      "$phylo" "$best" "$ratio" "<= $goal" "$verdict"
  done
done

if [ -z "${SKIP_MILLION:-}" ]; then
  make_tree 1000000 2 > t1m.nwk
  printf '\n| 1,000,000 tips | s | peak MiB | status under ulimit -v 1 GiB |\n|---|---|---|---|\n'
  for fmt in svg pdf ps; do
    start=$(date +%s.%N)
    status=0
    ( ulimit -v $((1024 * 1024)); /usr/bin/time -f %M -o mem.txt "$treeplot" --reader newick t1m.nwk \
        -o "million.$fmt" 2> err.txt ) || status=$?
    end=$(date +%s.%N)
    secs=$(/usr/bin/python3 -c "print('%.1f' % ($end - $start))")
    printf '| %s | %s | %s | %s %s |\n' "$fmt" "$secs" "$(( $(tail -1 mem.txt) / 1024 ))" "$status" \
      "$(head -c 160 err.txt | tr '\n' ' ')"
  done
fi
