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

emcmake cmake -S "$here/src/hosts/web" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"${MMEDIT_WEB_JOBS:-4}"

mkdir -p "$out"
cp "$here"/src/hosts/web/page/index.html "$here"/src/hosts/web/page/page.js \
  "$here"/src/hosts/web/page/page.css "$build"/mmedit.js "$build"/mmedit.wasm \
  "$build"/mmorris.sna "$out"/
echo "web page in $out"
