# Standard output that cannot be written ends a run as a failure, the
# dialogue's transcript and every subcommand's output alike: a full disk
# (/dev/full) with the system's reason on standard error and status 1, a
# reader that has gone (a pipe with no reader left) at once, with status
# 141 and no word, as other programs end.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/run_lib.sh"
start_work output-lost "$@"

copy_sample "$WORK/family"
# The keys of the README's first session: an index built, a chart shown.
printf '\r13\rAYNQK' >"$WORK/keys"

# A pipe whose reader is gone before anything is written: opened for
# reading and writing, then for writing, then the reading end closed.
mkfifo "$WORK/fifo"
exec 3<>"$WORK/fifo"
exec 4>"$WORK/fifo"
exec 3<&-

# expect CASE WANT_STATUS WANT_ERR COMMAND...: WANT_ERR is a text standard
# error must hold, or "" for none at all. The command's standard output is
# given by the caller through OUT (a path or "&4").
expect() {
  local case=$1 want_status=$2 want_err=$3
  shift 3
  set +e
  if [ "$OUT" = "&4" ]; then
    "$@" <"$WORK/keys" >&4 2>"$WORK/err"
  else
    "$@" <"$WORK/keys" >"$OUT" 2>"$WORK/err"
  fi
  status=$?
  set -e
  [ "$status" = "$want_status" ] || fail "$case: status $status, not $want_status: $(cat "$WORK/err")"
  if [ -z "$want_err" ]; then
    [ ! -s "$WORK/err" ] || fail "$case: said $(cat "$WORK/err")"
  else
    grep -qF -- "$want_err" "$WORK/err" || fail "$case: said $(cat "$WORK/err")"
  fi
}

full="No space left on device"
OUT=/dev/full
expect "the dialogue's transcript on a full disk" 1 "kinrow: the screen cannot be written to standard output: $full" \
  "$KINROW" "$WORK/family"
[ ! -e "$WORK/family/kinrow.tmp" ] || fail "a run ended by its output left kinrow.tmp"
expect "--help on a full disk" 1 "kinrow: standard output cannot be written: $full" "$KINROW" --help
expect "--version on a full disk" 1 "kinrow: standard output cannot be written: $full" "$KINROW" --version
expect "export to /dev/stdout on a full disk" 1 "kinrow: /dev/stdout: cannot be written: $full" \
  "$KINROW" export "$WORK/family" /dev/stdout
expect "export to - on a full disk" 1 "kinrow: standard output cannot be written: $full" \
  "$KINROW" export "$WORK/family" -
expect "a chart on standard output on a full disk" 1 "kinrow: standard output cannot be written: $full" \
  "$KINROW" ahnentafel "$WORK/family"

OUT="&4"
rm -f "$WORK/family/kinrow.idx"
expect "the dialogue's transcript into a pipe with no reader" 141 "" "$KINROW" "$WORK/family"
[ ! -e "$WORK/family/kinrow.tmp" ] || fail "a run ended by its reader left kinrow.tmp"
expect "--help into a pipe with no reader" 141 "" "$KINROW" --help
# /dev/stdout is a name like any other: a FIFO no process reads is refused
# at once, as every output is, rather than written into.
expect "export to /dev/stdout, a pipe with no reader" 1 "kinrow: /dev/stdout: cannot be written: No process reads it" \
  "$KINROW" export "$WORK/family" /dev/stdout
expect "export to - into a pipe with no reader" 141 "" "$KINROW" export "$WORK/family" -
expect "a chart into a pipe with no reader" 141 "" "$KINROW" ahnentafel "$WORK/family"
# The chart command that also prints ignores SIGPIPE for the printer's sake:
# its own output's reader gone still ends it the same way.
KINROW_PRINTER="$WORK/printer.prn" expect "a printed chart into a pipe with no reader" 141 "" \
  "$KINROW" ahnentafel "$WORK/family" --print
exec 4>&-

# Output that reaches its reader is no failure.
OUT="$WORK/out"
expect "the dialogue into a file" 0 "" "$KINROW" "$WORK/family"
grep -q "Generation" "$WORK/out" || fail "the transcript has no chart"
# "-" is standard output itself, whatever it is: the GEDCOM text there, the
# summary on standard error, no file named "-".
(cd "$WORK" && "$KINROW" export "$WORK/family" - >"$WORK/dash.ged" 2>"$WORK/err") || fail "export to -: $(cat "$WORK/err")"
head -1 "$WORK/dash.ged" | grep -q "^0 HEAD" || fail "export to - wrote no GEDCOM text"
grep -q "^Exported .* to standard output" "$WORK/err" || fail "export to -: $(cat "$WORK/err")"
[ ! -e "$WORK/-" ] || fail "export to - made a file named -"
