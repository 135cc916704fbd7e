#!/bin/sh
# Runs Neovim headless with its built-in LSP client against vesk-lsp
# (nvim_client_test.lua does the checks), set up by editors/nvim/vesk.lua.
# The syntax is the sample game's words and a "gsub", built here, so that
# labels have uses. Skipped, with status 77, where Neovim is not installed.
#   nvim_client_test.sh VESK_LSP VESK_SYNTAX_TOOL SAMPLE_WORDS LUA_SCRIPT NVIM_SETUP
if ! command -v nvim >/dev/null 2>&1; then
  echo "SKIPPED: nvim is not installed, so the real-client test of vesk-lsp cannot run (./run.sh test installs it)"
  exit 77
fi
folder=$(mktemp -d "${TMPDIR:-/tmp}/vesk_lsp_nvim.XXXXXX") || exit 1
trap 'rm -rf "$folder"' EXIT
{
  cat "$3"
  echo 'command | gsub | # | label | Flow | Runs the subroutine of that label.'
} >"$folder/words.txt"
"$2" build "$folder/words.txt" "$folder/vesk.syntax" >/dev/null || exit 1
VESK_LSP="$1" VESK_SYNTAX="$folder/vesk.syntax" VESK_NVIM_SETUP="$5" TEST_FOLDER="$folder" HOME="$folder" \
  XDG_STATE_HOME="$folder" XDG_DATA_HOME="$folder" XDG_CONFIG_HOME="$folder" \
  timeout 120 nvim --headless -u NONE -i NONE -n -c "luafile $4" </dev/null
