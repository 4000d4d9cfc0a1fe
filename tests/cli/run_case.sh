#!/usr/bin/env bash
# Runs one command-line case of tests/cli/cases (see CONTRIBUTING) and compares
# what it gave with what the case expects:
#   bash tests/cli/run_case.sh PROGRAM CASES NAME
# The run's folder holds a copy of CASES/folder and of the case's own ROM,
# NAME.gb, when it has one. NAME.args gives the arguments, one a line; NAME.stdin
# standard input (none: empty); NAME.out and NAME.err standard output and error
# (none: empty); NAME.rc the exit code (none: 0); NAME.patched.gb what NAME.gb
# holds afterwards (none: as it was). Every other file stays as it was, and no
# other is made.
set -uo pipefail
[ "$#" -eq 3 ] || { echo "usage: run_case.sh PROGRAM CASES NAME" >&2; exit 2; }
program=$1
cases=$2
name=$3
case_file() { echo "$cases/$name.$1"; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/run" "$scratch/expected"
cp -r "$cases/folder/." "$scratch/run/"
[ -f "$(case_file gb)" ] && cp "$(case_file gb)" "$scratch/run/"
cp -r "$scratch/run/." "$scratch/expected/"
[ -f "$(case_file patched.gb)" ] && cp "$(case_file patched.gb)" "$scratch/expected/$name.gb"

mapfile -t arguments < "$(case_file args)"
stdin=$(case_file stdin)
[ -f "$stdin" ] || stdin=/dev/null
(cd "$scratch/run" && exec "$program" "${arguments[@]}") \
  < "$stdin" > "$scratch/out" 2> "$scratch/err"
rc=$?

failed=0
differ() {
  echo "$name: $1" >&2
  failed=1
}
# The expected text of a stream, or none.
expected() { if [ -f "$(case_file "$1")" ]; then cat "$(case_file "$1")"; fi; }
expected_rc=$(expected rc)
[ "$rc" -eq "${expected_rc:-0}" ] || differ "exit code $rc, not ${expected_rc:-0}"
for stream in out err; do
  if ! cmp -s <(expected $stream) "$scratch/$stream"; then
    differ "standard $([ $stream = out ] && echo output || echo error) differs:"
    diff <(expected $stream) "$scratch/$stream" >&2
  fi
done
diff -r "$scratch/expected" "$scratch/run" >&2 || differ "the folder is not as expected"
exit "$failed"
