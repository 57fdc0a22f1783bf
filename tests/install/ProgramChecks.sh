# What the command-line, install and package tests share (sourced by them):
# a clean environment for the program, and checks of the program as a user
# starts it. Each check prints what went wrong and returns non-zero.

# The offscreen platform needs no display; a runtime folder of our own keeps
# Qt from warning that there is none; a fixed locale.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 700 "$work"
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work LC_ALL=C.UTF-8 LANG=C.UTF-8
unset LANGUAGE DISPLAY WAYLAND_DISPLAY

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Runs the program with the arguments given, ended after 20 seconds at the
# latest; sets status, out and err.
run_program() {
  status=0
  timeout -s KILL 20 "$@" >"$work/out" 2>"$work/err" || status=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
}

# PROGRAM --version prints "Quillet VERSION" and nothing else.
check_version() {
  run_program "$1" --version
  [ "$status" -eq 0 ] || fail "$1 --version ended with status $status: $err"
  [ "$out" = "Quillet $2" ] || fail "$1 --version printed '$out', not 'Quillet $2'"
  [ -z "$err" ] || fail "$1 --version wrote to standard error: $err"
}

# PROGRAM, without arguments or with those given, opens its window and
# keeps running until it is ended; it is ended after a few seconds
# (timeout's status 124), having written nothing to standard error.
check_window_starts() {
  status=0
  timeout -s TERM 5 "$@" >"$work/out" 2>"$work/err" || status=$?
  [ "$status" -eq 124 ] || fail "$* ended by itself with status $status: $(cat "$work/err")"
  [ ! -s "$work/err" ] || fail "$* wrote to standard error: $(cat "$work/err")"
}
