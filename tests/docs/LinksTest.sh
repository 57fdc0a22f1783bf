#!/usr/bin/env bash
# The README and the guide's pages in docs/ link to one another and show
# pictures by relative paths: every such link names a file of the project
# and, after a '#', a heading of that page (as GitHub names its anchors:
# lowercased, punctuation dropped, spaces as '-').
#   LinksTest.sh PROJECT_ROOT
set -euo pipefail
cd "$1"
failures=0

anchors() {
  sed -n 's/^#\{1,6\} \(.*\)$/\1/p' "$1" |
    tr '[:upper:]' '[:lower:]' | sed -E 's/[^a-z0-9 _-]//g; s/ /-/g'
}

for page in README.md docs/*.md; do
  dir=$(dirname "$page")
  while IFS= read -r link; do
    target=${link%%#*}
    anchor=
    [ "$target" = "$link" ] || anchor=${link#*#}
    file=$page
    [ -z "$target" ] || file=$dir/$target
    if [ ! -e "$file" ]; then
      echo "$page: the link '$link' names no file ($file)"
      failures=$((failures + 1))
    elif [ -n "$anchor" ] && ! anchors "$file" | grep -qxF -- "$anchor"; then
      echo "$page: the link '$link' names no heading of $file"
      failures=$((failures + 1))
    fi
  done < <(grep -oE '\]\([^)]+\)' "$page" | sed -E 's/^\]\(|\)$//g' | grep -vE '^[a-z]+:')
done
[ "$failures" -eq 0 ]
