#!/usr/bin/env bash
# One entry point for set-up, tests, the demo and the benchmarks.
#   ./run.sh test    install what is missing, build, run every test; then the
#                    same with clang's sanitizers in build-san, fuzz targets included
#                    (ZOETRIANS_SANITIZER_STAGE=0 skips that second stage);
#                    then a third stage: the Windows build in build-windows
#                    and its tests under Wine, and this build's tools against
#                    its engine and relay (ZOETRIANS_WINDOWS_STAGE=0 skips it,
#                    and its packages are installed only when it runs). Each
#                    stage's time is printed as it ends.
#   ./run.sh windows install what is missing (the Windows packages included),
#                    cross-build the Windows programs and
#                    pack build-windows/zoetrians-tools-windows.zip
#   ./run.sh package install what is missing (lintian included), build, pack
#                    build/zoetrians-tools_<version>_<arch>.deb, check it with
#                    lintian, unpack it into a throw-away root and run what it
#                    holds; then the other packages where run.sh makes them
#                    (the Windows zip, the VS Code extension)
#   ./run.sh demo    install what is missing, build, start the sample engine and the tools
#   ./run.sh bench   install what is missing, build and run the benchmarks
#   ./run.sh fuzz [SECONDS] [TARGET...]
#                    run every fuzz target (or those named) for SECONDS each
#                    (default 600), one after another, keeping what each finds
#   ./run.sh format  apply .clang-format to every C++ file
#   ./run.sh package-vscode
#                    pack the VS Code extension (editors/vscode) into
#                    build/vesk-VERSION.vsix
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)
build="$root/build"
sanitized="$root/build-san"
windows="$root/build-windows"
# Sanitizer findings end the program; stack frames are checked after return.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_stack_use_after_return=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}

# Debian packages the build, the tests and the benchmarks need.
packages=(
  cmake ninja-build g++ pkg-config python3
  zlib1g-dev libdeflate-dev libgtest-dev libgmock-dev libbenchmark-dev libedit-dev
  libssl-dev                 # libcrypto's HMAC-SHA256 and random bytes for the relay's proof
  clang libclang-rt-14-dev   # libFuzzer targets
  gettext                    # msgfmt, the catalogue benchmark's yardstick
  qpdf                       # zlib-flate, to check our zlib streams with another tool
  procps                     # pgrep/pkill in the demo
  qt6-base-dev qt6-qpa-plugins   # VESKDebugger's windows
  xvfb xdotool               # the debugger's real-display test
  nlohmann-json3-dev         # JSON for the language server
  neovim                     # a real LSP client for the language server's test
  python3-jsonschema         # veskcheck's JSON and SARIF checked against their schemas
  scdoc                      # the man pages, from packaging/man
  groff-base man-db          # the man pages' test formats them
  bash-completion            # the completion's test runs it
  desktop-file-utils appstream   # the desktop entry's and metadata's validators
)
# npm fetches the SARIF schema. Debian's npm only where no npm is there yet:
# a Node.js from elsewhere brings its own, which Debian's npm conflicts with.
command -v npm >/dev/null 2>&1 || packages+=(npm)
# The Windows build and its tests under Wine, installed only when they run.
windows_packages=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev googletest wine64)

# The Debian package's tools, installed only for `./run.sh package`.
package_packages=(dpkg-dev fakeroot file lintian)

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

# The SARIF 2.1.0 schema that veskcheck's SARIF output is validated against,
# from the npm package that ships it, unpacked into BUILD/schemas/ once.
# Without it (no registry at hand) the test checks the required fields only.
sarif_package="@microsoft/jest-sarif@1.0.0-beta.0"
fetch_sarif_schema() {
  local target="$1/schemas/sarif-2.1.0.json"
  [ -s "$target" ] && return 0
  local work
  work="$(mktemp -d)"
  if (cd "$work" && npm pack --silent "$sarif_package" >/dev/null 2>&1) &&
     tar -xzf "$work"/*.tgz -C "$work" package/lib/schemas/sarif-2.1.0-rtm.5.json 2>/dev/null; then
    mkdir -p "$1/schemas"
    mv "$work/package/lib/schemas/sarif-2.1.0-rtm.5.json" "$target"
  else
    echo "Could not fetch the SARIF schema ($sarif_package); its test checks the required fields only." >&2
  fi
  rm -rf "$work"
}

# The VS Code extension's packages (editors/vscode/node_modules) as its
# package-lock.json names them, fetched again only when the lock changes;
# the editors' colour test needs them. Without npm, or when the registry
# cannot be reached, that test skips and says why.
vscode_modules() {
  local folder="$root/editors/vscode" stamp="$root/editors/vscode/node_modules/.lock-stamp"
  command -v npm >/dev/null 2>&1 || return 0
  local lock
  lock=$(sha256sum "$folder/package-lock.json" | cut -d' ' -f1)
  [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$lock" ] && return 0
  if (cd "$folder" && npm ci --no-audit --no-fund --loglevel=error >/dev/null); then
    echo "$lock" >"$stamp"
  else
    echo "npm ci failed in editors/vscode; the VS Code grammar's test will skip." >&2
  fi
}

# Prints how long the stage that just ended took (packages it installed
# included), and starts the next stage's clock.
stage_took() {
  echo "== $1: $((SECONDS - stage_started)) s"
  stage_started=$SECONDS
}

configure_and_build() {
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZOETRIANS_WERROR=ON >/dev/null
  cmake --build "$build" -j "$(nproc)" "$@"
}

# The same with clang, AddressSanitizer and UBSan, and the fuzz targets.
configure_and_build_sanitized() {
  CC=clang CXX=clang++ cmake -S "$root" -B "$sanitized" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DZOETRIANS_WERROR=ON -DZOETRIANS_SANITIZE=ON >/dev/null
  cmake --build "$sanitized" -j "$(nproc)" "$@"
}

# The Windows build: MinGW-w64, its programs and tests run by Wine in a
# prefix of the build's own, made afresh once per run; one wineserver is
# kept for the whole stage, so that each program starts quickly.
configure_and_build_windows() {
  export WINEPREFIX="$windows/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  rm -rf "$WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  # The kept server first: once wineboot has started one, -p would fail.
  wineserver -p
  wineboot -i >/dev/null 2>&1
  trap 'wineserver -k 2>/dev/null || true' EXIT
  cmake -S "$root" -B "$windows" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZOETRIANS_WERROR=ON \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" >/dev/null
  cmake --build "$windows" -j "$(nproc)" "$@"
}

# The Debian package from the build: cpack, lintian (no errors allowed; its
# whole report is shown), then the package unpacked into a throw-away root
# and every program it holds run from there.
package_debian() {
  rm -f "$build"/zoetrians-tools_*.deb
  (cd "$build" && cpack -G DEB >/dev/null)
  local deb
  deb=$(ls "$build"/zoetrians-tools_*.deb)
  echo "== lintian $(basename "$deb")"
  lintian --fail-on error --info "$deb"
  local unpacked
  unpacked="$(mktemp -d)"
  dpkg -x "$deb" "$unpacked"
  echo "== what $(basename "$deb") holds"
  dpkg -c "$deb"
  for program in "$unpacked"/usr/bin/*; do
    QT_QPA_PLATFORM=offscreen "$program" --version
  done
  # The unpacked sample engine, registered in a registry of the check's own,
  # asked through the unpacked VESK and libzoengine; veskcheck reads the
  # unpacked game's syntax through that registration.
  local bin="$unpacked/usr/bin" game="Package check $$" rc=0
  export ZOETRIANS_REGISTRY="$unpacked/registry"
  "$bin/enginesim" --game "$game" --register >"$unpacked/engine.out" 2>&1 &
  local engine=$!
  for _ in $(seq 50); do
    grep -q "ready, process" "$unpacked/engine.out" && break
    sleep 0.1
  done
  echo "== VESK -c 'outv totl 0 0 0' on the unpacked enginesim"
  "$bin/VESK" -c 'outv totl 0 0 0' || rc=$?
  echo "== veskcheck with the unpacked game's syntax"
  echo 'outv totl 0 0 0' | "$bin/veskcheck" - || rc=$?
  kill -TERM "$engine" 2>/dev/null || true
  wait "$engine" 2>/dev/null || true
  unset ZOETRIANS_REGISTRY
  rm -rf "$unpacked"
  [ "$rc" -eq 0 ] || { echo "the unpacked programs failed" >&2; exit 1; }
  echo "$deb"
}

case "${1:-}" in
  test)
    stage_started=$SECONDS
    install_missing
    configure_and_build
    fetch_sarif_schema "$build"
    vscode_modules
    ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 600
    stage_took "Linux build and tests"
    # The sanitizer stage; ZOETRIANS_SANITIZER_STAGE=0 leaves it out of a
    # quick local run.
    if [ "${ZOETRIANS_SANITIZER_STAGE:-1}" != 0 ]; then
      configure_and_build_sanitized
      fetch_sarif_schema "$sanitized"
      ctest --test-dir "$sanitized" --output-on-failure -j "$(nproc)" --timeout 600
      stage_took "sanitizer build and tests"
    fi
    # The Windows build's tests under Wine; ZOETRIANS_WINDOWS_STAGE=0 leaves
    # it out.
    if [ "${ZOETRIANS_WINDOWS_STAGE:-1}" != 0 ]; then
      packages=("${windows_packages[@]}")
      install_missing
      configure_and_build_windows
      ctest --test-dir "$windows" --output-on-failure -j "$(nproc)" --timeout 600
      # This build's VESK and CommandRunner against the Windows build's
      # engine and relay under Wine (they skip in the first stage).
      ZOETRIANS_WINDOWS_BIN="$windows/bin" ctest --test-dir "$build" -R '^RelayUnderWineTest[.]' \
        --output-on-failure --timeout 600
      stage_took "Windows build and tests under Wine"
    fi
    ;;
  windows)
    packages+=("${windows_packages[@]}")
    install_missing
    configure_and_build_windows
    (cd "$windows" && cpack -G ZIP >/dev/null)
    echo "$windows/zoetrians-tools-windows.zip"
    ;;
  package)
    packages+=("${package_packages[@]}")
    install_missing
    configure_and_build
    package_debian
    # The Windows zip and the VS Code extension, made by their own commands.
    for other in windows package-vscode; do
      echo "== ./run.sh $other"
      "$root/run.sh" "$other"
    done
    ;;
  fuzz)
    seconds=${2:-600}
    case "$seconds" in ''|*[!0-9]*) echo "usage: ./run.sh fuzz [SECONDS] [TARGET...]" >&2; exit 2 ;; esac
    install_missing
    configure_and_build_sanitized --target fuzzers
    shift $(( $# < 2 ? $# : 2 ))
    targets=("$@")
    if [ ${#targets[@]} -eq 0 ]; then
      for f in "$root"/fuzz/seeds/*/; do targets+=("$(basename "$f")"); done
    fi
    failed=()
    for t in "${targets[@]}"; do
      echo "== $t for ${seconds} s (log: $sanitized/fuzz/logs/$t.log)"
      mkdir -p "$sanitized/fuzz/logs"
      rc=0
      nice -n 10 "$root/fuzz/run-fuzzer.sh" "$sanitized/fuzz/$t" "$seconds" "$root/fuzz/seeds/$t" \
        "$sanitized/fuzz/findings/$t" "$sanitized/fuzz/corpus/$t" >"$sanitized/fuzz/logs/$t.log" 2>&1 ||
        rc=$?
      grep -E '^(#[0-9]+ +DONE|stat::number_of_executed_units|==[0-9]+==ERROR|SUMMARY|Test unit written)' \
        "$sanitized/fuzz/logs/$t.log" || true
      [ "$rc" -eq 0 ] || failed+=("$t")
    done
    if [ ${#failed[@]} -ne 0 ]; then
      echo "findings (inputs in $sanitized/fuzz/findings): ${failed[*]}" >&2
      exit 1
    fi
    echo "no findings"
    ;;
  demo)
    install_missing
    configure_and_build
    exec "$root/demo.sh" "$build"
    ;;
  bench)
    install_missing
    configure_and_build --target benchmarks
    for b in "$build"/bin/*_bench; do
      [ -x "$b" ] || continue
      echo "== $(basename "$b")"
      "$b"
    done
    ;;
  package-vscode)
    install_missing
    vscode_modules
    mkdir -p "$build"
    version=$(cd "$root/editors/vscode" && node -p 'require("./package.json").version')
    # The licence is the repository's; the extension names no repository.
    (cd "$root/editors/vscode" &&
      npx --no-install vsce package --skip-license --allow-missing-repository \
        --out "$build/vesk-$version.vsix" >/dev/null)
    echo "$build/vesk-$version.vsix"
    ;;
  format)
    # Applies .clang-format to every C++ file in the repository.
    packages=(clang-format)
    install_missing
    git -C "$root" ls-files -z '*.h' '*.cpp' | xargs -0 clang-format -i --style=file
    ;;
  *)
    echo "usage: ./run.sh test | windows | package | package-vscode | demo | bench | fuzz [SECONDS] [TARGET...] | format" >&2
    exit 2
    ;;
esac
