# Sourced by the bench scripts: sets `binary` and `demo_maker`. With a
# binary named ($2), its own folder's make_demo_snapshot is used; otherwise a
# release build is made in the folder $1 under the project.
# Needs `here` (the project's top folder) to be set.
if [ -n "${2:-}" ]; then
  binary="$(cd "$(dirname "$2")" && pwd)/$(basename "$2")"
  demo_maker="$(dirname "$binary")/make_demo_snapshot"
else
  build="$here/$1"
  if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DMMEDIT_TESTS=OFF -DMMEDIT_BENCH=OFF >/dev/null
  fi
  cmake --build "$build" -j"$(nproc)" --target mmedit make_demo_snapshot >/dev/null
  binary="$build/mmedit"
  demo_maker="$build/make_demo_snapshot"
fi
