#!/usr/bin/env bash
# Started by `./run.sh demo` once everything is built: $1 is the build folder.
#
# Starts the sample engine for the game "Sample World" in the background,
# registered as the game that ran last (as a real game registers itself), and
# then, in the foreground, the debugger VESKDebugger when a display is there
# ($DISPLAY or $WAYLAND_DISPLAY) and ZOETRIANS_DEMO is not "console", else the
# VESK console. Closing the debugger, or ending the console (Ctrl-C, or the
# end of its input), ends the engine too.
#
# The registration goes to the registry store's folder: $ZOETRIANS_REGISTRY
# when set, else ${XDG_CONFIG_HOME:-$HOME/.config}/zoetrians. Set
# ZOETRIANS_REGISTRY to a folder of your own to leave your usual one alone.
set -euo pipefail
build="$(cd "$1" && pwd)"
bin="$build/bin"
game="Sample World"
registry="${ZOETRIANS_REGISTRY:-${XDG_CONFIG_HOME:-$HOME/.config}/zoetrians}"

log="$(mktemp "${TMPDIR:-/tmp}/enginesim.XXXXXX")"
engine=""
stop_engine() {
  if [ -n "$engine" ] && kill -0 "$engine" 2>/dev/null; then
    kill -TERM "$engine" 2>/dev/null || true
    wait "$engine" 2>/dev/null || true
  fi
  engine=""
  rm -f "$log"
}
trap stop_engine EXIT
trap 'stop_engine; trap - INT; kill -INT $$' INT
trap 'stop_engine; exit 143' TERM
trap 'stop_engine; exit 129' HUP

"$bin/enginesim" --game "$game" --register >"$log" 2>&1 &
engine=$!

# Wait until the engine serves (it says so), at most five seconds.
for _ in $(seq 50); do
  grep -q "ready" "$log" 2>/dev/null && break
  if ! kill -0 "$engine" 2>/dev/null; then
    echo "The sample engine did not start:" >&2
    cat "$log" >&2
    exit 1
  fi
  sleep 0.1
done
if ! grep -q "ready" "$log"; then
  echo "The sample engine did not report that it serves." >&2
  exit 1
fi

echo "Sample engine for \"$game\" runs (process $engine), registered in $registry."
status=0
if [ "${ZOETRIANS_DEMO:-}" != "console" ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "VESKDebugger opens on it; closing its window ends the engine."
  echo "(ZOETRIANS_DEMO=console ./run.sh demo opens the VESK console instead.)"
  "$bin/VESKDebugger" || status=$?
  stop_engine
  exit "$status"
fi
echo "Type VESK at the prompt, for example: outs \"hello\"  or  outv totl 0 0 0"
echo "Ctrl-C (or Ctrl-D) ends the console and the engine."
echo
"$bin/VESK" || status=$?
stop_engine
exit "$status"
