#!/usr/bin/env bash
# The program's command line, one case a run, as a user types it:
#   CommandLineTest.sh PROGRAM VERSION CASE
# CASE: version, help, unknown-option and the other wrong command lines
# (status 2, the message, no window, also without a display), no-arguments
# (the window opens as it always has) or toolkit-options (Qt's own options
# start the window, not a message), no-display (without a display, one
# line says so, status 1); results, immunise and tables-usage: the CSV
# tables of many schedule files (the files in tables/), without a display;
# output-faults: a full, closed or broken standard output (status 3);
# file-names: names as a shell passes them, formulas to a spreadsheet, not
# UTF-8, after "--";
# readme: the README's table command lines run as it shows them;
# worked-example: the guide's worked example of immunisation
# (docs/immunisation.md) prints what the page shows.
set -euo pipefail
. "$(dirname "$0")/ProgramChecks.sh"
program=$1 version=$2
# What a list of candidates named as a schedule file gets as its outcome.
list_reason="Cannot be read: It is a list of candidates (a liability, then schedule files), not a schedule file."

# Field FIELD (1-based) of the CSV line that begins with NAME, in $out; the
# checks read no field after a quoted one.
field() {
  awk -F, -v name="$1" -v k="$2" '$1 == name { print $k }' <<<"$out"
}

# Whether the numbers A and B lie within TOLERANCE of each other.
near() {
  awk -v a="$1" -v b="$2" -v t="$3" 'BEGIN { d = a - b; if (d < 0) d = -d; exit !(a != "" && d <= t) }'
}

# Whether $out has the line LINE, or a line that begins with it where LINE
# ends with a comma after a quoted cell.
has_line() {
  grep -qxF -- "$1" <<<"$out" && return 0
  [[ $1 == *'",' ]] && awk -v p="$1" 'index($0, p) == 1 { found = 1 } END { exit !found }' <<<"$out"
}

# Runs the program on the arguments and expects a wrong command line:
# status 2, nothing on standard output and, on standard error, FAULT with
# the hint to --help.
#   expect_usage_fault FAULT ARGUMENT...
expect_usage_fault() {
  local fault=$1
  shift
  run_program "$program" "$@"
  [ "$status" -eq 2 ] || fail "$* ended with status $status, not 2: $err"
  [ -z "$out" ] || fail "$* printed on standard output: $out"
  local expected="quillet: $fault
Try 'quillet --help' for the options it accepts."
  [ "$err" = "$expected" ] || fail "$* wrote '$err'"
}

# The market's columns after each table's own.
market_columns="Stand date,Accrued interest,Clean price,Current yield,Street-convention yield"

table_results() {
  # One line per file in the order given, whatever became of it. A
  # zero-coupon bond of 100 in 2 years priced at 5 %: y = 0.05, D = 2,
  # Square-M (2 - 5)^2 = 9, modified duration 2 / 1.05, convexity
  # 2 * 3 / 1.05^2, DV01 2 / 1.05 * price / 10000.
  run_program "$program" --results zero-2y.csv no-price.csv above-total.csv bad.csv missing.csv . zero-9y.csv
  [ "$status" -eq 1 ] || fail "--results with faulty files ended with status $status: $err"
  [ -z "$err" ] || fail "--results wrote to standard error: $err"
  [ "$(wc -l <<<"$out")" -eq 8 ] || fail "--results wrote other than 8 lines:"$'\n'"$out"
  [ "$(head -n 1 <<<"$out")" = "File,Outcome,Yield,D1,Square-M,H,Modified duration,Convexity,DV01,$market_columns,Yield to worst,Worst date" ] ||
    fail "--results' header: $out"
  near "$(field zero-2y.csv 3)" 0.05 1e-12 || fail "the yield of the 2-year zero: $out"
  near "$(field zero-2y.csv 4)" 2 1e-12 || fail "D1 of the 2-year zero: $out"
  near "$(field zero-2y.csv 5)" 9 1e-10 || fail "Square-M of the 2-year zero: $out"
  [ "$(field zero-2y.csv 6)" = 5 ] || fail "H of the 2-year zero: $out"
  near "$(field zero-2y.csv 7)" "$(awk 'BEGIN { printf "%.17g", 2 / 1.05 }')" 1e-12 || fail "modified duration: $out"
  near "$(field zero-2y.csv 8)" "$(awk 'BEGIN { printf "%.17g", 6 / 1.05 ^ 2 }')" 1e-10 || fail "convexity: $out"
  near "$(field zero-2y.csv 9)" "$(awk 'BEGIN { printf "%.17g", 2 / 1.05 * 100 / 1.05 ^ 2 / 10000 }')" 1e-12 ||
    fail "DV01: $out"
  near "$(field zero-9y.csv 4)" 9 1e-9 || fail "D1 of the 9-year zero: $out"
  while IFS= read -r line; do
    has_line "$line" || fail "--results has no line '$line':"$'\n'"$out"
  done <<'LINES'
no-price.csv,Incorrect Spot Price !,,,,,,,,2020-01-01,,,,,,
above-total.csv,"Error: The yield is negative: the price is above the total of the future payments, which the main window shows as ""Error"".",
bad.csv,"Cannot be read: Line 2, column 2: ""abc"" is not a number.",,,,,,,,,,,,,,
missing.csv,Cannot be read: The file does not exist.,,,,,,,,,,,,,,
.,"Cannot be read: It is a folder, not a file.",,,,,,,,,,,,,,
LINES

  # --list: the list's files, as if named.
  run_program "$program" --results zero-2y.csv zero-9y.csv
  direct=$out
  run_program "$program" --results --list list.csv
  [ "$status" -eq 0 ] && [ "$out" = "$direct" ] || fail "--results --list (status $status):"$'\n'"$out"

  # A list of candidates given as a schedule file: its line says what it is.
  run_program "$program" --results list.csv zero-2y.csv
  [ "$status" -eq 1 ] || fail "--results with a list ended with status $status: $err"
  has_line "list.csv,\"$list_reason\",,,,,,,,,,,,,," || fail "--results of a list:"$'\n'"$out"
  [ "$(field zero-2y.csv 2)" = ok ] || fail "--results after a list: $out"

  # Every file computed: status 0, in the order given. A horizon given
  # ticks M2 and is H; the stand date and the convention of the options
  # count for every file.
  run_program "$program" --results --horizon 2026-01-01 --year "365 days" --stand-date 2020-01-01 zero-9y.csv zero-2y.csv
  [ "$status" -eq 0 ] || fail "--results ended with status $status: $err"
  [ "$(sed -n 2p <<<"$out" | cut -d, -f1)" = zero-9y.csv ] || fail "the files are not in the order given: $out"
  near "$(field zero-2y.csv 4)" "$(awk 'BEGIN { printf "%.17g", 731 / 365 }')" 1e-12 || fail "D1 by 365 days: $out"
  near "$(field zero-2y.csv 6)" "$(awk 'BEGIN { printf "%.17g", 2192 / 365 }')" 1e-12 || fail "H by 365 days: $out"
  # A file without the M2 line, no horizon given: no Square-M, no H.
  run_program "$program" --results without-m2.csv
  [ "$status" -eq 0 ] || fail "--results without-m2.csv ended with status $status: $out"
  [ -z "$(field without-m2.csv 5)$(field without-m2.csv 6)" ] || fail "Square-M without M2: $out"

  # A table of bonds as a German spreadsheet saves it: each row a bond
  # named FILE:LINE, settled two business days after its trade (the TARGET
  # calendar closed on Good Friday and Easter Monday 2025), priced by its
  # quote; a wrong row on its own line. A table of which no row reads: each
  # row's reason, status 1.
  run_program "$program" --results bonds.csv unread-bonds.csv
  [ "$status" -eq 1 ] || fail "--results of tables ended with status $status: $err"
  [ "$(head -n 1 <<<"$out")" = "File,Name,Outcome,Yield,D1,Square-M,H,Modified duration,Convexity,DV01,$market_columns,Yield to worst,Worst date" ] ||
    fail "--results' header with named bonds: $out"
  [ "$(field bonds.csv:2 11)" = 2025-06-17 ] || fail "the corporate's settlement: $out"
  near "$(field bonds.csv:2 12)" 1.47222222222223 1e-12 || fail "the corporate's accrued interest: $out"
  [ "$(field bonds.csv:2 13)" = 98.75 ] || fail "the corporate's clean price: $out"
  near "$(field bonds.csv:2 15)" 0.0525479929091 1e-12 || fail "the corporate's street-convention yield: $out"
  [ "$(field bonds.csv:3 11)" = 2025-04-23 ] || fail "the settlement over Easter: $out"
  while IFS= read -r line; do
    has_line "$line" || fail "--results has no line '$line':"$'\n'"$out"
  done <<'LINES'
bonds.csv:4,Wrong,"Cannot be read: line 4: Accrual: ""30/365"" is no accrual basis (Actual/Actual (ICMA), 30/360, 30E/360, Actual/365 (Fixed), Actual/360).",,,,,,,,,,,,,,
unread-bonds.csv:2,,"Cannot be read: line 2: Settlement days: Settlement days must be a whole number from 0 to 5, not ""9"".",,,,,,,,,,,,,,
unread-bonds.csv:3,,Cannot be read: line 3: The coupon terms need a maturity and a coupon rate.,,,,,,,,,,,,,,
LINES

  # The lines are written as they are done, so the header knows of the
  # Name column before the first line: a schedule file named before the
  # table has the column too, empty.
  run_program "$program" --results without-m2.csv bonds.csv
  [ "$(head -n 1 <<<"$out")" = "File,Name,Outcome,Yield,D1,Square-M,H,Modified duration,Convexity,DV01,$market_columns,Yield to worst,Worst date" ] ||
    fail "--results' header with a named table last: $out"
  [[ "$(sed -n 2p <<<"$out")" == without-m2.csv,,ok,* ]] || fail "the schedule file's line before a named table: $out"

  # A callable bond as a table's row (its calls in one cell) and as a
  # schedule file with Call lines: the same yield to worst on the same
  # date, to the last digit, QuantLib's 0.0471066691195 to the first call;
  # --immunise takes both to that call. A call after the maturity is its
  # row's fault.
  for option in --results "--immunise --liability 1000 --stand-date 2025-06-17 --horizon 2029-06-17"; do
    # shellcheck disable=SC2086
    run_program "$program" $option callable-bonds.csv callable.csv
    [ "$status" -eq 1 ] || fail "$option of the callable bond ended with status $status: $err"
    worst=$(awk -F, '$1 == "callable.csv" { print $(NF - 1) "," $NF }' <<<"$out")
    near "${worst%,*}" 0.0471066691195 1e-12 || fail "$option: the schedule file's yield to worst: $out"
    [ "${worst#*,}" = 2028-03-01 ] || fail "$option: the schedule file's worst date: $out"
    [ "$(awk -F, '$1 == "callable-bonds.csv:2" { print $(NF - 1) "," $NF }' <<<"$out")" = "$worst" ] ||
      fail "$option: the table's yield to worst is not the schedule file's: $out"
    has_line "callable-bonds.csv:3,Wrong call,Cannot be read: line 3: Calls: 2036-03-01 100: A call date must be before the maturity.,,,,,,,,,,,,,," ||
      fail "$option: the wrong call: $out"
  done
  [ "$(field callable-bonds.csv:2 3)" = "ok (to call 2028-03-01)" ] || fail "--immunise of the table's row: $out"
  [ "$(field callable.csv 3)" = "ok (to call 2028-03-01)" ] || fail "--immunise of the schedule file: $out"
}

table_immunise() {
  # Two zero-coupon bonds at 2 and 9 years around a horizon of 5, both at
  # 5 %: 4/7 of the value in the short one, the liability's present value
  # 1000 / 1.05^5 to invest, a duration of 5, Square-M 4/7 9 + 3/7 16.
  run_program "$program" --immunise --liability 1000 zero-2y.csv zero-9y.csv
  [ "$status" -eq 0 ] || fail "--immunise ended with status $status: $err"
  [ "$(head -n 1 <<<"$out")" = "File,Outcome,Price,Yield,D1,Square-M,Weight,Value,Units,$market_columns,Yield to worst,Worst date" ] || fail "header: $out"
  near "$(field zero-2y.csv 7)" "$(awk 'BEGIN { printf "%.17g", 4 / 7 }')" 1e-9 || fail "the short bond's weight: $out"
  near "$(field zero-9y.csv 7)" "$(awk 'BEGIN { printf "%.17g", 3 / 7 }')" 1e-9 || fail "the long bond's weight: $out"
  near "$(field Duration 2)" 5 1e-9 || fail "the duration: $out"
  near "$(field Square-M 2)" 12 1e-9 || fail "the Square-M: $out"
  near "$(field Yield 2)" 0.05 1e-12 || fail "the yield: $out"
  near "$(field 'Sum to invest' 2)" "$(awk 'BEGIN { printf "%.17g", 1000 / 1.05 ^ 5 }')" 1e-9 || fail "the sum: $out"
  value=$(field zero-2y.csv 8) units=$(field zero-2y.csv 9) price=$(field zero-2y.csv 3)
  near "$units" "$(awk -v v="$value" -v p="$price" 'BEGIN { printf "%.17g", v / p }')" 1e-9 || fail "units: $out"
  for line in "Stand date,2020-01-01" "Horizon,2025-01-01" "Year,12 months" "H,5" "Liability,1000"; do
    has_line "$line" || fail "--immunise has no line '$line': $out"
  done

  # The scenarios: after the table, each shift a with no twist, then each
  # twist b with no shift; the value at the horizon in closed form,
  # 1000 (4/7 e^(3a + 6b) + 3/7 e^(-4a - 36b)), the flows at 2 and 9 years.
  run_program "$program" --immunise --liability 1000 --scenarios zero-2y.csv zero-9y.csv
  [ "$status" -eq 0 ] || fail "--scenarios ended with status $status: $err"
  scenarios=$(awk 'on { print } /^$/ { gap = 1; next } gap && $0 == "Parallel shift,Twist,Value at horizon,Surplus" { on = 1 }' <<<"$out")
  [ "$(cut -d, -f1,2 <<<"$scenarios" | tr '\n' ' ')" = \
    "-300,0 -200,0 -100,0 -50,0 0,0 50,0 100,0 200,0 300,0 0,-100 0,-50 0,-20 0,-10 0,10 0,20 0,50 0,100 " ] ||
    fail "the scenarios' shifts and twists: $out"
  awk -F, '{ a = $1 / 10000; b = $2 / 10000; v = 1000 * (4 / 7 * exp(3 * a + 6 * b) + 3 / 7 * exp(-4 * a - 36 * b))
             d = $3 - v; e = $4 - (v - 1000); if (d < 0) d = -d; if (e < 0) e = -e
             if (d > 1e-9 || e > 1e-9) { print "scenario " $0 " is not " v; bad = 1 } } END { exit bad }' <<<"$scenarios" ||
    fail "the scenarios' values: $out"
  # Without a holding the Portfolio line says why, and no scenario follows.
  run_program "$program" --immunise --liability 1000 --scenarios --horizon 2021-01-01 zero-9y.csv zero-2y.csv
  [ "$status" -eq 1 ] || fail "--scenarios without a holding ended with status $status"
  [ "$(tail -n 1 <<<"$out")" = "Portfolio,No holding has duration 1: every candidate's duration is above it; the nearest is zero-2y.csv (D = 2)." ] ||
    fail "--scenarios without a holding: $out"

  # A list of candidates with --list: its files after those named, its
  # liability where --liability is not given, --liability over it; the
  # files named from the list's folder.
  run_program "$program" --immunise --liability 1000 zero-2y.csv zero-9y.csv
  direct=$out
  run_program "$program" --immunise --list list.csv
  [ "$status" -eq 0 ] || fail "--immunise --list ended with status $status: $err"
  [ "$out" = "$direct" ] || fail "--immunise --list is not the files with the list's liability:"$'\n'"$out"
  run_program "$program" --immunise --liability 2000 --list list.csv
  has_line "Liability,2000" || fail "--liability does not win over the list's: $out"
  mkdir -p "$work/lists"
  cp zero-2y.csv zero-9y.csv "$work/lists/"
  printf 'Liability,1000\nzero-9y.csv\n' >"$work/lists/candidates.csv"
  run_program "$program" --immunise --list "$work/lists/candidates.csv" zero-2y.csv
  [ "$status" -eq 0 ] || fail "--list in another folder ended with status $status: $err"
  [ "$(sed -n 2,3p <<<"$out" | cut -d, -f1 | tr '\n' ' ')" = "zero-2y.csv $work/lists/zero-9y.csv " ] ||
    fail "the list's files are not after those named, from its folder: $out"
  printf 'Liability,abc\nzero-9y.csv\n' >"$work/lists/bad.csv"
  expect_usage_fault "The list's liability must be a positive number, not 'abc'." --immunise --list "$work/lists/bad.csv"
  run_program "$program" --immunise --liability 1000 --list "$work/lists/bad.csv"
  has_line "Liability,1000" || fail "--liability does not stand in for the list's bad one (status $status): $err"

  # Another stand date, a warning, a file that cannot be read: listed with
  # their reason, taking no part; status 1.
  run_program "$program" --immunise --liability 1000 zero-2y.csv other-stand.csv no-price.csv missing.csv zero-9y.csv
  [ "$status" -eq 1 ] || fail "--immunise with faulty files ended with status $status"
  while IFS= read -r line; do
    has_line "$line" || fail "--immunise has no line '$line': $out"
  done <<'LINES'
other-stand.csv,"The file's stand date 2021-01-01 is not the stand date in force, 2020-01-01.",,,,,,,,,,,,,,
no-price.csv,Incorrect Spot Price !,,,,,,,,2020-01-01,,,,,,
missing.csv,Cannot be read: The file does not exist.,,,,,,,,,,,,,,
LINES
  near "$(field Duration 2)" 5 1e-9 || fail "the duration with faulty files: $out"

  # A list of candidates among the files: refused, and not the first file
  # that sets the valuation.
  run_program "$program" --immunise --liability 1000 list.csv zero-2y.csv zero-9y.csv
  [ "$status" -eq 1 ] || fail "--immunise with a list ended with status $status"
  has_line "list.csv,\"$list_reason\",,,,,,,,,,,,,," || fail "--immunise of a list: $out"
  near "$(field Duration 2)" 5 1e-9 || fail "the duration after a list: $out"

  # Both durations above the horizon: no holding, the nearest named.
  run_program "$program" --immunise --liability 1000 --horizon 2021-01-01 zero-9y.csv zero-2y.csv
  [ "$status" -eq 1 ] || fail "--immunise without a holding ended with status $status"
  has_line "Portfolio,No holding has duration 1: every candidate's duration is above it; the nearest is zero-2y.csv (D = 2)." ||
    fail "no holding: $out"
  ! grep -q "^Sum to invest" <<<"$out" || fail "a sum to invest without a holding: $out"
}

table_tables_usage() {
  # Each line: the arguments, what is wrong (status 2, nothing on
  # standard output).
  while IFS='|' read -r arguments fault; do
    eval "words=($arguments)"
    expect_usage_fault "$fault" "${words[@]}"
  done <<'LINES'
--immunise zero-2y.csv|--immunise needs --liability AMOUNT.
--immunise --liability -5 zero-2y.csv|The liability must be a positive number, not '-5'.
--immunise --liability 0 zero-2y.csv|The liability must be a positive number, not '0'.
--immunise --liability 1,5 zero-2y.csv|The liability must be a positive number with a point as the decimal mark, whatever the language, and no grouping, not '1,5'.
--immunise --liability inf zero-2y.csv|The liability must be a positive number, not 'inf'.
--immunise --liability 1e400 zero-2y.csv|The liability '1e400' lies beyond the range of numbers that Quillet computes with (about 2.2e-308 to 1.8e308).
--immunise --liability 1e-400 zero-2y.csv|The liability '1e-400' lies beyond the range of numbers that Quillet computes with (about 2.2e-308 to 1.8e308).
--immunise --liability 4.9e-324 zero-2y.csv|The liability '4.9e-324' lies beyond the range of numbers that Quillet computes with (about 2.2e-308 to 1.8e308).
--immunise --liability abc zero-2y.csv|The liability must be a positive number, not 'abc'.
--immunise --liability 0e5 zero-2y.csv|The liability must be a positive number, not '0e5'.
--results --liability 5 zero-2y.csv|--liability is given with --immunise only.
--results --immunise --liability 5 zero-2y.csv|--results and --immunise cannot be given together.
--results --stand-date 2020-13-01 zero-2y.csv|--stand-date needs a date as YYYY-MM-DD, not '2020-13-01'.
--results --horizon 1.1.2020 zero-2y.csv|--horizon needs a date as YYYY-MM-DD, not '1.1.2020'.
--results --year "360 days" zero-2y.csv|--year takes "12 months" or "365 days", not '360 days'.
--results|--results needs at least one schedule file.
--horizon 2020-01-01 zero-2y.csv|--horizon is given with --results or --immunise only.
--scenarios zero-2y.csv|--scenarios is given with --immunise only: they are the holding's.
--list list.csv|--list is given with --results or --immunise only.
--results --list missing.csv|The list 'missing.csv' cannot be read: The file does not exist.
--immunise --list zero-2y.csv|The list 'zero-2y.csv' cannot be read: Line 1: a list of candidates begins with its liability, such as "Liability,100".
--immunise --list .|The list '.' cannot be read: It is a folder, not a file.
--results --scenarios zero-2y.csv|--scenarios is given with --immunise only: they are the holding's.
--results --stand-date 0001-01-01 zero-2y.csv|--stand-date '0001-01-01' is outside the dates that it can take, 0100-01-01 to 9999-12-31.
--immunise --liability 5 --liability 6 zero-2y.csv|--liability is given more than once.
--results --list list.csv --list list.csv zero-2y.csv|--list is given more than once.
--results zero-2y.csv -display :99 zero-9y.csv|Unknown option 'display'.
--results -reverse zero-2y.csv|Unknown option 'reverse'.
LINES
}

# Standard output that cannot take what is written: a full disk, closed,
# a pipe whose reader has gone (SIGPIPE ignored). The system's reason on
# standard error, status 3, whatever the command line writes.
table_output_faults() {
  # A pipe that no one reads any more.
  mkfifo "$work/pipe"
  exec {reader}<>"$work/pipe" {writer}>"$work/pipe"
  exec {reader}<&-
  while IFS='|' read -r arguments what; do
    read -ra words <<<"$arguments"
    for sink in full closed pipe; do
      status=0
      case $sink in
        full)
          reason="No space left on device"
          "$program" "${words[@]}" >/dev/full 2>"$work/err" || status=$?
          ;;
        closed)
          reason="Bad file descriptor"
          "$program" "${words[@]}" >&- 2>"$work/err" || status=$?
          ;;
        pipe)
          reason="Broken pipe"
          (trap '' PIPE && exec "$program" "${words[@]}" >&"$writer" 2>"$work/err") || status=$?
          ;;
      esac
      [ "$status" -eq 3 ] || fail "$arguments into a $sink output ended with status $status: $(cat "$work/err")"
      [ "$(cat "$work/err")" = "quillet: cannot write $what: $reason." ] ||
        fail "$arguments into a $sink output wrote '$(cat "$work/err")'"
    done
  done <<'LINES'
--results zero-2y.csv zero-9y.csv missing.csv|the table
--immunise --liability 1000 zero-2y.csv zero-9y.csv|the table
--help|the help
--version|the version
LINES
  exec {writer}>&-
  # A file that can grow no further than 1 KiB: the table is cut in the
  # middle of a line, which is a failure too.
  status=0
  (ulimit -f 1 && trap '' XFSZ && exec "$program" --results $(printf 'zero-2y.csv %.0s' {1..40})) \
    >"$work/cut.csv" 2>"$work/err" || status=$?
  [ "$status" -eq 3 ] || fail "a table cut at 1 KiB ended with status $status: $(cat "$work/err")"
  [ "$(cat "$work/err")" = "quillet: cannot write the table: File too large." ] || fail "a cut table: $(cat "$work/err")"
  # A wrong command line writes nothing there: its status stays 2.
  status=0
  "$program" --results >/dev/full 2>/dev/null || status=$?
  [ "$status" -eq 2 ] || fail "a wrong command line into a full output ended with status $status"
}

# Names that a spreadsheet would take for formulas, a name that is not
# UTF-8, names that look like options after "--", a file's cell with an
# ESC byte: each file read by the bytes that name it, each name and outcome
# written as text, printable.
table_file_names() {
  cd "$work"
  for name in '=1+2.csv' '@SUM(1).csv' '+SUM(1,2).csv' $'lat\xe9.csv' -reverse; do
    cp "$OLDPWD/zero-2y.csv" "./$name"
  done
  printf 'Price,90\nDate,Payment\n2030-01-01,ab\033[31m\n' >escape.csv
  run_program "$program" --results -- '=1+2.csv' '@SUM(1).csv' '+SUM(1,2).csv' $'lat\xe9.csv' -reverse escape.csv
  [ "$status" -eq 1 ] || fail "--results of odd names ended with status $status: $err"
  for name in "'=1+2.csv" "'@SUM(1).csv" "\"'+SUM(1,2).csv\"" 'lat\xE9.csv' "'-reverse"; do
    grep -qF -- "$name,ok,0.05,2,9,5," <<<"$out" || fail "--results has no line for $name:"$'\n'"$out"
  done
  has_line 'escape.csv,"Cannot be read: Line 3, column 2: ""ab\x1B[31m"" is not a number.",,,,,,,,,,,,,,' ||
    fail "the ESC byte reached the table:"$'\n'"$out"
  ! grep -q $'\033' <<<"$out" || fail "a control character reached standard output"
  # A list names its files by the same bytes.
  mkdir -p listed
  cp "$OLDPWD/zero-2y.csv" $'listed/lat\xe9.csv'
  printf 'Liability,100\nlat\xe9.csv\n' >listed/list.csv
  run_program "$program" --results --list listed/list.csv
  [ "$status" -eq 0 ] || fail "--results of a list's odd name ended with status $status: $out"
  grep -qF -- 'listed/lat\xE9.csv,ok,0.05,2,9,5,' <<<"$out" || fail "--list lost the name's bytes:"$'\n'"$out"
  cd "$OLDPWD"
}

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
      expect_usage_fault "$fault" "${words[@]}"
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
  readme)
    # The README's command lines that write a table, run from the project's
    # root as it shows them (without their comments): each ends with
    # status 0 and writes a table.
    unset QT_QPA_PLATFORM
    cd "$(dirname "$0")/../.."
    block=$(awk '/^## The command line/ { part = 1; next } part && /^## / { exit }
                 part && /^```sh/ { inside = 1; next } inside && /^```/ { inside = 0; next } inside' README.md)
    commands=0
    while IFS= read -r command; do
      commands=$((commands + 1))
      status=0
      actual=$(eval "\"\$program\" ${command#quillet }" 2>"$work/err") || status=$?
      [ "$status" -eq 0 ] || fail "'$command' ended with status $status: $(cat "$work/err")"$'\n'"$actual"
      # (a table of bonds with names has its Name column after File)
      [[ $actual == File,Outcome,* || $actual == File,Name,Outcome,* ]] || fail "'$command' wrote no table: $actual"
    done < <(grep -E '^quillet --(results|immunise) ' <<<"$block" | sed 's/ *#.*$//')
    [ "$commands" -ge 3 ] || fail "$commands table command lines in the README's command line section"
    ;;
  worked-example)
    # The guide's worked example: each "$ quillet ..." line of its console
    # blocks (from the worked example on: its scenarios too), run from the
    # project's root as the page shows it, prints the lines under it and
    # ends with status 0.
    unset QT_QPA_PLATFORM
    cd "$(dirname "$0")/../.."
    page=docs/immunisation.md
    block=$(awk '/^## A worked example/ { part = 1 } part && /^```console/ { inside = 1; next }
                 inside && /^```/ { inside = 0; next } inside' "$page")
    [ -n "$block" ] || fail "no console block in the worked example of $page"
    commands=0
    while IFS= read -r command; do
      commands=$((commands + 1))
      expected=$(awk -v c="$command" '$0 == c { on = 1; next } on && /^\$ / { exit } on' <<<"$block")
      status=0
      # The line's words and file patterns as a shell expands them, the
      # program in place of "quillet".
      actual=$(eval "\"\$program\" ${command#\$ quillet }" 2>"$work/err") || status=$?
      [ "$status" -eq 0 ] || fail "'$command' ended with status $status: $(cat "$work/err")"$'\n'"$actual"
      [ "$actual" = "$expected" ] || fail "'$command' printed other lines than $page:"$'\n'"$actual"
    done < <(grep '^\$ quillet ' <<<"$block")
    [ "$commands" -gt 0 ] || fail "no command line in the worked example of $page"
    ;;
  results | immunise | tables-usage | output-faults | file-names)
    # No display at all; the files are read, never written.
    unset QT_QPA_PLATFORM
    cd "$(dirname "$0")/tables"
    before=$(md5sum ./*.csv)
    "table_${3//-/_}"
    [ "$(md5sum ./*.csv)" = "$before" ] || fail "a schedule file has changed"
    ;;
  *)
    fail "no case '$3'"
    ;;
esac
