# Where the outputs of the subcommands go: never over a file the run reads
# (by any spelling, through a link), never over a file that only differs in
# case, a link's target replaced with the link kept, a pipe written into, a
# directory refused, the mode of a replaced file kept.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/run_lib.sh"
start_work outputs "$1" "$2"

data=$WORK/data
mkdir -p "$data"
cp "$SOURCE_DIR"/samples/family/*.DAT "$data/"
before=$(cd "$data" && md5sum ./*.DAT)
kept() { [ "$(cd "$data" && md5sum ./*.DAT)" = "$before" ] || fail "$1: the data set changed"; }

# The data set's own files, by their names and by others.
for target in "$data/INDIV2.DAT" "$data/indiv2.dat" "$data/../data/NAME2.DAT" "$WORK/elsewhere/MARR2.DAT"; do
  mkdir -p "$WORK/elsewhere"
  set +e
  "$KINROW" export "$data" "$target" >"$WORK/out" 2>"$WORK/err"
  status=$?
  set -e
  [ "$status" = 1 ] || fail "export to $target ended with $status"
  grep -q "$target: cannot be written: it is" "$WORK/err" || fail "export to $target: $(cat "$WORK/err")"
  kept "export to $target"
done
[ ! -e "$WORK/elsewhere/MARR2.DAT" ] || fail "a PAF data file's name was written"
ln -s "$data/INDIV2.DAT" "$WORK/link.ged"
set +e
"$KINROW" export "$data" "$WORK/link.ged" 2>"$WORK/err" >/dev/null
status=$?
set -e
[ "$status" = 1 ] && grep -q 'link.ged: cannot be written: it is' "$WORK/err" || fail "a link to INDIV2.DAT: $status $(cat "$WORK/err")"
kept "export through a link"

# A file that differs in case only stays; the new one is made beside it.
echo "my notes" >"$WORK/Notes.TXT"
"$KINROW" export "$data" "$WORK/notes.txt" >/dev/null
[ "$(cat "$WORK/Notes.TXT")" = "my notes" ] || fail "Notes.TXT was replaced"
head -c 6 "$WORK/notes.txt" | grep -q '0 HEAD' || fail "notes.txt holds no GEDCOM"

# A link to a file elsewhere: the target replaced, the link kept, its mode kept.
mkdir -p "$WORK/real"
echo old >"$WORK/real/family.ged"
chmod 640 "$WORK/real/family.ged"
ln -s real/family.ged "$WORK/family.ged"
"$KINROW" export "$data" "$WORK/family.ged" >/dev/null
[ -L "$WORK/family.ged" ] || fail "the link became a file"
grep -q '^0 TRLR' "$WORK/real/family.ged" || fail "the link's target was not written"
[ "$(stat -c %a "$WORK/real/family.ged")" = 640 ] || fail "the mode was not kept: $(stat -c %a "$WORK/real/family.ged")"
[ "$(ls -A "$WORK/real")" = family.ged ] || fail "something was left beside the target: $(ls -A "$WORK/real")"

# Standard output as a pipe: written into, in order, the summary on
# standard error rather than in the GEDCOM text.
"$KINROW" export "$data" /dev/stdout 2>"$WORK/err" | tail -n 1 | grep -q '^0 TRLR' || fail "export to /dev/stdout"
grep -q '^Exported 73 individuals' "$WORK/err" || fail "export to /dev/stdout: no summary on standard error"

# A directory is refused.
set +e
"$KINROW" export "$data" "$WORK/real" >/dev/null 2>"$WORK/err"
status=$?
set -e
[ "$status" = 1 ] && grep -q 'it is a directory' "$WORK/err" || fail "export to a directory: $(cat "$WORK/err")"

# render never writes over its own stream, by any spelling or link, nor a
# PAF name (through a link; the name itself is no OUT.pdf, a usage error).
printf 'A line\r\n\f' >"$WORK/stream.pdf"
ln -s stream.pdf "$WORK/same.pdf"
ln -s NAME2.DAT "$WORK/paf.pdf"
for target in "$WORK/stream.pdf" "$WORK/../$(basename "$WORK")/stream.pdf" "$WORK/same.pdf" "$WORK/paf.pdf" \
              "$WORK/NAME2.DAT"; do
  set +e
  "$KINROW" render "$WORK/stream.pdf" -o "$target" >/dev/null 2>"$WORK/err"
  status=$?
  set -e
  want=1; [ "$target" = "$WORK/NAME2.DAT" ] && want=64
  [ "$status" = $want ] || fail "render to $target ended with $status"
  grep -q "^kinrow: " "$WORK/err" || fail "render to $target said nothing"
done
[ "$(od -An -c "$WORK/stream.pdf" | tr -d ' \n')" = 'Aline\r\n\f' ] || fail "the stream changed"
[ ! -e "$WORK/NAME2.DAT" ] || fail "render wrote a PAF data file's name"
# What is not a printer stream stops at once with a message: a device that
# never ends, random bytes.
head -c 2000000 /dev/urandom >"$WORK/random.bin"
for input in /dev/urandom "$WORK/random.bin"; do
  set +e
  "$KINROW" render "$input" -o "$WORK/noise.pdf" >/dev/null 2>"$WORK/err"
  status=$?
  set -e
  [ "$status" = 1 ] || fail "render $input ended with $status"
  grep -Eq 'not a regular file|not a printer stream of text' "$WORK/err" || fail "render $input: $(cat "$WORK/err")"
  [ ! -e "$WORK/noise.pdf" ] || fail "render $input wrote a PDF"
done
# The dialogue: a chart file or an index that is a link to a data file is
# refused with its reason, and the data file keeps its bytes.
linked=$WORK/linked
mkdir -p "$linked"
cp "$SOURCE_DIR"/samples/family/*.DAT "$linked/"
ln -s INDIV2.DAT "$linked/AHNENTAF.TXT"
sum=$(md5sum <"$linked/INDIV2.DAT")
run '\r3\rand' "$linked"
grep -q 'It is one of the files this chart reads' "$WORK/out" || fail "chart file onto INDIV2.DAT: $(tail -5 "$WORK/out")"
[ "$(md5sum <"$linked/INDIV2.DAT")" = "$sum" ] || fail "the chart was written into INDIV2.DAT"
# The same for another data set's file, whatever the case of its name.
other=$WORK/other
mkdir -p "$other"
cp "$SOURCE_DIR"/samples/family/INDIV2.DAT "$other/indiv2.dat"
rm "$linked/AHNENTAF.TXT"
ln -s ../other/indiv2.dat "$linked/AHNENTAF.TXT"
run 'c\r3\rand' "$linked"
grep -q 'It is one of the files this chart reads' "$WORK/out" || fail "chart file onto another INDIV2.DAT: $(tail -5 "$WORK/out")"
[ "$(md5sum <"$other/indiv2.dat")" = "$sum" ] || fail "the chart was written into another data set's INDIV2.DAT"
rm "$linked/AHNENTAF.TXT" "$linked/kinrow.idx"
ln -s MARR2.DAT "$linked/kinrow.idx"
sum=$(md5sum <"$linked/MARR2.DAT")
run 'c\r3\r' "$linked"
grep -q 'It is one of the files this run reads' "$WORK/out" || fail "index onto MARR2.DAT: $(tail -5 "$WORK/out")"
[ "$(md5sum <"$linked/MARR2.DAT")" = "$sum" ] || fail "the index was written into MARR2.DAT"
# A second run in a directory whose index another process holds (flock on
# the directory, as every run takes it) is told so and leaves the index.
if command -v flock >/dev/null; then
  held=$WORK/held
  mkdir -p "$held"
  cp "$SOURCE_DIR"/samples/family/*.DAT "$held/"
  printf 'theirs' >"$held/kinrow.idx"
  printf '\rQQE' >"$WORK/keys"
  set +e
  flock -o "$held" "$KINROW" "$held" <"$WORK/keys" >"$WORK/out" 2>"$WORK/err"
  status=$?
  set -e
  [ "$status" = 0 ] || fail "a run beside a held index ended with $status: $(cat "$WORK/err")"
  grep -q 'Another KINROW is using the index in' "$WORK/out" || fail "the held index was not named: $(cat "$WORK/out")"
  [ "$(cat "$held/kinrow.idx")" = theirs ] || fail "the held index was touched"
  # Once it is let go, the index is this run's.
  run 'E' "$held" 2>/dev/null || true
  grep -q 'There is an existing index file for' "$WORK/out" || fail "the index was not offered once free"
fi
# import: a data set whole in a new directory or in one that is there, an
# index of the data that was there before removed, nothing left beside;
# a directory another run holds is left alone.
"$KINROW" export "$data" "$WORK/family.ged" >/dev/null
"$KINROW" import "$WORK/family.ged" "$WORK/imported" >/dev/null 2>&1
[ "$(ls "$WORK/imported" | tr '\n' ' ')" = "INDIV2.DAT MARR2.DAT NAME2.DAT RINS.TXT " ] || fail "import: $(ls -A "$WORK/imported")"
mkdir -p "$WORK/there"
printf 'old index' >"$WORK/there/kinrow.idx"
"$KINROW" import "$WORK/family.ged" "$WORK/there" >"$WORK/out" 2>"$WORK/err"
[ ! -s "$WORK/out" ] || fail "import wrote on standard output: $(cat "$WORK/out")"
grep -q "Removed $WORK/there/kinrow.idx" "$WORK/err" || fail "import: the old index was not named: $(cat "$WORK/err")"
[ "$(ls -A "$WORK/there" | tr '\n' ' ')" = "INDIV2.DAT MARR2.DAT NAME2.DAT RINS.TXT " ] || fail "import into a directory: $(ls -A "$WORK/there")"
[ -z "$(ls -A "$WORK" | grep '^\.')" ] || fail "import left $(ls -A "$WORK" | grep '^\.') beside"
if command -v flock >/dev/null; then
  mkdir -p "$WORK/busy"
  set +e
  flock -o "$WORK/busy" "$KINROW" import "$WORK/family.ged" "$WORK/busy" >/dev/null 2>"$WORK/err"
  status=$?
  set -e
  [ "$status" = 1 ] && grep -q 'is in use by another KINROW' "$WORK/err" || fail "import into a held directory: $(cat "$WORK/err")"
  [ -z "$(ls -A "$WORK/busy")" ] || fail "import wrote into a held directory"
fi
# Every "cannot be read" and "cannot be written" gives the system's reason.
mkdir -p "$WORK/reasons/adir.ged"
mkfifo "$WORK/reasons/fifo.ged"
expect_reason() {  # expected words, then the command
  local words=$1
  shift
  set +e
  "$@" >/dev/null 2>"$WORK/err"
  local status=$?
  set -e
  [ "$status" = 1 ] && grep -q "$words" "$WORK/err" || fail "$*: $status $(cat "$WORK/err")"
}
expect_reason 'none.ged: cannot be read: No such file or directory' "$KINROW" import "$WORK/reasons/none.ged" "$WORK/r1"
expect_reason 'adir.ged: cannot be read: Is a directory' "$KINROW" import "$WORK/reasons/adir.ged" "$WORK/r1"
expect_reason 'fifo.ged: cannot be read: It is not a regular file' "$KINROW" import "$WORK/reasons/fifo.ged" "$WORK/r1"
expect_reason '/dev/full: cannot be written: No space left on device' "$KINROW" export "$data" /dev/full
expect_reason 'x.ged: cannot be written: No such file or directory' "$KINROW" export "$data" "$WORK/reasons/none/x.ged"
# A work directory on a disk that fills up while the chart file is written
# (a small tmpfs, where this test may mount one): the message gives the
# system's reason, the cut file is gone while it waits, and Retry after
# space is freed writes the whole chart file again. The keys are given as
# the program asks for them, read from its transcript (no waiting on time).
full=$WORK/full
mkdir -p "$full" "$WORK/fulldata"
cp "$SOURCE_DIR"/samples/family/*.DAT "$WORK/fulldata/"
if mount -t tmpfs -o size=64k tmpfs "$full" 2>/dev/null; then
  trap 'umount "$full" 2>/dev/null || true; rm -rf "$WORK"' EXIT
  "$KINROW" --work-dir "$WORK" "$WORK/fulldata" <<<$'\r13\rAYDQK' >/dev/null 2>&1 || true
  mv "$WORK/AHNENTAF.TXT" "$WORK/clean.TXT"
  rm -f "$WORK/kinrow.idx"
  # Two pages are left free: the index takes one, the chart's 7.7 KiB do
  # not fit in the other.
  avail=$(df --output=avail -B1 "$full" | tail -n 1 | tr -d ' ')
  head -c $((avail - 8192)) /dev/zero >"$full/filler" 2>/dev/null || true
  coproc FULLRUN { "$KINROW" --work-dir "$full" "$WORK/fulldata" 2>&1; }
  fullpid=$FULLRUN_PID
  exec {from}<&"${FULLRUN[0]}" {to}>&"${FULLRUN[1]}"
  printf '\r13\rAYD' >&$to
  asked=""
  : >"$WORK/full.out"
  while IFS= read -r line <&$from; do
    printf '%s\n' "$line" >>"$WORK/full.out"
    case $line in *"Enter <A>bort, or <R>etry"*) asked=yes; break ;; esac
  done
  [ -n "$asked" ] || fail "full disk: no Abort/Retry: $(tail -5 "$WORK/full.out")"
  grep -q '^No space left on device' "$WORK/full.out" || fail "full disk: no reason: $(tail -6 "$WORK/full.out")"
  [ ! -e "$full/AHNENTAF.TXT" ] || fail "full disk: a cut chart file is left while the program waits"
  ! ls -A "$full" | grep -q '^\.AHNENTAF\.TXT\.' || fail "full disk: the cut chart's temporary is left while the program waits"
  rm "$full/filler"
  printf 'RQK' >&$to
  exec {to}>&-
  cat <&$from >>"$WORK/full.out"
  wait "$fullpid" || true
  cmp -s "$full/AHNENTAF.TXT" "$WORK/clean.TXT" || fail "full disk: Retry did not write the whole chart file"
  # The retry step's number stands alone on its line.
  ! grep -Eqx ' 199 ?' "$WORK/full.out" || fail "full disk: Retry failed at the retry step"
  umount "$full"
  trap 'rm -rf "$WORK"' EXIT
else
  echo "full disk: no tmpfs could be mounted here; left out"
fi
echo "outputs: ok"
