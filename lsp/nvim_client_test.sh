#!/bin/sh
# Runs Neovim headless with its built-in LSP client against vesk-lsp
# (nvim_client_test.lua does the checks). Skipped, with status 77, where
# Neovim is not installed.
#   nvim_client_test.sh VESK_LSP SYNTAX_FILE LUA_SCRIPT SNIPPET
if ! command -v nvim >/dev/null 2>&1; then
  echo "SKIPPED: nvim is not installed, so the real-client test of vesk-lsp cannot run (./run.sh test installs it)"
  exit 77
fi
folder=$(mktemp -d "${TMPDIR:-/tmp}/vesk_lsp_nvim.XXXXXX") || exit 1
trap 'rm -rf "$folder"' EXIT
VESK_LSP="$1" VESK_SYNTAX="$2" VESK_NVIM_SNIPPET="$4" TEST_FOLDER="$folder" HOME="$folder" XDG_STATE_HOME="$folder" \
  XDG_DATA_HOME="$folder" XDG_CONFIG_HOME="$folder" \
  timeout 120 nvim --headless -u NONE -i NONE -n -c "luafile $3" </dev/null
