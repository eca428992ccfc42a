# The kinrow command as a process: help, version and usage errors come out
# on the right stream with the right status, and never start the dialogue
# (standard input stays unread: a dialogue would end it and exit with 2).
set -euo pipefail
KINROW=$1
WORK=$(mktemp -d "${TMPDIR:-/tmp}/kinrow-cli.XXXXXX")
trap 'rm -rf "$WORK"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# run ARGS...: status in $status, streams in $WORK/out and $WORK/err
run() {
  set +e
  # A here-string, not a pipe: a writer that outlives the reader would end
  # with SIGPIPE and, under pipefail, give the status of the pipe.
  "$KINROW" "$@" <<<'q' >"$WORK/out" 2>"$WORK/err"
  status=$?
  set -e
}

run --help
[ "$status" = 0 ] || fail "--help exited $status"
[ ! -s "$WORK/err" ] || fail "--help wrote to standard error: $(cat "$WORK/err")"
grep -q '^Usage: kinrow' "$WORK/out" || fail "--help has no synopsis"
for needle in DATADIR --version KINROW_PRINTER; do
  grep -q -- "$needle" "$WORK/out" || fail "--help does not mention $needle"
done
if grep -q $'\e' "$WORK/out"; then fail "--help wrote an escape sequence"; fi

run --version
[ "$status" = 0 ] || fail "--version exited $status"
head -n 1 "$WORK/out" | grep -Eq '^kinrow [0-9]+\.[0-9]+\.[0-9]+$' || fail "--version printed: $(cat "$WORK/out")"

for wrong in "--no-such-option" "-z" "one two"; do
  # shellcheck disable=SC2086
  run $wrong
  [ "$status" = 64 ] || fail "'$wrong' exited $status"
  [ ! -s "$WORK/out" ] || fail "'$wrong' wrote to standard output: $(cat "$WORK/out")"
  [ "$(wc -l <"$WORK/err")" = 2 ] || fail "'$wrong' wrote: $(cat "$WORK/err")"
  grep -q -- "--help" "$WORK/err" || fail "'$wrong' does not point to --help"
done

echo "process tests passed"
