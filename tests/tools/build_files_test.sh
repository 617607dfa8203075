#!/bin/sh
# The checkout's own build files as a user meets them:
#   the README's install line runs where there is no sudo (as root in a
#   container) and goes through sudo where there is one;
#   `make -jN test` and `make test JOBS=N` run N jobs.
#   tests/tools/build_files_test.sh SOURCE_DIR
set -u
src=$1
failed=0
fail() { echo "FAILED: $*"; failed=1; }

line=$(grep -m1 'apt-get install g++' "$src/README.md")
[ -n "$line" ] || fail "no install line in README.md"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# A PATH whose apt-get only says what it was asked, with and without sudo.
mkdir "$scratch/nosudo" "$scratch/sudo"
for dir in nosudo sudo; do
  printf '#!/bin/sh\necho "apt-get $*" >> %s/said\n' "$scratch/$dir" > "$scratch/$dir/apt-get"
  chmod +x "$scratch/$dir/apt-get"
done
printf '#!/bin/sh\necho sudo >> %s/said\nexec "$@"\n' "$scratch/sudo" > "$scratch/sudo/sudo"
chmod +x "$scratch/sudo/sudo"
for dir in nosudo sudo; do
  if ! PATH="$scratch/$dir" /bin/sh -c "$line" > /dev/null 2>&1; then
    fail "the README's install line fails with PATH of $dir"
  fi
  grep -q '^apt-get install g++ ' "$scratch/$dir/said" 2>/dev/null ||
    fail "the README's install line did not reach apt-get ($dir)"
done
grep -q '^sudo$' "$scratch/sudo/said" || fail "the README's install line skips an existing sudo"
grep -q '^sudo$' "$scratch/nosudo/said" && fail "the README's install line asks for sudo where there is none"

# The test and build commands the Makefile would run (make -n runs nothing),
# as a user's shell runs make: not the job count or JOBS of a make that runs
# this test (make sanitize JOBS=4 hands them down in MAKEFLAGS).
for case in "-j3 test:ctest --output-on-failure -j 3" "test JOBS=5:ctest --output-on-failure -j 5" \
            "-j2 build:cmake --build build -j 2" "JOBS=6 test-quick:-j 6 -LE long"; do
  args=${case%%:*}
  want=${case#*:}
  # shellcheck disable=SC2086
  said=$(cd "$src" && env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make -n $args 2>/dev/null)
  case $said in
    *"$want"*) ;;
    *) fail "make $args does not run '$want': $said" ;;
  esac
done
exit $failed
