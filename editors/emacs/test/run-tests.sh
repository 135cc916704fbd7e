#!/bin/sh
# Runs vesk-mode's tests in batch Emacs; skipped, with status 77, where
# Emacs is not installed (./run.sh test leaves it out: emacs-nox takes
# minutes to install).
if ! command -v emacs >/dev/null 2>&1; then
  echo "SKIPPED: Emacs is not installed (./run.sh test leaves it out: emacs-nox takes minutes to install), so vesk-mode's tests cannot run"
  exit 77
fi
HOME=$(mktemp -d "${TMPDIR:-/tmp}/vesk_emacs.XXXXXX") || exit 1
export HOME
trap 'rm -rf "$HOME"' EXIT
timeout 120 emacs -Q --batch -l ert -l "$(dirname "$0")/vesk-mode-test.el" -f ert-run-tests-batch-and-exit
