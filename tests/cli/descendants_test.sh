# `kinrow descendants` as a process on a GEDCOM file of a hand-made family
# (a second marriage, eleven children, two siblings married to two
# siblings, first cousins married): the report on standard output and in a
# text file alike, one HTML page that parses, PDF pages that qpdf passes
# with their texts, the numbering systems, and the refusals.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/run_lib.sh"
start_work descendants "$1" "$2"

family=$WORK/able.ged
cp "$SOURCE_DIR/tests/cli/data/able_family.ged" "$family"

descendants() {  # ARGS...: status in $status, output in $WORK/out, messages in $WORK/err
  set +e
  "$KINROW" descendants "$@" >"$WORK/out" 2>"$WORK/err"
  status=$?
  set -e
}

# Standard output: UTF-8 text, the person by cross-reference or by name.
descendants "$family" -p @I1@
[ "$status" = 0 ] || fail "descendants ended with $status: $(cat "$WORK/err")"
cp "$WORK/out" "$WORK/by-xref.txt"
grep -qx "1.1.10 Jo Able" "$WORK/out" || fail "no entry 1.1.10: $(head -40 "$WORK/out")"
grep -qx "        Ned Gray, see no. 1.1.1.1" "$WORK/out" || fail "no pointer to Ned's entry"
# A child's list keeps the qualifier of the date its entry gives.
grep -qx "        1.3 Eve Able (b. Abt 1835)" "$WORK/out" || fail "Eve's list line: $(grep Eve "$WORK/out")"
grep -qx "    b. Abt 1835" "$WORK/out" || fail "Eve's entry: $(grep -A1 "^1.3 Eve" "$WORK/out")"
# The name with terminal controls in the file shows none.
! LC_ALL=C grep -q $'[\x01-\x09\x0b-\x1f\x7f]' "$WORK/out" || fail "a control byte reached standard output"
grep -q "Kit.*Able" "$WORK/out" || fail "the name with controls is gone"
descendants "$family" -p "Able, Adam"
cmp -s "$WORK/out" "$WORK/by-xref.txt" || fail "the same person by name gave another report"

# The systems on the command line.
descendants "$family" --numbering henry
grep -qx "        11X Jo Able (b. 1868)" "$WORK/out" || fail "henry: $(grep Jo "$WORK/out")"
descendants "$family" --numbering henry-letters
grep -qx "        11B Kit.*Able (b. 1870)" "$WORK/out" || fail "henry-letters: $(grep Kit "$WORK/out")"
descendants "$family" --numbering modified-henry
grep -qx "11(10) Jo Able" "$WORK/out" || fail "modified-henry: $(grep Jo "$WORK/out")"
descendants "$family" --numbering villiers
grep -qx "b1c1d1e1 Sam Gray" "$WORK/out" || fail "villiers: $(grep Sam "$WORK/out")"
descendants "$family" --numbering meurgey
grep -qx "III-12 Lou Gray" "$WORK/out" || fail "meurgey: $(grep Lou "$WORK/out")"
descendants "$family" --numbering ngsq
grep -qx "19. Ned⁴ Gray (Ann³, Bob², Adam¹)" "$WORK/out" || fail "ngsq: $(grep Ned "$WORK/out")"
descendants "$family" --numbering register -g 3
grep -qx "5. Ann³ Able (Bob², Adam¹)" "$WORK/out" && fail "register -g 3 carried a line into generation 4"
grep -qx "2. Bob² Able (Adam¹)" "$WORK/out" || fail "register -g 3: $(cat "$WORK/out")"
descendants "$family" --no-spouses
grep -q "Bea Cole" "$WORK/out" && fail "--no-spouses named a spouse"

# A text file holds what standard output shows; the summary says what it holds.
descendants "$family" -o "$WORK/report.txt"
[ "$status" = 0 ] || fail "-o report.txt ended with $status: $(cat "$WORK/err")"
grep -qx ".*report.txt: 21 persons in 5 generations, numbered daboville" "$WORK/err" || fail "summary: $(cat "$WORK/err")"
cmp -s "$WORK/report.txt" "$WORK/by-xref.txt" || fail "the text file is not the report"

# One HTML page that parses, its numbers linked to their entries.
descendants "$family" --numbering ngsq -o "$WORK/report.html"
[ "$status" = 0 ] || fail "-o report.html ended with $status: $(cat "$WORK/err")"
xmllint --html --noout "$WORK/report.html" 2>"$WORK/lint" || fail "xmllint: $(cat "$WORK/lint")"
grep -q '<a href="#e' "$WORK/report.html" || fail "no link in the HTML page"
grep -q '<sup>4</sup>' "$WORK/report.html" || fail "no superscript in the HTML page"

# PDF pages that qpdf passes, with the report's texts.
descendants "$family" --numbering ngsq -o "$WORK/report.pdf" --paper letter
[ "$status" = 0 ] || fail "-o report.pdf ended with $status: $(cat "$WORK/err")"
grep -q "report.pdf: 2 pages of letter, 21 persons" "$WORK/err" || fail "summary: $(cat "$WORK/err")"
qpdf --check "$WORK/report.pdf" >"$WORK/check" || fail "qpdf: $(cat "$WORK/check")"
pdftotext "$WORK/report.pdf" "$WORK/pdf.txt"
grep -q "^Generation 4$" "$WORK/pdf.txt" || fail "no heading of generation 4"
grep -q "Ola Gray, see no. 20" "$WORK/pdf.txt" || fail "no pointer in the PDF: $(cat "$WORK/pdf.txt")"

# Refusals: an unknown system, a form it cannot write, generations out of
# range (the command line's, 64); nobody of the name (1).
descendants "$family" --numbering dewey
[ "$status" = 64 ] || fail "--numbering dewey ended with $status"
grep -q "unknown numbering dewey" "$WORK/err" || fail "message: $(cat "$WORK/err")"
descendants "$family" -o "$WORK/report.doc"
[ "$status" = 64 ] || fail "-o report.doc ended with $status"
[ ! -e "$WORK/report.doc" ] || fail "report.doc was written"
descendants "$family" -g 54
[ "$status" = 64 ] || fail "-g 54 ended with $status"
descendants "$family" -p "Nobody, Such"
[ "$status" = 1 ] || fail "an unknown person ended with $status"
grep -q "^kinrow: " "$WORK/err" || fail "message: $(cat "$WORK/err")"
descendants "$WORK/none.ged"
[ "$status" = 1 ] || fail "a missing source ended with $status"
echo "descendants passed"
