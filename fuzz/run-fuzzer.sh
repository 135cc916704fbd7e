#!/bin/sh
# Runs one libFuzzer target for a while, as CTest and `./run.sh fuzz` do:
#   run-fuzzer.sh BINARY SECONDS SEED_FOLDER FINDINGS_FOLDER [CORPUS_FOLDER]
# The seeds are only read. New inputs go to CORPUS_FOLDER (kept between runs)
# or, without one, to a folder removed afterwards. A crash, leak, timeout or
# memory blow-up leaves its input in FINDINGS_FOLDER and fails the run. The
# timeout is wall-clock time: 30 s leaves room for a busy machine (the sample
# engine's longest request, a million steps, takes about half a second).
# The target's own scratch files live in a folder of their own on a memory
# file system when there is one; the fuzzer may end without running exit
# handlers, so that folder is removed here.
set -u
binary=$1 seconds=$2 seeds=$3 findings=$4 corpus=${5:-}
parent=/tmp
[ -d /dev/shm ] && [ -w /dev/shm ] && parent=/dev/shm
scratch=$(mktemp -d "$parent/$(basename "$binary").XXXXXX") || exit 1
if [ -z "$corpus" ]; then
  corpus=$scratch/corpus
fi
mkdir -p "$corpus" "$findings" "$scratch/tmp"
TMPDIR=$scratch/tmp "$binary" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" "$seeds"
rc=$?
rm -rf "$scratch"
exit $rc
