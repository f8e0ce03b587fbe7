#!/usr/bin/env bash
# Every user-visible text of the sources has a French translation: lupdate
# on a copy of the French file must find nothing new or unfinished.
set -eu
LUPDATE=$1 SOURCES=$2 TS=$3
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
cp "$TS" "$tmp/check.ts"
"$LUPDATE" -silent -no-obsolete "$SOURCES" -ts "$tmp/check.ts"
missing=$(grep -B3 'type="unfinished"' "$tmp/check.ts" | sed -n 's/.*<source>\(.*\)<\/source>.*/  \1/p')
if [ -n "$missing" ]; then
    echo "Texts without a French translation (add them to $TS):"
    echo "$missing"
    echo "0 passed, 1 failed"
    exit 1
fi
echo "1 passed, 0 failed"
