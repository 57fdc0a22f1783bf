#!/usr/bin/env bash
# The program's command line, one case a run, as a user types it:
#   CommandLineTest.sh PROGRAM VERSION CASE
# CASE: version, help, unknown-option and the other wrong command lines
# (status 2, the message, no window, also without a display), no-arguments
# (the window opens as it always has) or toolkit-options (Qt's own options
# start the window, not a message) or no-display (without a display, one
# line says so, status 1).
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
    # A window would keep the program running until the timeout ends it;
    # without a display, it would not even start. Each line: the platform
    # (none: no display at all), the arguments, what is wrong.
    while IFS='|' read -r platform arguments fault; do
      if [ -n "$platform" ]; then export QT_QPA_PLATFORM=$platform; else unset QT_QPA_PLATFORM; fi
      read -ra words <<<"$arguments"
      run_program "$program" "${words[@]}"
      [ "$status" -eq 2 ] || fail "$arguments ended with status $status, not 2: $err"
      [ -z "$out" ] || fail "$arguments printed on standard output: $out"
      expected="quillet: $fault
Try 'quillet --help' for the options it accepts."
      [ "$err" = "$expected" ] || fail "$arguments wrote '$err'"
    done <<'EOF'
offscreen|--frobnicate|Unknown option 'frobnicate'.
|--frobnicate|Unknown option 'frobnicate'.
|-xz|Unknown options: x, z.
|--version=2|Unexpected value after '--version'.
|bond.csv other.csv|Unexpected argument 'other.csv'.
|-style fusion --frobnicate|Unknown option 'frobnicate'.
|-platform offscreen --frobnicate|Unknown option 'frobnicate'.
EOF
    ;;
  toolkit-options)
    # Taken by the application object before the command line is read.
    check_window_starts "$program" -reverse -style=fusion -qwindowtitle Bond
    unset QT_QPA_PLATFORM
    check_window_starts "$program" -platform offscreen
    ;;
  no-display)
    # No display named, and one named that does not answer.
    unset QT_QPA_PLATFORM
    for display in "" :4711; do
      if [ -n "$display" ]; then export DISPLAY=$display; else unset DISPLAY; fi
      for arguments in "" bond.csv; do
        run_program "$program" $arguments
        [ "$status" -eq 1 ] || fail "DISPLAY='$display' $arguments: status $status, not 1: $err"
        [ -z "$out" ] || fail "DISPLAY='$display' $arguments printed on standard output: $out"
        expected="quillet: No display could be opened. Name one in DISPLAY or WAYLAND_DISPLAY, or choose a window system with -platform."
        [ "$err" = "$expected" ] || fail "DISPLAY='$display' $arguments wrote '$err'"
      done
    done
    ;;
  no-arguments)
    check_window_starts "$program"
    ;;
  *)
    fail "no case '$3'"
    ;;
esac
