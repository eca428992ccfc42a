# The program on the real file system: a data set in a directory whose name
# holds accented letters and a blank, opened by typing and by DATADIR; a
# read-only data set (a read-only tmpfs mount as root, a directory without
# write permission otherwise) with and without a work directory; and an
# index build ended by SIGTERM, which leaves no temporary index (kinrow.tmp,
# or the kinrow.<unique>.tmp of each run) behind.
set -euo pipefail
KINROW=$1
SOURCE_DIR=$2
BINARY_DIR=$3
WORK=$(mktemp -d "${TMPDIR:-/tmp}/kinrow-files.XXXXXX")
MOUNTED=""
cleanup() {
  if [ -n "$MOUNTED" ]; then umount "$MOUNTED" 2>/dev/null || true; fi
  chmod -R u+w "$WORK" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

source "$(dirname "${BASH_SOURCE[0]}")/run_lib.sh"

# The temporary indexes in a directory: the one name of older builds and
# the names of each run's own.
temporaries() { (cd "$1" && ls -A | grep -E '^kinrow(\..*)?\.tmp$' || true); }

# A listing of a directory with the bytes of each file, to compare.
state() { (cd "$1" && stat -c "%y %h" . && ls -l --time-style=+%s.%N && md5sum ./*); }

sample=$SOURCE_DIR/samples/family

# --- Accented letters and a blank in the directory's name, under UTF-8.
export LC_ALL=C.UTF-8
accented="$WORK/Généalogie/Famille ñ"
mkdir -p "$accented"
cp "$sample"/*.DAT "$accented/"
# DATADIR: no index yet; base RIN 1, 3 generations, the Ahnentafel chart to
# disk, then Q and keep the index.
run '\r3\rand' "$accented"
[ "$status" = 2 ] || fail "DATADIR: the run ended with $status"
[ -s "$accented/kinrow.idx" ] || fail "DATADIR: no index in $accented"
grep -q 'ASHFORD, Daniel James' "$accented/AHNENTAF.TXT" || fail "DATADIR: no chart in $accented"
# Typed: the index is offered (E), then Q at the main menu.
run "$accented"'\req'
[ "$status" = 0 ] || fail "typed: the run ended with $status: $(cat "$WORK/err")"
grep -q 'There is an existing index file for' "$WORK/out" || fail "typed: the index was not offered"
# Under a locale whose characters are ASCII alone, é has no spelling.
LC_ALL=C run "$accented"'\rqqk'
[ "$status" = 0 ] || fail "C locale: the run ended with $status"
grep -q ' not found' "$WORK/out" || fail "C locale: the accented path was found"

# --- A read-only data set.
readonly_dir="$WORK/ro"
mkdir -p "$readonly_dir"
how=""
if [ "$(id -u)" = 0 ]; then
  if mount -t tmpfs -o size=16m tmpfs "$readonly_dir" 2>/dev/null; then
    MOUNTED=$readonly_dir
    cp "$sample"/*.DAT "$readonly_dir/"
    if mount -o remount,ro "$readonly_dir" 2>/dev/null; then how="a read-only tmpfs mount"; fi
  fi
else
  cp "$sample"/*.DAT "$readonly_dir/"
  chmod a-w "$readonly_dir"
  how="a directory without write permission"
fi
if [ -z "$how" ]; then
  echo "SKIP: the read-only data set: no read-only mount can be made here (root without mount rights)"
else
  before=$(state "$readonly_dir")
  # No work directory and no directory of the user's own to be had (HOME
  # is a file): the plain message where the base RIN would be asked, and Q
  # ends the program, with nothing asked about an index never built.
  printf 'no directory\n' >"$WORK/home-file"
  HOME=$WORK/home-file XDG_CACHE_HOME='' run 'q' "$readonly_dir"
  [ "$status" = 0 ] || fail "read-only: the run ended with $status"
  grep -q 'is read-only:' "$WORK/out" || fail "read-only: no plain message"
  grep -q 'KINROW_WORK_DIR' "$WORK/out" || fail "read-only: the message does not name the work directory"
  if grep -q 'Unknown Error' "$WORK/out"; then fail "read-only: an Unknown Error"; fi
  if grep -q 'Do you wish\|rase your Index' "$WORK/out"; then fail "read-only: Q asked on"; fi
  # No work directory: the user's own default one, under XDG_CACHE_HOME, one
  # for each data set named from its absolute path, made readable by the
  # user alone; the screens name the index there.
  own="$WORK/cache/kinrow/$(printf '%s' "${readonly_dir#/}" | sed 's/%/%25/g; s/_/%5F/g; s|/|_|g')"
  XDG_CACHE_HOME=$WORK/cache run '\r3\rands' "$readonly_dir"
  [ "$status" = 2 ] || fail "default work directory: the run ended with $status: $(cat "$WORK/err")"
  [ -s "$own/kinrow.idx" ] || fail "default work directory: no index in $own: $(ls -R "$WORK/cache" 2>&1)"
  grep -q 'ASHFORD, Daniel James' "$own/AHNENTAF.TXT" || fail "default work directory: no chart in $own"
  [ "$(stat -c %a "$WORK/cache/kinrow")" = 700 ] && [ "$(stat -c %a "$own")" = 700 ] ||
    fail "default work directory: not the user's own: $(stat -c %a "$WORK/cache/kinrow" "$own")"
  # (the name is longer than a row: the transcript's rows joined)
  tr -d '\n' <"$WORK/out" | grep -qF "in $own/kinrow.idx" || fail "default work directory: the index is not named there"
  # Without XDG_CACHE_HOME: ~/.cache/kinrow/.
  mkdir "$WORK/home"
  HOME=$WORK/home XDG_CACHE_HOME='' run '\r3\r' "$readonly_dir"
  [ -s "$WORK/home/.cache/kinrow/${own##*/}/kinrow.idx" ] || fail "no index under ~/.cache/kinrow: $(ls -R "$WORK/home")"
  # A --work-dir that is not there yet is made, with its parents.
  run '\r3\r' --work-dir "$WORK/made/work" "$readonly_dir"
  [ -s "$WORK/made/work/kinrow.idx" ] || fail "--work-dir: the missing directory was not made"
  [ "$(stat -c %a "$WORK/made/work")" = 700 ] || fail "--work-dir: the made directory is not the user's own"
  # --work-dir: the index and the Ahnentafel chart there; the same data set
  # again offers that index; Q at the main menu.
  mkdir -p "$WORK/work"
  run '\r3\rand' --work-dir "$WORK/work" "$readonly_dir"
  [ "$status" = 2 ] || fail "--work-dir: the run ended with $status"
  [ -s "$WORK/work/kinrow.idx" ] || fail "--work-dir: no index in the work directory"
  grep -q 'ASHFORD, Daniel James' "$WORK/work/AHNENTAF.TXT" || fail "--work-dir: no chart in the work directory"
  [ -z "$(temporaries "$WORK/work")" ] || fail "--work-dir: $(temporaries "$WORK/work") left behind"
  # KINROW_WORK_DIR: a descendant chart from Richard Ashford (59) to Daniel
  # (1) to disk, announced in the work directory.
  mkdir -p "$WORK/setting"
  KINROW_WORK_DIR=$WORK/setting run '\r13\rdn59\ry1\rydTitle\r' "$readonly_dir"
  [ "$status" = 2 ] || fail "KINROW_WORK_DIR: the run ended with $status"
  grep -q "Disk File will be" "$WORK/out" || fail "KINROW_WORK_DIR: the chart file was not announced"
  grep -q 'Richard' "$WORK/setting/DESCDAT.TXT" || fail "KINROW_WORK_DIR: no chart in the work directory"
  after=$(state "$readonly_dir")
  [ "$after" = "$before" ] || fail "the read-only data directory changed: $before\n---\n$after"
  echo "read-only data set tested on $how"
fi

# --- SIGTERM during an index build on a large data set: two people who are
# each other's and their own parents, so every entry has two parents and the
# build runs until the index is full (2^24 entries, 192 MiB).
printf 'person | 1 | M | Loop | Adam\nperson | 2 | F | Loop | Eve\nfamily | 1 | 1 | 2 | 1 2\n' >"$WORK/loop.txt"
big="$WORK/big"
"$BINARY_DIR/make_sample" "$WORK/loop.txt" "$big" >/dev/null
# An index of some earlier build, which must stay as it was.
printf 'old index...' >"$big/kinrow.idx"
cp "$big/kinrow.idx" "$WORK/old.idx"
caught=""
for attempt in 1 2 3 4 5; do
  # C: create a new index; base RIN 1; 53 generations.
  printf 'c\r53\r' >"$WORK/keys"
  "$KINROW" "$big" <"$WORK/keys" >/dev/null 2>&1 &
  pid=$!
  # Bounded polling, as in the terminal tests: until the build has written
  # to its temporary (or at most about five seconds).
  building=""
  for _ in $(seq 1 500); do
    for t in $(temporaries "$big"); do [ -s "$big/$t" ] && building=yes; done
    [ -z "$building" ] || break
    if ! kill -0 "$pid" 2>/dev/null; then break; fi
    sleep 0.01
  done
  kill -TERM "$pid" 2>/dev/null || true
  set +e
  wait "$pid"
  status=$?
  set -e
  if [ -n "$building" ] && cmp -s "$big/kinrow.idx" "$WORK/old.idx"; then
    [ "$status" = 143 ] || fail "SIGTERM: the run ended with $status"
    [ -z "$(temporaries "$big")" ] || fail "SIGTERM: $(temporaries "$big") was left behind"
    caught=yes
    break
  fi
  # The build finished before the signal (or never began writing): put
  # the old index back and try again.
  cp "$WORK/old.idx" "$big/kinrow.idx"
  (cd "$big" && rm -f $(temporaries .))
done
[ -n "$caught" ] || fail "SIGTERM: every build finished before the signal arrived"

echo "data set file tests passed"
