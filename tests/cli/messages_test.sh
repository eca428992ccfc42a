# Messages that quote outside text (a GEDCOM file's lines, the names given
# on the command line) write only printable characters of the locale's
# character set: no escape, no 8-bit control (the one-byte CSI 0x9B), no
# byte that is no character of the set.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/run_lib.sh"
start_work messages "$@"

# A second NAME (reported as left out, quoted) with an escape, a CSI as a
# UTF-8 character, a CSI as a bare byte and a byte that is no UTF-8.
printf '0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME John /Smith/\n1 NAME Bad\033[2J\302\233[5m\233\377 /Name/\n0 TRLR\n' \
  >"$WORK/people.ged"
csi=$(printf '\233')
odd="$WORK/odd${csi}name"

# clean FILE CASE: FILE holds only printable UTF-8 text and line ends.
clean() {
  iconv -f UTF-8 -t UTF-8 "$1" >/dev/null 2>&1 || fail "$2: not valid UTF-8: $(od -c "$1" | head)"
  if LC_ALL=C grep -q $'[\001-\011\013-\037\177]' "$1"; then fail "$2: a control code: $(od -c "$1" | head)"; fi
  if LC_ALL=C grep -q $'\302[\200-\237]' "$1"; then fail "$2: an 8-bit control: $(od -c "$1" | head)"; fi
}

for locale in C.UTF-8 C; do
  rm -rf "$WORK/imported" "$odd"
  set +e
  LC_ALL=$locale "$KINROW" import "$WORK/people.ged" "$WORK/imported" >"$WORK/out" 2>"$WORK/err"
  status=$?
  set -e
  [ "$status" = 0 ] || fail "import under $locale exited $status: $(cat "$WORK/err")"
  grep -q 'a further NAME "Bad?\[2J' "$WORK/err" || fail "the report under $locale: $(cat "$WORK/err")"
  clean "$WORK/err" "the import's reports under $locale"
  if [ "$locale" = C ]; then
    if LC_ALL=C grep -q $'[\200-\377]' "$WORK/err"; then fail "a byte above 127 under the C locale"; fi
  fi

  # A name given on the command line, in the messages and the summaries.
  set +e
  LC_ALL=$locale "$KINROW" export "$WORK/imported" "$odd" >"$WORK/out" 2>"$WORK/err"
  status=$?
  set -e
  [ "$status" = 0 ] || fail "export under $locale exited $status: $(cat "$WORK/err")"
  [ -f "$odd" ] || fail "the file was not made under its own name"
  grep -q "to $WORK/odd?name" "$WORK/err" || fail "the export's summary under $locale: $(cat "$WORK/err")"
  clean "$WORK/err" "the export's summary under $locale"
  set +e
  LC_ALL=$locale "$KINROW" render "$WORK/missing${csi}$(printf '\033[2J')" >"$WORK/out" 2>"$WORK/err"
  set -e
  grep -q "$WORK/missing??\[2J: cannot be read" "$WORK/err" || fail "render's message under $locale: $(cat "$WORK/err")"
  clean "$WORK/err" "render's message under $locale"
done
