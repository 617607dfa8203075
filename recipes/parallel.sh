#!/usr/bin/env bash
# One figure per tree file with GNU parallel, on this machine or on many.
#     recipes/parallel.sh TREE_FOLDER OUT_FOLDER [FORMAT [HOSTS]]
# HOSTS is a parallel --sshlogin list such as "8/node1,8/node2,:" (":" is
# this machine); every host needs treeplot on its PATH, and the files are
# sent to it and the figures brought back (--transferfile, --return).
set -euo pipefail
trees=${1:?tree folder} out=${2:?output folder} format=${3:-svg} hosts=${4:-}
# TREEPLOT: the program, with any options for every figure.
# TREEPLOT: the program, with any options to give every figure.
treeplot=${TREEPLOT:-treeplot}
mkdir -p "$out"
if [ -z "$hosts" ]; then
  find "$trees" -maxdepth 1 -name '*.nwk' -print0 |
    parallel -0 --halt soon,fail=1 $treeplot {} -o "$out"/{/.}."$format"
else
  # Over ssh the paths are relative to the folder parallel runs in.
  cd "$(dirname "$out")"
  o=$(basename "$out")
  find "$trees" -maxdepth 1 -name '*.nwk' -print0 |
    parallel -0 --halt soon,fail=1 --sshlogin "$hosts" --transferfile {} \
      --return "$o"/{/.}."$format" --cleanup \
      "mkdir -p $o && $treeplot {} -o $o/{/.}.$format"
fi
