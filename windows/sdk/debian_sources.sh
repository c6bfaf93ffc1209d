#!/usr/bin/env bash
# Downloads and unpacks Debian source packages into a folder, adding a deb-src entry first when
# the machine has none. The entry copies the machine's own Debian sources (same addresses, suites
# and components) with "Types: deb-src", in a file of its own.
#   debian_sources.sh DOWNLOAD_DIR PACKAGE...
# Prints nothing on success; each package ends up unpacked as DOWNLOAD_DIR/<package>-<version>.
set -euo pipefail
download_dir="${1:?download folder}"
shift

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
entry=/etc/apt/sources.list.d/relavo-deb-src.sources

has_deb_src() {
  grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/ 2>/dev/null
}

if ! has_deb_src; then
  tmp=$(mktemp)
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    # deb822: every stanza that offers binary packages gets a source twin.
    sed -n '/^Types:/s/^Types:.*/Types: deb-src/p; /^\(URIs\|Suites\|Components\|Signed-By\):/p; /^$/p' \
      /etc/apt/sources.list.d/debian.sources >"$tmp"
  elif [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb \(.*\)$/deb-src \1/p' /etc/apt/sources.list >"$tmp"
    entry=/etc/apt/sources.list.d/relavo-deb-src.list
  fi
  [ -s "$tmp" ] || { echo "No Debian sources found to derive a deb-src entry from." >&2; exit 1; }
  $SUDO install -m 0644 "$tmp" "$entry"
  rm -f "$tmp"
  $SUDO apt-get update -qq
fi

command -v dpkg-source >/dev/null || { $SUDO apt-get install -y -qq --no-install-recommends dpkg-dev; }

mkdir -p "$download_dir"
cd "$download_dir"
for package in "$@"; do
  version=$(apt-cache showsrc "$package" | sed -n 's/^Version: //p' | sort -V | tail -1)
  [ -n "$version" ] || { echo "No source package $package" >&2; exit 1; }
  upstream=${version#*:}
  upstream=${upstream%-*}
  target="$package-$upstream"
  [ -d "$target" ] && continue
  apt-get source --download-only -qq "$package=$version" >/dev/null
  dsc=$(ls "${package}_${version#*:}.dsc")
  rm -rf "$target.partial"
  dpkg-source --no-check -x "$dsc" "$target.partial" >/dev/null
  mv "$target.partial" "$target"
done
