#!/bin/sh
# Reruns golden cases and rewrites their expected files (plotfile, console,
# status) from what the given program writes now.
#
#   tests/golden/regenerate.sh BUILD/treeplot [case...]
#
# Use it only when a change of output is intended, and review the resulting
# `git diff tests/golden` before committing: every changed byte there is a
# change users will see. Without case names every case is rerun.
#
# A case runs exactly as golden_test.cpp runs it: in a fresh folder holding
# the case's input files (everything but answers, plotfile, console, status
# and the no_fontfile marker), plus data/fontfile as fontfile unless the case
# brings its own or holds the marker; the program is started through PATH as
# "treeplot", so the name in its file messages is the same on every machine;
# the answers are its standard input; the NAME=VALUE lines of the case's
# optional environment file (values without blanks) are set for its run.
set -eu

if [ $# -lt 1 ]; then
  echo "usage: $0 BUILD/treeplot [case...]" >&2
  exit 2
fi
binary=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
shift
if [ ! -x "$binary" ]; then
  echo "$0: $binary is not an executable program" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
cases="$here/cases"
font="$here/../../data/fontfile"

if [ $# -eq 0 ]; then
  set -- $(ls "$cases")
fi

scratch=$(mktemp -d /tmp/treeplot-golden-XXXXXX)
trap 'rm -rf "$scratch"' EXIT INT TERM

for name in "$@"; do
  dir="$cases/$name"
  if [ ! -f "$dir/answers" ]; then
    echo "$0: no case $name (no $dir/answers)" >&2
    exit 2
  fi
  rm -rf "$scratch/bin" "$scratch/run" "$scratch/console" "$scratch/errors"
  mkdir "$scratch/bin" "$scratch/run"
  ln -s "$binary" "$scratch/bin/treeplot"
  for f in "$dir"/*; do
    case $(basename "$f") in
      answers | plotfile | console | status | no_fontfile | environment | arguments | errors) ;;
      *) cp "$f" "$scratch/run/" ;;
    esac
  done
  if [ ! -e "$dir/fontfile" ] && [ ! -e "$dir/no_fontfile" ]; then
    cp "$font" "$scratch/run/fontfile"
  fi
  settings=""
  if [ -f "$dir/environment" ]; then settings=$(cat "$dir/environment"); fi
  status=0
  if [ -f "$dir/arguments" ]; then
    # A command-line case: its arguments, one a line; standard error is kept.
    # shellcheck disable=SC2086
    (cd "$scratch/run" && set -- && while IFS= read -r a; do set -- "$@" "$a"; done < "$dir/arguments" &&
      PATH="$scratch/bin:$PATH" env $settings treeplot "$@" < "$dir/answers" > "$scratch/console" 2> "$scratch/errors") || status=$?
    if [ -s "$scratch/errors" ]; then cp "$scratch/errors" "$dir/errors"; else rm -f "$dir/errors"; fi
  else
    # shellcheck disable=SC2086
    (cd "$scratch/run" && PATH="$scratch/bin:$PATH" env $settings treeplot < "$dir/answers" > "$scratch/console" 2>/dev/null) || status=$?
  fi
  cp "$scratch/console" "$dir/console"
  printf '%s\n' "$status" > "$dir/status"
  if [ -e "$scratch/run/plotfile" ]; then
    cp "$scratch/run/plotfile" "$dir/plotfile"
  else
    rm -f "$dir/plotfile"
  fi
  echo "$name: status $status, plotfile $(if [ -e "$dir/plotfile" ]; then wc -c < "$dir/plotfile"; else echo none; fi)"
done
