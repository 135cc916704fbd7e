#!/bin/sh
# Runs vscode-client.js; skipped, with status 77, where node is missing
# (vscode-client.js skips the same way without the extension's node_modules).
#   vscode-client.sh VESK_LSP SYNTAX_FILE
if ! command -v node >/dev/null 2>&1; then
  echo "SKIPPED: node is not installed, so the VS Code extension's client cannot be tried"
  exit 77
fi
timeout 90 node "$(dirname "$0")/vscode-client.js" "$@"
