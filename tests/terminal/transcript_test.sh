# With standard output a file or a pipe, the screen arrives as a plain-text
# transcript: no escape sequences, each line once, the whole chart in it.
# TERM does not matter there.
set -euo pipefail
KINROW=$(realpath "$1")
SOURCE_DIR=$2
WORK=$(mktemp -d "${TMPDIR:-/tmp}/kinrow-transcript.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
mkdir "$WORK/family"
cp "$SOURCE_DIR"/samples/family/{INDIV2,MARR2,NAME2}.DAT "$WORK/family/"
cd "$WORK"

# The README's first session: base RIN 1, 13 generations, the Ahnentafel
# chart with RIN numbers to the disk file, then quit and keep the index.
status=0
printf '\r13\rAYDQK' | TERM=dumb "$KINROW" family >"$WORK/out.txt" 2>"$WORK/err.txt" || status=$?
[[ $status == 0 ]] || fail "exit status $status: $(cat "$WORK/err.txt")"
if LC_ALL=C grep -q $'\x1b' "$WORK/out.txt"; then fail "an ESC byte in the transcript"; fi
LC_ALL=C grep -q '[[:cntrl:]]' <(tr -d '\n' <"$WORK/out.txt") && fail "a control byte in the transcript"

has_once() {
  local count
  count=$(grep -c -F -x -- "$1" "$WORK/out.txt" || true)
  [[ $count == 1 ]] || fail "\"$1\" is $count times in the transcript"
}
has_once "                                  KINROW.EXE"
has_once "              Enter drive:\\path of PAF data files ?  family"
has_once "              Enter Number of Generations 13"
has_once "    <N>ew Data Base    <S>ame Data Base  or   <Q>uit"
for generation in $(seq 1 13); do
  count=$(grep -c -- "^+* Generation  $generation " "$WORK/out.txt" || true)
  [[ $count == 1 ]] || fail "the banner of generation $generation is $count times in the transcript"
done
# A name in code page 437 arrives as its UTF-8 letters.
grep -qF "ORTEGA, Sofía Begoña (2)" "$WORK/out.txt" || fail "the spouse's name is not as text in the transcript"
echo "ok"
