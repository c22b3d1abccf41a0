#!/usr/bin/env bash
# Builds the Debian package from a build tree into <package folder> and checks it as Debian does.
# Usage: check-package.sh <build folder> <package folder>
set -euo pipefail
build_dir=$1 package_dir=$2
here="$(cd "$(dirname "$0")" && pwd)"
app_id=app.sonovela.Sonovela

rm -rf "$package_dir"
mkdir -p "$package_dir"
cpack --config "$build_dir/CPackConfig.cmake" -B "$package_dir" > "$package_dir/cpack.log" \
    || { cat "$package_dir/cpack.log"; exit 1; }
debs=("$package_dir"/sonovela_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "expected one package, found: ${debs[*]}" >&2; exit 1; }
deb=${debs[0]}
echo "built $deb"
dpkg-deb --info "$deb"

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# Errors and warnings fail; the accepted ones are overridden in the package, each with its reason.
lintian --fail-on error,warning --info --show-overrides "$deb" || fail "lintian"

root="$package_dir/contents"
dpkg-deb --extract "$deb" "$root"
desktop_file="$root/usr/share/applications/$app_id.desktop"
metainfo="$root/usr/share/metainfo/$app_id.metainfo.xml"
desktop-file-validate "$desktop_file" || fail "desktop-file-validate"
appstreamcli validate --pedantic --no-net "$metainfo" || fail "appstreamcli validate"

# What the checkers cannot know: the pieces name one another and the package's version.
grep -qx "Icon=$app_id" "$desktop_file" || fail "the desktop entry's icon is not $app_id"
grep -q "<id>$app_id</id>" "$metainfo" || fail "the metainfo id is not $app_id"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" \
    || fail "the metainfo does not launch $app_id.desktop"
for icon in scalable/apps/$app_id.svg 48x48/apps/$app_id.png 128x128/apps/$app_id.png 256x256/apps/$app_id.png; do
    [ -s "$root/usr/share/icons/hicolor/$icon" ] || fail "no icon $icon"
done
# The app loads its multimedia module from beside its own folder, with the first session played.
module="usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/sonovela/libsonovela_multimedia.so"
[ -s "$root/$module" ] || fail "no multimedia module $module"
version="$(dpkg-deb --field "$deb" Version)"
newest_release="$(grep -o -m1 '<release version="[^"]*"' "$metainfo" | cut -d'"' -f2)"
[ "$newest_release" = "$version" ] || fail "the metainfo's newest release is $newest_release, the package is $version"
changelog_version="$(zcat "$root/usr/share/doc/sonovela/changelog.gz" | head -1 | sed -n 's/^sonovela (\([^)]*\)).*/\1/p')"
[ "$changelog_version" = "$version" ] || fail "the changelog's newest entry is $changelog_version, the package is $version"
# The libraries come from the binary, the rest from the run-time list.
depends="$(dpkg-deb --field "$deb" Depends)"
for needed in libqt6quick6 libqt6keychain1 qml6-module-qtquick-controls gstreamer1.0-plugins-good; do
    [[ ", $depends," == *", $needed "* || ", $depends," == *", $needed,"* ]] || fail "Depends lacks $needed: $depends"
done
if dpkg-deb --contents "$deb" | grep -q 'demo-server'; then
    fail "the demo server is in the app's package"
fi

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
echo "package checks passed"
