#!/usr/bin/env bash
# Runs the scale recipes of recipes/ on a few hundred small trees: GNU
# parallel (locally, and through its --sshlogin machinery with ":" as the
# one host), Snakemake, and the SLURM array script as its tasks would run
# it. Every output must exist, parse as XML and carry the figure; the three
# engines must give the same bytes for the same tree.
#     recipes_test.sh TREEPLOT SOURCE_DIR
set -euo pipefail
treeplot=$1 source=$2
missing=()
for p in parallel snakemake xmllint python3; do
  command -v "$p" > /dev/null || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ -n "${CI:-}" ]; then echo "missing: ${missing[*]}" >&2; exit 1; fi
  echo "skipped: missing ${missing[*]}"; exit 77
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/treeplot-recipes.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/trees"
# 300 random rooted binary trees of 3 to 40 tips, with branch lengths.
python3 - "$work/trees" <<'PY'
import random, sys
rng = random.Random(20270102)
for i in range(1, 301):
    n = rng.randint(3, 40)
    parts = ["t%d_%d:%.3f" % (i, k, rng.uniform(0.01, 2)) for k in range(n)]
    while len(parts) > 1:
        a = parts.pop(rng.randrange(len(parts)))
        b = parts.pop(rng.randrange(len(parts)))
        parts.append("(%s,%s):%.3f" % (a, b, rng.uniform(0.01, 2)))
    with open("%s/tree%03d.nwk" % (sys.argv[1], i), "w") as f:
        f.write(parts[0].rsplit(":", 1)[0] + ";\n")
PY
# Until the program carries its own font, name the bundled one.
[ -f "$source/data/fontfile" ] && treeplot="$treeplot --fontfile $source/data/fontfile"
export TREEPLOT="$treeplot"
check_outputs() {  # folder: one good SVG per tree
  local folder=$1 count=0 f name
  for f in "$work"/trees/*.nwk; do
    name=$(basename "$f" .nwk)
    [ -s "$folder/$name.svg" ] || { echo "no figure $folder/$name.svg" >&2; return 1; }
    xmllint --noout "$folder/$name.svg" || { echo "not XML: $folder/$name.svg" >&2; return 1; }
    grep -q '<svg' "$folder/$name.svg" || { echo "not SVG: $folder/$name.svg" >&2; return 1; }
    count=$((count + 1))
  done
  [ "$count" -eq 300 ] || { echo "$count figures in $folder" >&2; return 1; }
  # No stray files: one output per tree.
  [ "$(ls "$folder" | wc -l)" -eq 300 ] || { echo "extra files in $folder" >&2; ls "$folder" >&2; return 1; }
}
cd "$work"
bash "$source/recipes/parallel.sh" trees "$work/by-parallel" svg
check_outputs by-parallel
bash "$source/recipes/parallel.sh" "$work/trees" "$work/by-sshlogin" svg :
check_outputs by-sshlogin
snakemake -s "$source/recipes/Snakefile" --cores 2 --quiet --config treeplot="$treeplot" > snakemake.log 2>&1 ||
  { cat snakemake.log >&2; exit 1; }
check_outputs figures
mv figures by-snakemake
ls trees/*.nwk > trees.list
for i in $(seq 1 300); do SLURM_ARRAY_TASK_ID=$i bash "$source/recipes/slurm-array.sh"; done
check_outputs figures
for engine in by-sshlogin by-snakemake figures; do
  diff -r by-parallel "$engine" > /dev/null || { echo "$engine differs from GNU parallel's figures" >&2; exit 1; }
done
echo "300 trees drawn by GNU parallel (local and --sshlogin :), Snakemake and the SLURM array script, identical"
