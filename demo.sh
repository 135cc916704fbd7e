#!/usr/bin/env bash
# Started by `./run.sh demo` once everything is built: $1 is the build folder.
#
# Starts the sample engine for the game "Sample World" in the background,
# registered as the game that ran last (as a real game registers itself), and
# then, in the foreground, the debugger VESKDebugger when a display is there
# ($DISPLAY or $WAYLAND_DISPLAY) and ZOETRIANS_DEMO is not "console", else the
# VESK console; when the debugger cannot open the display, the console with a
# line that says why. Closing the debugger, or ending the console (Ctrl-C, or
# the end of its input), ends the engine too. An engine that refuses to start
# (one already serves the game) stops the demo with its reason and status 1.
#
# The registration goes to the registry store's folder: $ZOETRIANS_REGISTRY
# when set, else ${XDG_CONFIG_HOME:-$HOME/.config}/zoetrians. Set
# ZOETRIANS_REGISTRY to a folder of your own to leave your usual one alone.
set -euo pipefail
build="$(cd "$1" && pwd)"
bin="$build/bin"
game="Sample World"
registry="${ZOETRIANS_REGISTRY:-${XDG_CONFIG_HOME:-$HOME/.config}/zoetrians}"

out="$(mktemp "${TMPDIR:-/tmp}/enginesim.XXXXXX")"
errors="$(mktemp "${TMPDIR:-/tmp}/enginesim-errors.XXXXXX")"
shown="$(mktemp "${TMPDIR:-/tmp}/debugger-errors.XXXXXX")"
engine=""
stop_engine() {
  if [ -n "$engine" ] && kill -0 "$engine" 2>/dev/null; then
    kill -TERM "$engine" 2>/dev/null || true
    wait "$engine" 2>/dev/null || true
  fi
  engine=""
  rm -f "$out" "$errors" "$shown"
}
trap stop_engine EXIT
trap 'stop_engine; trap - INT; kill -INT $$' INT
trap 'stop_engine; exit 143' TERM
trap 'stop_engine; exit 129' HUP

"$bin/enginesim" --game "$game" --register >"$out" 2>"$errors" &
engine=$!

# Wait until the engine says that it serves, at most five seconds. Only its
# own "ready, process <its id>" line counts: an engine that refused to start
# (another one already serves the game, say) ends with the reason instead.
refused() {
  echo "The sample engine did not start, so the demo stops:" >&2
  if [ -s "$errors" ]; then cat "$errors" >&2; else echo "(it gave no reason)" >&2; fi
  if grep -q "already running" "$errors"; then
    echo "Another demo (or engine of \"$game\") is running: end it first, then try again." >&2
  fi
  engine=""
  exit 1
}
for _ in $(seq 50); do
  grep -qF "ready, process $engine" "$out" 2>/dev/null && break
  kill -0 "$engine" 2>/dev/null || refused
  sleep 0.1
done
if ! grep -qF "ready, process $engine" "$out"; then
  echo "The sample engine did not report within five seconds that it serves; the demo stops." >&2
  exit 1
fi

echo "Sample engine for \"$game\" runs (process $engine), registered in $registry."
status=0
if [ "${ZOETRIANS_DEMO:-}" != "console" ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "VESKDebugger opens on it; closing its window ends the engine."
  echo "(ZOETRIANS_DEMO=console ./run.sh demo opens the VESK console instead.)"
  # (The braces take the shell's own "Aborted" notice into the file too.)
  { "$bin/VESKDebugger"; } 2>"$shown" || status=$?
  # A display that cannot be opened ends the debugger before any window:
  # the console takes over.
  reason="$(grep -m1 -iE "could not connect to display|cannot open display|could not load the Qt platform plugin" "$shown" || true)"
  if [ "$status" -ne 0 ] && [ -n "$reason" ]; then
    echo "VESKDebugger could not open the display \"${DISPLAY:-${WAYLAND_DISPLAY:-}}\" ($reason); the VESK console opens instead."
    status=0
  else
    cat "$shown" >&2
    stop_engine
    exit "$status"
  fi
fi
echo "Type VESK at the prompt, for example: outs \"hello\"  or  outv totl 0 0 0"
echo "Ctrl-C (or Ctrl-D) ends the console and the engine."
echo
"$bin/VESK" || status=$?
stop_engine
exit "$status"
