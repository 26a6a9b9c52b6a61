#!/usr/bin/env bash
# Installs the Debian packages the build needs, only when some are missing.
#   --fuzz  also clang 14 and its libFuzzer runtime, for `make fuzz`
#   --peer  also the headless engine the ride benchmark's peer runs on (bench/peer-ride)
#   --web   also Emscripten, Chromium and npm for the browser build and its test, and the
#           deb-src entry that lets scripts/web-deps.sh fetch Debian's library sources
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libsqlite3-dev sqlite3 jq
  libopenal-dev libsdl2-dev libglm-dev libbullet-dev
  libfreetype-dev fonts-dejavu-core
  libepoxy-dev libegl-dev libstb-dev
  # Drawing with no display at all (screenshots, golden images): EGL's surfaceless platform
  # and Mesa's software rasteriser.
  libegl1 libegl-mesa0 libgl1-mesa-dri
  # xdg-open, which the windowed game starts to open web addresses in the browser.
  xdg-utils
)
if [ "${1:-}" = "--fuzz" ]; then
  # libclang-rt-14-dev holds libclang_rt.fuzzer-x86_64.a and the sanitizer runtimes.
  packages+=(clang-14 libclang-rt-14-dev)
fi
if [ "${1:-}" = "--peer" ]; then
  packages+=(godot3-server)
fi
if [ "${1:-}" = "--web" ]; then
  # dpkg-dev unpacks source packages; npm installs the test's DevTools client. A node that is
  # not Debian's may already provide npm, so npm is asked for only when none is on PATH.
  packages+=(emscripten chromium dpkg-dev python3)
  command -v npm >/dev/null 2>&1 || packages+=(npm)
fi

sudo=""
if [ "$(id -u)" -ne 0 ] && command -v sudo >/dev/null 2>&1; then sudo="sudo"; fi

# Debian's library sources (apt-get source) need a deb-src entry mirroring the deb one.
src_list=/etc/apt/sources.list.d/tiedown-src.sources
if [ "${1:-}" = "--web" ] && ! apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Version:'; then
  if [ "$(id -u)" -ne 0 ] && [ -z "$sudo" ]; then
    echo "error: apt has no deb-src entry and this user cannot add $src_list" >&2
    exit 1
  fi
  echo "Adding Debian's source packages to apt ($src_list)"
  codename="$(. /etc/os-release && echo "$VERSION_CODENAME")"
  printf '%s\n' "Types: deb-src" "URIs: http://deb.debian.org/debian" \
    "Suites: $codename $codename-updates" "Components: main" \
    "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg" | $sudo tee "$src_list" >/dev/null
  $sudo apt-get update -qq
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -ne 0 ] && [ -z "$sudo" ]; then
  echo "error: these packages are missing and this user cannot install them: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
