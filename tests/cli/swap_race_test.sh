#!/usr/bin/env bash
# Outputs whose names another process keeps swapping: 200 runs, in turn
# `ahnentafel -o NAME`, the dialogue's chart file AHNENTAF.TXT and
# `export DIR NAME`, while a swapper renames over each NAME, again and
# again, a FIFO, a link to /dev/null, a regular file and a link to each of
# the data set's files. Whatever a run finds, and whenever the name
# changes, the data set's INDIV2.DAT, NAME2.DAT and MARR2.DAT keep their
# bytes, and no run hangs.
set -euo pipefail
. "$(dirname "$0")/run_lib.sh"
start_work swap-race "$1" "$2"

data=$WORK/data
out=$WORK/out
copy_sample "$data"
mkdir -p "$out" "$WORK/kept"
cp "$data"/*.DAT "$WORK/kept/"
chart=$out/AHNENTAF.TXT
gedcom=$out/tree.ged

# The swapper: its name becomes the next kind of file, each time by a
# rename over it (so the name is always there, as one kind or another),
# until the stop file appears.
cat >"$WORK/swapper.pl" <<'EOF'
use strict;
use warnings;
use POSIX qw(mkfifo);
my ($stop, $data, $name) = @ARGV;
# Each kind a run may take for its own is followed by a link to a data
# file: the change a run must see, whenever it comes. A link to /dev/null,
# the one stream a run can always open, comes most often.
my @kinds = ('null', "$data/INDIV2.DAT", 'null', "$data/NAME2.DAT", 'null', "$data/MARR2.DAT",
             'fifo', "$data/INDIV2.DAT", 'regular', "$data/INDIV2.DAT");
my $next = "$name.next";
for (my $turn = 0; !-e $stop; ++$turn) {
  my $kind = $kinds[$turn % @kinds];
  unlink $next;
  my $made;
  if ($kind eq 'fifo') {
    $made = mkfifo($next, 0600);
  } elsif ($kind eq 'null') {
    $made = symlink('/dev/null', $next);
  } elsif ($kind eq 'regular') {
    if (open(my $file, '>', $next)) {
      print $file "a file of the swapper's\n";
      $made = close($file);
    }
  } else {
    $made = symlink($kind, $next);
  }
  rename($next, $name) if $made;
}
EOF
# One swapper for each name, so each name changes as fast as can be.
perl "$WORK/swapper.pl" "$WORK/stop" "$data" "$chart" &
swappers=$!
perl "$WORK/swapper.pl" "$WORK/stop" "$data" "$gedcom" &
swappers="$swappers $!"
trap 'touch "$WORK/stop"; wait $swappers 2>/dev/null || true; rm -rf "$WORK"' EXIT

# The dialogue: the index for RIN 1 over 3 generations in the work
# directory, the Ahnentafel chart to the disk, then the end; after a failure
# Abort. Keys run out harmlessly where a refusal leaves some unread.
printf '\r3\rAYDQKA' >"$WORK/keys"
written=0
refused=0
for run in $(seq 1 200); do
  set +e
  case $((run % 3)) in
    0) timeout 30 "$KINROW" ahnentafel "$data" -o "$chart" >/dev/null 2>"$WORK/err" ;;
    1)
      rm -f "$out/kinrow.idx" "$out/kinrow.idx.src"
      timeout 30 "$KINROW" --work-dir "$out" "$data" <"$WORK/keys" >"$WORK/screen" 2>"$WORK/err"
      ;;
    2) timeout 30 "$KINROW" export "$data" "$gedcom" >/dev/null 2>"$WORK/err" ;;
  esac
  status=$?
  set -e
  [ "$status" != 124 ] || fail "run $run hung"
  for file in INDIV2.DAT NAME2.DAT MARR2.DAT; do
    cmp -s "$data/$file" "$WORK/kept/$file" || fail "run $run (kind $((run % 3))) changed $file: status $status, $(cat "$WORK/err")"
  done
  case $((run % 3)) in
    1) grep -q 'THE END' "$WORK/screen" && written=$((written + 1)) || refused=$((refused + 1)) ;;
    *) [ "$status" = 0 ] && written=$((written + 1)) || refused=$((refused + 1)) ;;
  esac
done
for swapper in $swappers; do kill -0 "$swapper" 2>/dev/null || fail "a swapper ended before the runs did"; done
# The swapper did get in the way: some runs were refused, some wrote.
[ "$written" -gt 0 ] && [ "$refused" -gt 0 ] || fail "the swapper never changed a run's outcome: $written written, $refused refused"
echo "swap race: 200 runs, $written written, $refused refused, the data set whole"
