#!/bin/sh
# Builds FOLDER/vesk.syntax from the sample game's words and a "gsub", so
# that labels have uses as well as their subr (the sample game has no gsub).
#   label-syntax.sh VESK_SYNTAX_TOOL SAMPLE_WORDS FOLDER
{
  cat "$2"
  echo 'command | gsub | # | label | Flow | Runs the subroutine of that label.'
} >"$3/words.txt" || exit 1
"$1" build "$3/words.txt" "$3/vesk.syntax" >/dev/null
