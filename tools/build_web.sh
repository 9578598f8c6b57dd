#!/usr/bin/env bash
# Builds the editor's web page with Emscripten into OUT_DIR (default
# build-web/page): index.html, page.js, page.css, mmedit.js, mmedit.wasm and
# the demo snapshot mmorris.sna. Any static file server can serve the folder:
#   tools/build_web.sh && python3 -m http.server -d build-web/page 8000
# The intermediate build lives in MMEDIT_WEB_BUILD (default build-web/cmake).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${1:-$here/build-web/page}"
build="${MMEDIT_WEB_BUILD:-$here/build-web/cmake}"

if ! command -v emcmake >/dev/null 2>&1; then
  echo "build_web.sh: emcmake not found (install Debian's emscripten)" >&2
  exit 1
fi
# Debian's Node.js does not look in Debian's module folder by itself, and
# emcc's optimizer needs acorn from there.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

# zlib, which the .szx snapshots need and this Emscripten cannot fetch: its
# sources come from an npm package that carries them, pinned by the
# registry's checksum, fetched once into the build folder, and only when a
# source of the editor includes its header. (The export and import jobs, the
# only users of libpng, are not part of the page.)
third_party="$build/third_party"
fetch_sources() {  # NAME PACKAGE@VERSION INTEGRITY FOLDER-IN-PACKAGE
  local name="$1" package="$2" integrity="$3" inner="$4"
  [ -f "$third_party/$name/.complete" ] && return 0
  command -v npm >/dev/null 2>&1 || { echo "build_web.sh: npm is needed to fetch $name" >&2; exit 1; }
  local work
  work="$(mktemp -d)"
  (cd "$work" && npm pack "$package" --silent >/dev/null)
  local tarball
  tarball="$(ls "$work"/*.tgz)"
  local actual
  actual="sha512-$(node -e 'const c=require("crypto"),f=require("fs");process.stdout.write(c.createHash("sha512").update(f.readFileSync(process.argv[1])).digest("base64"))' "$tarball")"
  if [ "$actual" != "$integrity" ]; then
    echo "build_web.sh: $package is not the package this build was checked with" >&2
    rm -rf "$work"
    exit 1
  fi
  rm -rf "$third_party/$name"
  mkdir -p "$third_party/$name"
  tar xzf "$tarball" -C "$work"
  cp "$work/package/$inner"/*.[ch] "$third_party/$name/"
  rm -rf "$work"
  touch "$third_party/$name/.complete"
}
editor_includes() {  # HEADER: whether a source of the page's PC or editor includes it
  grep -rqs --include='*.cpp' --include='*.h' --exclude-dir=hosts --exclude-dir=exchange "#include <$1>" "$here/src"
}
libraries=()
if editor_includes zlib.h; then
  fetch_sources zlib zlib-sync@0.1.10 \
    sha512-t7/pYg5tLBznL1RuhmbAt8rNp5tbhr+TSrJFnMkRtrGIaPJZ6Dc0uR4u3OoQI2d6cGlVI62E3Gy6gwkxyIqr/w== deps/zlib
  libraries+=(-DMMEDIT_WEB_ZLIB="$third_party/zlib")
fi

emcmake cmake -S "$here/src/hosts/web" -B "$build" -DCMAKE_BUILD_TYPE=Release "${libraries[@]}" >/dev/null
cmake --build "$build" -j"${MMEDIT_WEB_JOBS:-4}"

mkdir -p "$out"
cp "$here"/src/hosts/web/page/index.html "$here"/src/hosts/web/page/page.js \
  "$here"/src/hosts/web/page/page.css "$build"/mmedit.js "$build"/mmedit.wasm \
  "$build"/mmorris.sna "$out"/
echo "web page in $out"
