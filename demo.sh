#!/usr/bin/env bash
# Started by `./run.sh demo` once everything is built: $1 is the build folder.
set -euo pipefail
build="$1"
echo "Zoetrians developer tools: nothing to demonstrate yet beyond the build in $build."
