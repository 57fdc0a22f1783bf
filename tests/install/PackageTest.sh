#!/usr/bin/env bash
# The Debian package of the built tree, one step a run; nothing is
# installed on the machine:
#   PackageTest.sh STEP BUILD_DIR DIR VERSION
# build makes DIR/quillet_VERSION_ARCH.deb with CPack (the other steps need
# it, CTest's fixture runs it first); contents checks its files and control
# fields, lintian its policy, program the program unpacked from it with
# dpkg-deb; remove takes DIR away again.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/ProgramChecks.sh"
step=$1 build=$2 dir=$3 version=$4
deb=$dir/quillet_${version}_$(dpkg --print-architecture).deb

# The files of the install list under /usr, the manual page and changelog
# compressed as Debian keeps them.
expected_files() {
  grep -v -E '^\s*(#|$)' "$here/installed-files.txt" |
    sed -E -e 's|^|usr/|' -e 's|(/man/man1/.*\.1)$|\1.gz|' -e 's|(/changelog)$|\1.gz|' | sort
}
packaged_files() { dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./||' | sort; }
field() { dpkg-deb -f "$deb" "$1"; }

case $step in
  build)
    rm -rf "$dir"
    (cd "$build" && cpack -G DEB -B "$dir") >"$work/log" 2>&1 || fail "cpack failed:"$'\n'"$(cat "$work/log")"
    [ -f "$deb" ] || fail "cpack made no $deb:"$'\n'"$(cat "$work/log")"
    ;;
  contents)
    diff -u <(expected_files) <(packaged_files) || fail "the package's files differ from the list"
    owners=$(dpkg-deb --fsys-tarfile "$deb" | tar -tv | awk '{ print $2 }' | sort -u)
    [ "$owners" = root/root ] || fail "the package's files belong to $owners"
    [ "$(field Package)" = quillet ] || fail "the package is named $(field Package)"
    [ "$(field Version)" = "$version" ] || fail "the package's version is $(field Version)"
    [ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "built for $(field Architecture)"
    grep -qE '^[^<]+ <[^@ ]+@[^> ]+>$' <<<"$(field Maintainer)" || fail "maintainer '$(field Maintainer)'"
    changelog=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/quillet/changelog.gz | zcat | head -1)
    [[ "$changelog" == "quillet ($version) "* ]] || fail "the changelog begins with '$changelog'"
    description=$(field Description)
    [ "$(wc -l <<<"$description")" -ge 3 ] || fail "the description is too short: $description"
    # The libraries that dpkg-shlibdeps finds in the program, with the least
    # versions it needs; none of the test suite's.
    depends=$(field Depends)
    for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libquantlib0v5; do
      grep -qE "(^|, )${library//+/\\+} \(>= [^)]+\)(,|$)" <<<"$depends" || fail "Depends lacks $library: $depends"
    done
    ! grep -qiE 'gtest|gmock|benchmark|-dev' <<<"$depends" || fail "Depends names test libraries: $depends"
    ;;
  lintian)
    status=0
    lintian --fail-on error --display-info "$deb" >"$work/report" 2>&1 || status=$?
    cat "$work/report"
    [ "$status" -eq 0 ] || fail "lintian found errors"
    ;;
  program)
    dpkg-deb -x "$deb" "$work/root"
    check_version "$work/root/usr/bin/quillet" "$version"
    check_window_starts "$work/root/usr/bin/quillet"
    ;;
  remove)
    rm -rf "$dir"
    ;;
  *)
    fail "no step '$step'"
    ;;
esac
