#!/bin/sh
# Runs colour-agreement.js with the sample game's words and a "gsub" (so
# that labels have uses) and a command taking a byte string, built by
# test-syntax.sh into a folder of its own.
# Skipped, with status 77, where node (or, with --emacs, Emacs) is missing;
# colour-agreement.js skips the same way without the VS Code extension's
# node_modules (./run.sh test runs "npm ci" where npm is installed).
#   colour-agreement.sh [--emacs VESK_MODE_EL] VESK_LSP VESK_SYNTAX_TOOL SAMPLE_WORDS SCRIPT...
if ! command -v node >/dev/null 2>&1; then
  echo "SKIPPED: node is not installed, so no editor's colouring can be checked against the checker's"
  exit 77
fi
mode_file=
if [ "$1" = --emacs ]; then
  if ! command -v emacs >/dev/null 2>&1; then
    echo "SKIPPED: Emacs is not installed (./run.sh test leaves it out: emacs-nox takes minutes to install), so vesk-mode cannot be checked"
    exit 77
  fi
  mode_file=$2
  shift 2
fi
here=$(dirname "$0")
folder=$(mktemp -d "${TMPDIR:-/tmp}/vesk_colour.XXXXXX") || exit 1
trap 'rm -rf "$folder"' EXIT
lsp=$1
syntax_tool=$2
words=$3
shift 3
sh "$here/test-syntax.sh" "$syntax_tool" "$words" "$folder" || exit 1
# The scripts use every word of the syntax but the numbered variables: a
# word added to the sample game fails here until a script uses it, and so
# until the editors' word lists class it as the checker does.
missing=$(awk -F'|' '/^[^#]/ && NF >= 3 { gsub(/ /, "", $1); gsub(/ /, "", $2); if ($1 != "variable") print $2 }' \
  "$folder/words.txt" | sort -u | while read -r word; do
    cat "$@" | grep -qiE "(^|[[:space:]])$word([[:space:]]|\$)" || printf ' %s' "$word"
  done)
if [ -n "$missing" ]; then
  echo "The scripts use none of these words of the syntax:$missing"
  exit 1
fi
timeout 90 node "$here/colour-agreement.js" ${mode_file:+--emacs "$mode_file"} "$lsp" "$folder/vesk.syntax" "$@"
