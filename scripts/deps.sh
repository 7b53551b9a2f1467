#!/usr/bin/env bash
# Installs the Debian packages the build needs, when any is missing. Quiet and quick when all are there.
#
# How the list is checked: it is installed with --no-install-recommends, so a fresh Debian 12 gets the
# list and what it depends on (Depends, Pre-Depends), nothing it only recommends. The list must therefore
# name every package a preset reads or links that no listed package depends on: libclang-rt-14-dev (the
# sanitizer and libFuzzer runtimes of the clang preset) is only recommended by clang's common files.
# `scripts/deps.sh --check`, run after building the presets (./test builds dev and clang; the release one
# with `cmake --preset release && cmake --build --preset release`), does that check on what the builds
# really used: every system file the trees under build/ read (the headers in `ninja -t deps`, each
# link's inputs by running it again with -Wl,--trace, the shared libraries the programs load by ldd) is
# traced to its package (dpkg -S), and each package must be in
# `apt-cache depends --recurse --no-recommends` of the list. Run it for every package added.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev python3
  libgtest-dev libgmock-dev libbenchmark-dev libtweeny-dev
  nlohmann-json3-dev libsqlite3-dev libssl-dev libbrotli-dev libcurl4-openssl-dev libicu-dev
  brotli
  libcpp-httplib-dev
  libbox2d-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev fonts-dejavu-core
  librsvg2-dev
)

# Prints "<package> <file>" for each package outside the list's closure that the builds used; exit 1 then.
check_list() {
  cd "$(dirname "$0")/.."
  local root closure trees=() work
  root=$(pwd -P)
  closure=$(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks --no-replaces \
    --no-enhances "${packages[@]}" 2>/dev/null | grep -v '^ ' | sort -u || true)
  if [ -z "$closure" ]; then
    echo "deps: apt-cache knows none of the packages: run apt-get update first" >&2
    return 2
  fi
  for dir in build/*/; do
    if [ -f "$dir/build.ninja" ]; then trees+=("${dir%/}"); fi
  done
  if [ ${#trees[@]} -eq 0 ]; then
    echo "deps: nothing is built to check: build the presets first" >&2
    return 2
  fi
  work=$(mktemp -d)
  trap 'rm -rf "$work"' RETURN

  local dir n=0 line out
  for dir in "${trees[@]}"; do
    ninja -C "$dir" -t deps | sed -n 's|^ *\(/.*\)$|\1|p' >>"$work/files"
    # Each link again, into a scratch file, listing what the linker opened.
    while IFS= read -r line; do
      line=${line#': && '}
      line=${line%' && :'}
      out=$(sed -E 's/.* -o ([^ ]+) .*/\1/' <<<"$line")
      n=$((n + 1))
      printf 'cd %q && %s\n' "$dir" "${line/ -o $out / -o $work/link$n -Wl,--trace }" >"$work/link$n.sh"
      echo "$dir/$out" >>"$work/programs"
    done < <(ninja -C "$dir" -t commands | grep -E '^: && [^ ]*(c\+\+|g\+\+|clang\+\+)[^ ]* .* -o [^ ]+ ' | grep -v ' -c ')
  done
  find "$work" -name 'link*.sh' -print0 | xargs -0 -P 8 -n 1 bash 2>/dev/null | grep '^/' >>"$work/files" || true
  while IFS= read -r program; do
    if [ -x "$program" ]; then ldd "$program" | sed -n 's|.*=> \(/[^ ]*\).*|\1|p' >>"$work/files"; fi
  done <"$work/programs"

  # Each file as named and with its links resolved. Which package installed it: the dpkg lists, where a
  # merged-/usr file may be listed under its /lib name or its /usr/lib one.
  sed 's/(.*)$//' "$work/files" | sort -u | while IFS= read -r file; do
    realpath -s -m "$file"
    realpath -m "$file"
  done | grep -v "^$root/" | grep -v '^/tmp/' | sort -u >"$work/paths"
  sed -E 's|^/usr(/.*)|\1|; t; s|^(/.*)|/usr\1|' "$work/paths" | cat - "$work/paths" | sort -u >"$work/names"
  grep -HFxf "$work/names" /var/lib/dpkg/info/*.list | sed -E 's|^/var/lib/dpkg/info/([^:]+)(:[^:]*)?\.list:|\1 |' \
    >"$work/owners" || true
  awk 'NR == FNR { owned[$2] = 1; next }
       { other = ($0 ~ /^\/usr\//) ? substr($0, 5) : "/usr" $0 }
       !($0 in owned) && !(other in owned) { print }' "$work/owners" "$work/paths" |
    while IFS= read -r path; do
      if [ -f "$path" ]; then echo "(no-package) $path" >>"$work/owners"; fi
    done

  local missing
  missing=$(sort -k1,1 -u "$work/owners" | while read -r p path; do
    grep -qxF "$p" <<<"$closure" || echo "$p $path"
  done)
  if [ -n "$missing" ]; then
    echo "deps: the builds use packages the list does not bring without recommends (package, a file):" >&2
    echo "$missing" >&2
    return 1
  fi
  echo "deps: every package the builds in ${trees[*]} used comes with the list ($(sort -u -k1,1 "$work/owners" | wc -l) packages)"
}

if [ "${1:-}" = --check ]; then
  check_list
  exit
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "deps: installing ${missing[*]}" >&2
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
if ! "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null 2>&1; then
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
