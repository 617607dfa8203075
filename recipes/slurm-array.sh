#!/usr/bin/env bash
# One figure per tree file as a SLURM array job: task i draws the i-th line
# of trees.list (made with `ls trees/*.nwk > trees.list`).
#     sbatch --array=1-$(wc -l < trees.list) recipes/slurm-array.sh
#SBATCH --job-name=treeplot
#SBATCH --cpus-per-task=1
#SBATCH --mem=1G
#SBATCH --time=00:10:00
#SBATCH --output=logs/treeplot-%A_%a.log
set -euo pipefail
tree=$(sed -n "${SLURM_ARRAY_TASK_ID}p" trees.list)
name=$(basename "$tree" .nwk)
mkdir -p figures
${TREEPLOT:-treeplot} "$tree" -o "figures/$name.${FORMAT:-svg}"
