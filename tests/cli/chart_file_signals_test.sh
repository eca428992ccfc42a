#!/usr/bin/env bash
# The dialogue ended by a signal while its descendant chart waits for the
# title, the chart file begun under its temporary: SIGTERM, SIGINT and
# SIGHUP end it with 128 + the signal's number, the older DESCDAT.TXT as it
# was (bytes and mode) and no temporary left; SIGKILL leaves the older file
# whole too, and the temporary it could not remove goes with the next chart
# of that name, which replaces the file whole.
set -euo pipefail
. "$(dirname "$0")/run_lib.sh"
start_work chart-signals "$1" "$2"

data=$WORK/data
copy_sample "$data"
# The index for RIN 1 over 13 generations, the descendant chart from
# Richard (59) to Daniel James (1) to the disk; the title, then the end.
to_title='\r13\rDY59\rY1\rYD'
rest='Family\rQK'
fresh() { rm -f "$data/kinrow.idx" "$data/kinrow.idx.src"; }
temporaries() { (cd "$data" && ls -A | grep -E '^\.DESCDAT\.TXT\.' || true); }

fresh
run "$to_title$rest" "$data"
[ "$status" = 0 ] || fail "the clean chart ended with $status: $(tail -3 "$WORK/err")"
cp "$data/DESCDAT.TXT" "$WORK/clean.TXT"
grep -q 'ASHFORD' "$WORK/clean.TXT" || fail "the clean chart holds no entry"

older="an older chart"$'\r'
for signal in TERM INT HUP KILL; do
  fresh
  printf '%s\n' "$older" >"$data/DESCDAT.TXT"
  chmod 600 "$data/DESCDAT.TXT"
  rm -f "$WORK/keys.fifo"
  mkfifo "$WORK/keys.fifo"
  "$KINROW" "$data" <"$WORK/keys.fifo" >"$WORK/out" 2>"$WORK/err" &
  pid=$!
  exec {keys}>"$WORK/keys.fifo"
  printf "$to_title" >&$keys
  # The title is asked once the chart file is begun: its temporary is there.
  for _ in $(seq 2000); do
    [ -n "$(temporaries)" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.005
  done
  begun=$(temporaries)
  [ "$begun" = ".DESCDAT.TXT.$pid-${begun##*-}" ] || fail "SIG$signal: no temporary of run $pid: '$begun'"
  [ "$(cat "$data/DESCDAT.TXT")" = "$older" ] || fail "SIG$signal: DESCDAT.TXT changed before the chart ended"
  kill -"$signal" "$pid"
  set +e
  wait "$pid" 2>/dev/null
  status=$?
  set -e
  exec {keys}>&-
  case $signal in TERM) want=143 ;; INT) want=130 ;; HUP) want=129 ;; KILL) want=137 ;; esac
  [ "$status" = "$want" ] || fail "SIG$signal: status $status, not $want"
  [ "$(cat "$data/DESCDAT.TXT")" = "$older" ] || fail "SIG$signal: the older DESCDAT.TXT is not whole"
  [ "$(stat -c %a "$data/DESCDAT.TXT")" = 600 ] || fail "SIG$signal: the older file's mode changed"
  if [ "$signal" = KILL ]; then
    [ "$(temporaries)" = "$begun" ] || fail "SIGKILL: the temporary is not the one left: '$(temporaries)'"
    # The next chart of that name removes what the killed run left.
    fresh
    run "$to_title$rest" "$data"
    [ "$status" = 0 ] || fail "the chart after SIGKILL ended with $status"
    cmp -s "$data/DESCDAT.TXT" "$WORK/clean.TXT" || fail "the chart after SIGKILL is not whole"
    [ "$(stat -c %a "$data/DESCDAT.TXT")" = 600 ] || fail "the chart after SIGKILL did not keep the mode"
  fi
  [ -z "$(temporaries)" ] || fail "SIG$signal: a temporary is left: $(temporaries)"
done
echo "chart file signals: ok"
