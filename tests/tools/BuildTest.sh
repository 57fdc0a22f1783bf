#!/usr/bin/env bash
# tools/build, the short account of a build that tools/run and tools/test
# give, on a small project of its own: the first build says that it builds
# and how long it took and shows the compiler's warning, with no step of
# make's; a build with nothing to do says nothing at all; a failed build
# shows the compiler's error and ends with make's status.
#   BuildTest.sh TOOLS_DIR
set -euo pipefail
build=$(cd "$1" && pwd)/build
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cd "$work"
cat >CMakeLists.txt <<'CMAKE'
cmake_minimum_required(VERSION 3.16)
project(small CXX)
add_executable(small small.cpp)
target_compile_options(small PRIVATE -Wall)
CMAKE
printf 'int main() { int unused; return 0; }\n' >small.cpp
cmake -S . -B out >/dev/null

status=0
"$build" out >stdout 2>stderr || status=$?
[ "$status" -eq 0 ] || fail "the first build ended with $status: $(cat stderr)"
[ ! -s stdout ] || fail "the build wrote on standard output: $(cat stdout)"
head -1 stderr | grep -qxF "Building out ..." || fail "the first line is not 'Building out ...': $(cat stderr)"
grep -q "warning: unused variable" stderr || fail "the compiler's warning is not shown: $(cat stderr)"
tail -1 stderr | grep -qE '^Built out in [0-9]+ s\.$' || fail "the last line does not say how long: $(cat stderr)"
! grep -qE '^\[ *[0-9]+%\]|Built target' stderr || fail "make's steps are shown: $(cat stderr)"

"$build" out >stdout 2>stderr || fail "the build with nothing to do failed: $(cat stderr)"
[ ! -s stdout ] && [ ! -s stderr ] || fail "the build with nothing to do said: $(cat stdout stderr)"

printf 'int main() { return missing; }\n' >small.cpp
status=0
"$build" out >stdout 2>stderr || status=$?
[ "$status" -ne 0 ] || fail "the failed build ended with status 0"
grep -q "error: .missing. was not declared" stderr || fail "the compiler's error is not shown: $(cat stderr)"
tail -1 stderr | grep -qxF "The build of out failed." || fail "the failure is not said last: $(cat stderr)"
