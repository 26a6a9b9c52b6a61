#!/usr/bin/env bash
# Builds the C and C++ libraries the browser build links (SDL2, Bullet, FreeType) with
# Emscripten, from Debian's own source packages, into build/web-deps/. Each library lands in a
# folder named after its Debian source version, so a new Debian version builds afresh and an
# unchanged one is not built again. Header-only libraries (GLM, nlohmann-json, stb) are linked
# in from the system's own headers: they are the same files either way.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD/build/web-deps"
jobs="${JOBS:-6}"
# Debian's emcc runs its JavaScript optimiser on node; acorn lives in Debian's node folder.
export NODE_PATH=/usr/share/nodejs
mkdir -p "$root"

# The newest version of a Debian source package that apt knows.
source_version() {
  apt-cache showsrc "$1" | awk '/^Version:/ {print $2}' | sort -V | tail -1
}

# Fetches and unpacks one source package into a scratch folder; prints the unpacked tree.
fetch_source() {
  local pkg="$1" version="$2" scratch="$3"
  mkdir -p "$scratch"
  (cd "$scratch" && apt-get source -qq --only-source "$pkg=$version" >/dev/null 2>&1) || {
    echo "error: apt-get source $pkg=$version failed (is the deb-src entry there? run scripts/install-deps.sh --web)" >&2
    return 1
  }
  find "$scratch" -mindepth 1 -maxdepth 1 -type d | head -1
}

# build_library PKG CMAKE_ARGS...: configures, builds and installs one library, once per version.
build_library() {
  local pkg="$1"; shift
  local version prefix
  version="$(source_version "$pkg")"
  [ -n "$version" ] || { echo "error: no Debian source package $pkg is known to apt" >&2; return 1; }
  prefix="$root/$pkg-$version"
  [ -f "$prefix/.built" ] && return 0
  echo "== building $pkg $version for the browser (once)"
  local scratch="$root/src-$pkg"
  rm -rf "$scratch" "$prefix"
  local tree
  tree="$(fetch_source "$pkg" "$version" "$scratch")"
  emcmake cmake -S "$tree" -B "$scratch/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >"$scratch/configure.log" 2>&1 || {
    tail -30 "$scratch/configure.log" >&2; return 1; }
  cmake --build "$scratch/build" -j "$jobs" >"$scratch/build.log" 2>&1 || {
    tail -30 "$scratch/build.log" >&2; return 1; }
  cmake --install "$scratch/build" >/dev/null
  touch "$prefix/.built"
  ln -sfn "$pkg-$version" "$root/$pkg"
  rm -rf "$scratch"
}

build_library libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
build_library bullet -DBUILD_SHARED_LIBS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
  -DBUILD_CPU_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF \
  -DBUILD_BULLET3=OFF -DINSTALL_LIBS=ON
build_library freetype -DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
  -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON

# The header-only libraries, each its own folder of links so that the system's include root
# (and its native C headers) never reaches emcc.
headers="$root/headers"
mkdir -p "$headers"
for h in glm nlohmann stb; do
  [ -d "/usr/include/$h" ] || { echo "error: /usr/include/$h is missing (scripts/install-deps.sh)" >&2; exit 1; }
  ln -sfn "/usr/include/$h" "$headers/$h"
done
