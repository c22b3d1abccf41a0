#!/usr/bin/env bash
# Installs the Debian packages of the given lists that are missing (needs root or sudo):
#   tools/ensure-dependencies.sh app        building and running the app and the demo server (./run)
#   tools/ensure-dependencies.sh app test   that and the tests, fuzzing, benchmarks (./test)
# With no list named it installs all of them.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
parts=("$@")
[ ${#parts[@]} -gt 0 ] || parts=(app test)
lists=()
for part in "${parts[@]}"; do
    case "$part" in
    app) lists+=("$here/debian-packages-runtime.txt" "$here/debian-packages.txt") ;;
    test) lists+=("$here/debian-packages-test.txt") ;;
    *) echo "usage: $0 app [test]" >&2; exit 2 ;;
    esac
done
mapfile -t wanted < <(grep -h -v -E '^\s*(#|$)' "${lists[@]}")
missing=()
for package in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing missing packages: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
