#!/usr/bin/env bash
# One entry point for set-up, tests, the demo and the benchmarks.
#   ./run.sh test    install what is missing, build, run every test
#   ./run.sh demo    install what is missing, build, start the sample engine and the tools
#   ./run.sh bench   install what is missing, build and run the benchmarks
#   ./run.sh format  apply .clang-format to every C++ file
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)
build="$root/build"

# Debian packages the build, the tests and the benchmarks need.
packages=(
  cmake ninja-build g++ pkg-config python3
  zlib1g-dev libdeflate-dev libgtest-dev libgmock-dev libbenchmark-dev libedit-dev
  clang libclang-rt-14-dev   # libFuzzer targets
  gettext                    # msgfmt, the catalogue benchmark's yardstick
  qpdf                       # zlib-flate, to check our zlib streams with another tool
  procps                     # pgrep/pkill in the demo
  qt6-base-dev qt6-qpa-plugins   # VESKDebugger's windows
  xvfb xdotool               # the debugger's real-display test
  nlohmann-json3-dev         # JSON for the language server
  neovim                     # a real LSP client for the language server's test
)

install_missing() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}"
}

configure_and_build() {
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZOETRIANS_WERROR=ON >/dev/null
  cmake --build "$build" -j "$(nproc)" "$@"
}

case "${1:-}" in
  test)
    install_missing
    configure_and_build
    ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 600
    ;;
  demo)
    install_missing
    configure_and_build
    exec "$root/demo.sh" "$build"
    ;;
  bench)
    install_missing
    configure_and_build --target benchmarks
    for b in "$build"/bin/bench_*; do
      [ -x "$b" ] || continue
      echo "== $(basename "$b")"
      "$b"
    done
    ;;
  format)
    # Applies .clang-format to every C++ file in the repository.
    packages=(clang-format)
    install_missing
    git -C "$root" ls-files -z '*.h' '*.cpp' | xargs -0 clang-format -i --style=file
    ;;
  *)
    echo "usage: ./run.sh test | demo | bench | format" >&2
    exit 2
    ;;
esac
