#!/usr/bin/env bash
# The install rules, one step a run:
#   InstallTest.sh STEP BUILD_DIR PREFIX VERSION
# install puts the built tree under PREFIX (the other steps need it, CTest's
# fixture runs it first); files, desktop-entry, metainfo, manual-page and
# program check what it put there; remove takes PREFIX away again.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/ProgramChecks.sh"
step=$1 build=$2 prefix=$3 version=$4
id=org.quillet.Quillet

# The files that the list names and the files under PREFIX, one a line.
expected_files() { grep -v -E '^\s*(#|$)' "$here/installed-files.txt" | sort; }
present_files() { (cd "$prefix" && find . -type f -printf '%P\n' | sort); }

# A PNG's width and height, from its header.
png_size() {
  [ "$(head -c 8 "$1" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] || { echo "no PNG"; return; }
  od -An -tu4 --endian=big -j16 -N8 "$1" | awk '{ print $1 " x " $2 }'
}

# Runs a validator; it must pass and report nothing but hints.
validate() {
  status=0
  "$@" >"$work/report" 2>&1 || status=$?
  [ "$status" -eq 0 ] || fail "$* failed:"$'\n'"$(cat "$work/report")"
  ! grep -v -E ': hint:|^\s*$|Validation was successful' "$work/report" ||
    fail "$* reported more than hints"
}

case $step in
  install)
    rm -rf "$prefix"
    cmake --install "$build" --prefix "$prefix" >/dev/null
    ;;
  files)
    diff -u <(expected_files) <(present_files) || fail "the installed files differ from the list"
    [ -x "$prefix/bin/quillet" ] || fail "bin/quillet cannot be run"
    for size in 16 22 24 32 48 64 128 256; do
      png=$prefix/share/icons/hicolor/${size}x$size/apps/$id.png
      [ "$(png_size "$png")" = "$size x $size" ] || fail "the $size px icon is $(png_size "$png")"
    done
    ;;
  desktop-entry)
    entry=$prefix/share/applications/$id.desktop
    validate desktop-file-validate "$entry"
    for line in "Name=Quillet" "Exec=quillet %f" "Icon=$id" "Type=Application" "MimeType=text/csv;"; do
      grep -qxF "$line" "$entry" || fail "the desktop entry has no line '$line'"
    done
    categories=$(sed -n 's/^Categories=//p' "$entry")
    for category in Office Finance Calculator; do
      grep -qE "(^|;)$category;" <<<"$categories" || fail "the desktop entry is not in $category"
    done
    grep -qE '^GenericName=.+' "$entry" && grep -qE '^Comment=.+' "$entry" ||
      fail "the desktop entry lacks a generic name or a comment"
    ;;
  metainfo)
    metainfo=$prefix/share/metainfo/$id.metainfo.xml
    validate appstreamcli validate --no-net "$metainfo"
    for part in "<id>$id</id>" "<launchable type=\"desktop-id\">$id.desktop</launchable>" \
        "<release version=\"$version\"" "<content_rating" "<binary>quillet</binary>"; do
      grep -qF "$part" "$metainfo" || fail "the metainfo has no '$part'"
    done
    # Every picture of the README and of the guide's pages in docs/ (whose
    # paths are relative to docs/), under the same name.
    top=$here/../..
    pictures=$( { grep -ohE '\]\(docs/[^)]+\.png\)' "$top/README.md"
                  grep -ohE '\]\([^)/:]+\.png\)' "$top"/docs/*.md | sed -E 's#^\]\(#](docs/#'
                } | sed -E 's/^\]\(|\)$//g' | sort -u)
    [ -n "$pictures" ] || fail "no pictures found in the README and the guide"
    for picture in $pictures; do
      grep -qF "/$picture</image>" "$metainfo" || fail "the metainfo does not show $picture"
    done
    ;;
  manual-page)
    page=$prefix/share/man/man1/quillet.1
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >"$work/page")
    [ -z "$warnings" ] || fail "man warns about the page: $warnings"
    grep -qF "Quillet $version" "$work/page" || fail "the page does not name Quillet $version"
    for option in "--help" "--version"; do
      grep -qF -- "$option" "$work/page" || fail "the page does not describe $option"
    done
    # Every option that the page describes (its lines under OPTIONS) is one
    # that the program answers, without a display: those that print, with
    # status 0; those that need a value or files, alone, with the message
    # of what they need (status 2), never as an unknown option.
    options=$(sed -n '/^OPTIONS/,/^[A-Z]/{/^       -/{s/,/ /g;p}}' "$work/page")
    unset QT_QPA_PLATFORM
    for option in $options; do
      [[ $option == -* ]] || continue  # the name of a value
      run_program "$prefix/bin/quillet" "$option"
      if [ "$status" -eq 2 ]; then
        ! grep -q "Unknown option" <<<"$err" || fail "the page describes $option, which the program does not know"
      else
        [ "$status" -eq 0 ] || fail "the page describes $option, which ends with status $status: $err"
      fi
    done
    ;;
  program)
    check_version "$prefix/bin/quillet" "$version"
    check_window_starts "$prefix/bin/quillet"
    ;;
  remove)
    rm -rf "$prefix"
    ;;
  *)
    fail "no step '$step'"
    ;;
esac
