#!/usr/bin/env bash
# Started by `./run.sh demo` once everything is built: $1 is the build folder.
set -euo pipefail
build="$1"
echo "Zoetrians developer tools: engine link round trip (built in $build)."
# A registry of the demo's own, so the user's settings stay untouched.
registry=$(mktemp -d)
trap 'rm -rf "$registry"' EXIT
ZOETRIANS_REGISTRY="$registry" "$build/bin/engine-link-demo"
