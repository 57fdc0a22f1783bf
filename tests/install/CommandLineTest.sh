#!/usr/bin/env bash
# The program's command line, one case a run, as a user types it:
#   CommandLineTest.sh PROGRAM VERSION CASE
# CASE: version, help, unknown-option (status 2, the message, no window)
# or no-arguments (the window opens as it always has).
set -euo pipefail
. "$(dirname "$0")/ProgramChecks.sh"
program=$1 version=$2

case $3 in
  version)
    # Help and version need no display: no platform is given either.
    unset QT_QPA_PLATFORM
    check_version "$program" "$version"
    ;;
  help)
    unset QT_QPA_PLATFORM
    run_program "$program" --help
    [ "$status" -eq 0 ] || fail "--help ended with status $status"
    for part in "Usage: $program [options]" "-h, --help" "-v, --version" "yield to maturity"; do
      grep -qF -- "$part" <<<"$out" || fail "--help does not show '$part':"$'\n'"$out"
    done
    [ -z "$err" ] || fail "--help wrote to standard error: $err"
    ;;
  unknown-option)
    # A window would keep the program running until the timeout ends it.
    run_program "$program" --frobnicate
    [ "$status" -eq 2 ] || fail "--frobnicate ended with status $status, not 2"
    [ -z "$out" ] || fail "--frobnicate printed on standard output: $out"
    expected="quillet: Unknown option 'frobnicate'.
Try 'quillet --help' for the options it accepts."
    [ "$err" = "$expected" ] || fail "--frobnicate wrote '$err'"
    ;;
  no-arguments)
    check_window_starts "$program"
    ;;
  *)
    fail "no case '$3'"
    ;;
esac
