#!/usr/bin/env bash
# Checks demo.sh's two ways out of the ordinary path, with a registry and
# object folder of its own:
#  - a second demo while one engine serves the game: it says the engine
#    refused to start and why, and stops with status 1 before any console;
#  - a display that cannot be opened: the console opens instead, after a
#    line that says why, and works.
#   demo_test.sh SOURCE_DIR BUILD_DIR
set -u
source_dir="$1"
build="$2"
folder="$(mktemp -d "${TMPDIR:-/tmp}/demo_test.XXXXXX")" || exit 1
chmod 700 "$folder"
first=""
cleanup() {
  [ -n "$first" ] && kill -TERM "$first" 2>/dev/null && wait "$first" 2>/dev/null
  rm -rf "$folder"
}
trap cleanup EXIT
export ZOETRIANS_REGISTRY="$folder/registry" XDG_RUNTIME_DIR="$folder/run" HOME="$folder"
mkdir -m 700 "$XDG_RUNTIME_DIR"
failed=0
fail() { echo "FAILED: $*" >&2; failed=1; }

# The display that cannot be opened, while no other engine runs.
DISPLAY=":9999" WAYLAND_DISPLAY="" QT_QPA_PLATFORM="" \
  timeout 60 bash "$source_dir/demo.sh" "$build" >"$folder/out" 2>"$folder/err" <<<'outs "from the console"'
status=$?
[ "$status" -eq 0 ] || fail "the fallback demo ended with $status"
grep -q '^VESKDebugger could not open the display ":9999" (.*); the VESK console opens instead\.$' "$folder/out" ||
  fail "no line saying why the console opens: $(cat "$folder/out" "$folder/err")"
grep -q '^> from the console$' "$folder/out" || fail "the console did not answer: $(cat "$folder/out")"
[ -s "$folder/err" ] && fail "the fallback wrote to standard error: $(cat "$folder/err")"

# An engine already serves the game: a second demo refuses.
"$build/bin/enginesim" --game "Sample World" >"$folder/first" 2>&1 &
first=$!
for _ in $(seq 50); do grep -q "ready, process $first" "$folder/first" && break; sleep 0.1; done
grep -q "ready, process $first" "$folder/first" || fail "the first engine did not start: $(cat "$folder/first")"
ZOETRIANS_DEMO=console timeout 60 bash "$source_dir/demo.sh" "$build" >"$folder/out" 2>"$folder/err" </dev/null
status=$?
[ "$status" -eq 1 ] || fail "the second demo ended with $status, not 1"
grep -q "^The sample engine did not start, so the demo stops:$" "$folder/err" || fail "no refusal: $(cat "$folder/err")"
grep -q "already running (process $first)" "$folder/err" || fail "the reason is missing: $(cat "$folder/err")"
if grep -q "runs (process\|Trying to connect" "$folder/out"; then fail "it went on: $(cat "$folder/out")"; fi
kill -0 "$first" 2>/dev/null || fail "the first engine was ended"
exit "$failed"
