#!/usr/bin/env bash
# Installs the Debian packages the build needs, when any is missing. Quiet and quick when all are there.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang python3
  libgtest-dev libgmock-dev libbenchmark-dev libtweeny-dev
  nlohmann-json3-dev libsqlite3-dev libssl-dev libbrotli-dev libcurl4-openssl-dev libicu-dev
  libcpp-httplib-dev
  libbox2d-dev
)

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
