#!/bin/sh
# Runs eglot-client-test.el in batch Emacs (its site files loaded, where
# Debian's elpa-eglot puts eglot) against vesk-lsp, with the sample game's
# words and a "gsub" so that labels have uses. Skipped, with status 77,
# where Emacs or eglot is not installed.
#   eglot-client-test.sh VESK_LSP VESK_SYNTAX_TOOL SAMPLE_WORDS
if ! command -v emacs >/dev/null 2>&1; then
  echo "SKIPPED: Emacs is not installed (./run.sh test leaves it out: emacs-nox takes minutes to install), so eglot cannot be tried against vesk-lsp"
  exit 77
fi
folder=$(mktemp -d "${TMPDIR:-/tmp}/vesk_eglot.XXXXXX") || exit 1
trap 'rm -rf "$folder"' EXIT
sh "$(dirname "$0")/../../test/test-syntax.sh" "$2" "$3" "$folder" || exit 1
lsp="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
VESK_LSP="$lsp" VESK_SYNTAX="$folder/vesk.syntax" TEST_FOLDER="$folder" HOME="$folder" \
  timeout 120 emacs --batch -q -l "$(dirname "$0")/eglot-client-test.el"
