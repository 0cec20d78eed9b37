#!/bin/bash
# Installs the build into a scratch folder with `cmake --install` and checks
# what a desktop reads from it: the desktop entry and the AppStream data pass
# their validators, the entry's icon exists in every size folder with a
# picture of that size, the release notes name this version, and the README
# finds its pictures.
# Usage: tests/install-test.sh BUILD_FOLDER VERSION
set -euo pipefail
build=$1
version=$2
id=org.orvanta.Orvanta

root=$(mktemp -d "${TMPDIR:-/tmp}/orvanta-install.XXXXXX")
trap 'rm -rf "$root"' EXIT
cmake --install "$build" --prefix "$root/usr" >/dev/null
share=$root/usr/share

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

[ "$("$root/usr/bin/orvanta" --version)" = "orvanta $version" ] || fail "the installed binary's --version"

desktop=$share/applications/$id.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate $desktop"
key() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(key Icon)" = "$id" ] || fail "Icon= is not $id"
[ "$(key Exec)" = orvanta ] || fail "Exec= is not orvanta"
[ "$(key X-Orvanta-Version)" = "$version" ] || fail "the desktop entry's version"

metainfo=$share/metainfo/$id.metainfo.xml
appstreamcli validate --no-net "$metainfo" >/dev/null || {
    appstreamcli validate --no-net "$metainfo" >&2
    fail "appstreamcli validate $metainfo"
}
newest=$(grep -o '<release version="[^"]*"' "$metainfo" | head -n 1)
[ "$newest" = "<release version=\"$version\"" ] || fail "the newest release in the AppStream data is not $version: $newest"

[ -f "$share/icons/hicolor/scalable/apps/$id.svg" ] || fail "no scalable icon"
pngs=0
for png in "$share"/icons/hicolor/*x*/apps/"$id".png; do
    folder=$(basename "$(dirname "$(dirname "$png")")")
    # Width and height are the big-endian words at bytes 16 and 20 of a PNG.
    size=$(od -An -tu1 -j16 -N8 "$png" | awk '{ printf "%dx%d", $3 * 256 + $4, $7 * 256 + $8 }')
    [ "$size" = "$folder" ] || fail "$png is $size"
    pngs=$((pngs + 1))
done
[ "$pngs" -gt 0 ] || fail "no PNG icons"

doc=$share/doc/orvanta
for file in README.md LICENSE CHANGELOG.md; do
    [ -f "$doc/$file" ] || fail "no $file in $doc"
done
for picture in $(grep -o '!\[[^]]*\]([^)]*)' "$doc/README.md" | sed 's/.*(\(.*\))/\1/'); do
    [ -f "$doc/$picture" ] || fail "the README's picture $picture is not installed"
done

[ "$failures" -eq 0 ] && echo "install checks passed"
exit "$failures"
