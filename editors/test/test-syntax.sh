#!/bin/sh
# Builds FOLDER/vesk.syntax from the sample game's words, a "gsub" (so that
# labels have uses as well as their subr) and "bytv", a command that takes
# a byte string; the sample game has neither.
#   test-syntax.sh VESK_SYNTAX_TOOL SAMPLE_WORDS FOLDER
{
  cat "$2"
  echo 'command | gsub | # | label | Flow | Runs the subroutine of that label.'
  echo 'command | bytv | b | bytes | Output | Writes the bytes to the reply.'
} >"$3/words.txt" || exit 1
"$1" build "$3/words.txt" "$3/vesk.syntax" >/dev/null
