# `kinrow fan` as a process: the PDF of the fan and its list of names, its
# texts and embedded fonts; an SVG with real text on paths that xmllint and
# rsvg-convert take; a PNG at --dpi; the same fan from a GEDCOM file; the
# paper chosen, asked for and made to measure; and the refusals, with the
# data set unchanged after every run.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/run_lib.sh"
start_work fan "$1" "$2"

read_only_sample

fan() {  # ARGS...: status in $status, output in $WORK/out, messages in $WORK/err
  set +e
  "$KINROW" fan "$@" >"$WORK/out" 2>"$WORK/err"
  status=$?
  set -e
}

# The PDF: the half fan on A4 on its side, the names of its few numbered
# cells at the foot of the same page.
fan "$data" -o "$WORK/fan.pdf" --paper a4
[ "$status" = 0 ] || fail "fan ended with $status: $(cat "$WORK/err")"
grep -q "fan.pdf: a fan of 8 generations, 43 ancestors known, 9 cells numbered and listed on the fan's page, on a4 landscape" "$WORK/err" ||
  fail "summary: $(cat "$WORK/err")"
pdfinfo "$WORK/fan.pdf" >"$WORK/info"
grep -q "^Pages: *1$" "$WORK/info" || fail "pages: $(grep Pages "$WORK/info")"
grep -q "Page size: *841.89 x 595.276" "$WORK/info" || fail "not A4 on its side: $(grep size "$WORK/info")"
qpdf --check "$WORK/fan.pdf" >"$WORK/check" || fail "qpdf: $(cat "$WORK/check")"
pdffonts "$WORK/fan.pdf" >"$WORK/fonts"
grep -q "DejaVuSans .* yes yes" "$WORK/fonts" || fail "the font is not embedded as a subset: $(cat "$WORK/fonts")"
pdftotext -f 1 -l 1 "$WORK/fan.pdf" "$WORK/page1.txt"
grep -q "Fan chart of Daniel James Ashford" "$WORK/page1.txt" || fail "title: $(head -3 "$WORK/page1.txt")"
# (A text along an arc is drawn a letter at a time, which pdftotext does
# not join up again: a radial name is looked for here, the arcs' in the SVG.)
grep -q "^Martha$" "$WORK/page1.txt" || fail "a radial name: $(head -20 "$WORK/page1.txt")"
grep -q "Thérèse Gagnon" "$WORK/page1.txt" || fail "the legend's accented name: $(head -20 "$WORK/page1.txt")"
grep -q "= no. 6[45]" "$WORK/page1.txt" || fail "no repeat points to its full cell"
grep -q "Names of the numbered cells" "$WORK/page1.txt" || fail "no list of names: $(cat "$WORK/page1.txt")"
grep -q "Thomas Ashford (1785" "$WORK/page1.txt" || fail "the list: $(cat "$WORK/page1.txt")"
# A5 leaves no room at the foot: the list goes on a page of its own.
fan "$data" -o "$WORK/small.pdf" --paper a5 -g 7
[ "$status" = 0 ] || fail "a5: $(cat "$WORK/err")"
grep -q "listed on 1 page, on a5 landscape" "$WORK/err" || fail "a5: $(cat "$WORK/err")"
pdftotext -f 2 -l 2 "$WORK/small.pdf" "$WORK/small2.txt"
grep -q "^Names of the numbered cells$" "$WORK/small2.txt" || fail "a5's list: $(cat "$WORK/small2.txt")"
kept "the PDF"

# SVG: the fan with real text, the arcs' names on paths; the list beside it.
mkdir "$WORK/svg"
fan "$data" -o "$WORK/svg/fan.svg" --shape full --colour generation
[ "$status" = 0 ] || fail "svg: $(cat "$WORK/err")"
(cd "$WORK/svg" && ls) >"$WORK/svgs"
printf '%s\n' fan.svg >"$WORK/expected"
diff "$WORK/expected" "$WORK/svgs" >/dev/null || fail "svg files: $(cat "$WORK/svgs")"
for svg in "$WORK"/svg/*.svg; do
  xmllint --noout "$svg" || fail "$svg is not well-formed"
  rsvg-convert "$svg" -o "$WORK/svg.png" || fail "rsvg-convert cannot draw $svg"
done
grep -q "<textPath" "$WORK/svg/fan.svg" || fail "no text along a path"
grep -q ">Renée Marie LeBlanc</textPath>" "$WORK/svg/fan.svg" || fail "the mother's name is not a real text on its arc"

# PNG at --dpi, a quarter fan on A4 upright.
fan "$data" -o "$WORK/fan.png" --shape quarter -g 5 --dpi 72 --paper a4 --colour none
[ "$status" = 0 ] || fail "png: $(cat "$WORK/err")"
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{printf "%d x %d", (($1*256+$2)*256+$3)*256+$4, (($5*256+$6)*256+$7)*256+$8}'; }
[ "$(png_size "$WORK/fan.png")" = "596 x 842" ] || fail "png: $(png_size "$WORK/fan.png")"
[ ! -e "$WORK/fan-names.png" ] || fail "a list with every name written"

# A GEDCOM source draws the fan its data set draws: the same cells known
# and numbered, the same list of names.
fan "$data" -o "$WORK/dir.pdf" --paper a4
grep ": a fan of " "$WORK/err" | sed 's/^[^:]*: //' >"$WORK/dir.summary"
"$KINROW" export "$data" "$WORK/tree.ged" >/dev/null 2>&1
fan "$WORK/tree.ged" -p @I1@ -o "$WORK/ged.pdf" --paper a4
[ "$status" = 0 ] || fail "gedcom: $(cat "$WORK/err")"
grep ": a fan of " "$WORK/err" | sed 's/^[^:]*: //' >"$WORK/ged.summary"
diff "$WORK/dir.summary" "$WORK/ged.summary" >/dev/null || fail "gedcom: $(cat "$WORK/ged.summary")"
pdftotext "$WORK/ged.pdf" "$WORK/ged1.txt"
grep -q "Thomas Ashford (1785–1850)" "$WORK/ged1.txt" || fail "the GEDCOM's list: $(cat "$WORK/ged1.txt")"

# The paper: a fan not read on the paper asked for is refused, with the
# page it needs; without --paper a larger sheet is taken; fit makes one.
fan "$data" -g 12 -o "$WORK/none.pdf" --paper a5
[ "$status" = 1 ] || fail "12 generations on a5 ended with $status"
grep -q "^kinrow: 12 generations of this fan cannot be read on a5 landscape (.*); a page of about [0-9]* x [0-9]* mm holds them" "$WORK/err" ||
  fail "a5: $(cat "$WORK/err")"
PAPERSIZE=a5 "$KINROW" fan "$data" -g 9 -o "$WORK/big.pdf" >"$WORK/out" 2>"$WORK/err" || fail "a larger sheet: $(cat "$WORK/err")"
grep -q "on a2 landscape (the smallest sheet it is read on)" "$WORK/err" || fail "a larger sheet: $(cat "$WORK/err")"
fan "$data" -g 10 -o "$WORK/fit.pdf" --paper fit
[ "$status" = 0 ] || fail "fit: $(cat "$WORK/err")"
grep -q "on a page of [0-9]* x [0-9]* mm made to the fan's measure" "$WORK/err" || fail "fit: $(cat "$WORK/err")"

# Refusals: exit 1 and one line, nothing written; usage errors exit 64.
check_refused() {  # expected status, message pattern, ARGS...
  local expected=$1 pattern=$2
  shift 2
  fan "$@"
  [ "$status" = "$expected" ] || fail "$* ended with $status: $(cat "$WORK/err")"
  grep -q "$pattern" "$WORK/err" || fail "$*: $(cat "$WORK/err")"
}
check_refused 64 "OUT.pdf, OUT.svg or OUT.png" "$data" -o "$WORK/none.txt"
check_refused 64 "shape" "$data" --shape round -o "$WORK/none.pdf"
check_refused 64 "colour" "$data" --colour pink -o "$WORK/none.pdf"
check_refused 64 "generations" "$data" -g 1 -o "$WORK/none.pdf"
check_refused 64 "generations" "$data" -g 17 -o "$WORK/none.pdf"
check_refused 64 "paper" "$data" --paper a9 -o "$WORK/none.pdf"
check_refused 1 'nobody named "Nobody, Here"' "$data" -p "Nobody, Here" -o "$WORK/none.pdf"
check_refused 1 "$WORK/missing/fan.pdf: " "$data" -o "$WORK/missing/fan.pdf"
check_refused 1 "larger than a PDF page can be; at most 1[0-5] generations can be drawn for this person" "$data" -g 16 -o "$WORK/none.pdf"
check_refused 1 "too large for a PNG" "$data" -g 12 --paper fit --dpi 600 -o "$WORK/none.png"
[ ! -e "$WORK/none.pdf" ] && [ ! -e "$WORK/none.png" ] || fail "a refused run wrote its output"
"$KINROW" fan --help >"$WORK/help"
grep -q "^Usage: kinrow fan" "$WORK/help" || fail "help: $(head -3 "$WORK/help")"
! awk 'length($0) > 80' "$WORK/help" | grep . >/dev/null || fail "help wider than a terminal: $(awk 'length($0) > 80' "$WORK/help")"
kept "every run"
echo "fan passed"
