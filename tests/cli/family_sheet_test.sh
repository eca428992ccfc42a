# `kinrow family` as a process on a small GEDCOM file: the text on standard
# output and in OUT.txt, WHO by cross-reference and by name, every family
# with the index; the PDF's pages, texts, links and outline; an SVG a page
# with links between the files; PNG pages; and the refusals, the source
# unchanged after every run.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/run_lib.sh"
start_work family "$1" "$2"
export PAPERSIZE=a4 LC_ALL=C.UTF-8

# Richard and Margaret with John and Mary, his parents; Anne (adopted,
# recorded first) and Daniel; Richard's second marriage, to Ann, divorced;
# Daniel alone in a family; Alex and Ben, two men, with Eve, whose name
# holds an escape sequence.
ged=$WORK/tree.ged
printf '%s\n' "0 HEAD" "1 CHAR UTF-8" \
  "0 @I1@ INDI" "1 NAME Richard /Ashford/" "1 SEX M" "1 BIRT" "2 DATE 5 JAN 1850" "2 PLAC Leeds, Yorkshire, England" \
  "1 FAMC @F2@" "1 FAMS @F1@" "1 FAMS @F3@" \
  "0 @I2@ INDI" "1 NAME Margaret /Clay/" "1 SEX F" "1 FAMS @F1@" \
  "0 @I3@ INDI" "1 NAME John /Ashford/" "1 SEX M" "1 BIRT" "2 DATE 1820" "1 DEAT" "2 DATE 1890" "1 FAMS @F2@" \
  "0 @I4@ INDI" "1 NAME Mary /Brown/" "1 SEX F" "1 FAMS @F2@" \
  "0 @I5@ INDI" "1 NAME Daniel /Ashford/" "1 SEX M" "1 BIRT" "2 DATE 1 APR 1876" "1 FAMC @F1@" "1 FAMS @F4@" \
  "0 @I6@ INDI" "1 NAME Anne /Ashford/" "1 SEX F" "1 BIRT" "2 DATE 1878" "1 FAMC @F1@" "2 PEDI adopted" \
  "0 @I7@ INDI" "1 NAME Ann /Smith/" "1 SEX F" "1 FAMS @F3@" \
  "0 @I8@ INDI" "1 NAME Alex /Green/" "1 SEX M" "1 FAMS @F5@" \
  "0 @I9@ INDI" "1 NAME Ben /Young/" "1 SEX M" "1 FAMS @F5@" \
  "0 @I10@ INDI" "1 NAME Eve$(printf '\033')[2J /Dark/" "1 SEX F" "1 FAMC @F5@" \
  "0 @F1@ FAM" "1 HUSB @I1@" "1 WIFE @I2@" "1 MARR" "2 DATE 12 JUN 1875" "2 PLAC St Paul's, London" \
  "1 CHIL @I6@" "1 CHIL @I5@" \
  "0 @F2@ FAM" "1 HUSB @I3@" "1 WIFE @I4@" "1 CHIL @I1@" \
  "0 @F3@ FAM" "1 HUSB @I1@" "1 WIFE @I7@" "1 MARR" "2 DATE 1895" "1 DIV" "2 DATE 1899" \
  "0 @F4@ FAM" "1 HUSB @I5@" \
  "0 @F5@ FAM" "1 HUSB @I8@" "1 WIFE @I9@" "1 CHIL @I10@" \
  "0 TRLR" >"$ged"
before=$(md5sum "$ged")
kept() { [ "$(md5sum "$ged")" = "$before" ] || fail "$1: the source changed"; }

family() {  # ARGS...: status in $status, output in $WORK/out, messages in $WORK/err
  set +e
  "$KINROW" family "$@" >"$WORK/out" 2>"$WORK/err"
  status=$?
  set -e
}
has_line() {  # FILE LINE
  grep -Fxq -- "$2" "$1" || fail "no line \"$2\" in $1: $(head -30 "$1")"
}
line_of() { grep -Fxn -- "$2" "$1" | head -1 | cut -d: -f1; }

# Richard's two families on standard output, in marriage order; Daniel,
# born first, before Anne, recorded first.
family "$ged" -p @I1@
[ "$status" = 0 ] || fail "family ended with $status: $(cat "$WORK/err")"
cp "$WORK/out" "$WORK/richard.txt"
for line in \
  "Family group sheets of Richard Ashford                              Sheet 1 of 2" \
  "FAMILY GROUP SHEET: Richard Ashford and Margaret Clay             Family 1, @F1@" \
  "Husband   Richard Ashford                                            RIN 1, @I1@" \
  "  Born          5 Jan 1850, Leeds, Yorkshire, England" \
  "  Father        John Ashford (1820-1890)" \
  "  Other spouse  Ann Smith, m. 1895, see sheet 2" \
  "Married       12 Jun 1875, St Paul's, London" \
  "        Relationship  adopted" \
  "FAMILY GROUP SHEET: Richard Ashford and Ann Smith                 Family 3, @F3@" \
  "Divorced      1899"; do
  has_line "$WORK/richard.txt" "$line"
done
[ "$(line_of "$WORK/richard.txt" "  1. M  Daniel Ashford                                               RIN 5, @I5@")" -lt \
  "$(line_of "$WORK/richard.txt" "  2. F  Anne Ashford                                                 RIN 6, @I6@")" ] ||
  fail "the children are not in birth order: $(grep '^  [0-9]\.' "$WORK/richard.txt")"
[ "$(awk '{ if (length($0) > 80) n++ } END { print n + 0 }' "$WORK/richard.txt")" = 0 ] || fail "a line wider than 80 columns"
kept "the text"

# WHO by name gives the same sheets; OUT.txt the same bytes, with a summary.
family "$ged" -p "Ashford, Richard" -o "$WORK/named.txt"
[ "$status" = 0 ] || fail "by name: $(cat "$WORK/err")"
cmp -s "$WORK/named.txt" "$WORK/richard.txt" || fail "OUT.txt differs from standard output"
grep -Fxq "$WORK/named.txt: 2 sheets" "$WORK/err" || fail "summary: $(cat "$WORK/err")"

# Every family in record order, with the index; the two men are partners,
# and no control byte of Eve's name reaches the output.
family "$ged" --all-families -o "$WORK/all.txt"
[ "$status" = 0 ] || fail "--all-families: $(cat "$WORK/err")"
grep -Fxq "$WORK/all.txt: 5 sheets and the index of 10 names" "$WORK/err" || fail "summary: $(cat "$WORK/err")"
has_line "$WORK/all.txt" "Partner   Alex Green                                                 RIN 8, @I8@"
has_line "$WORK/all.txt" "Partner   Ben Young                                                  RIN 9, @I9@"
has_line "$WORK/all.txt" "  Father        John Ashford (1820-1890), see sheet 2"
has_line "$WORK/all.txt" "Ashford, Richard (b. 1850), RIN 1                                 sheets 1, 2, 3"
has_line "$WORK/all.txt" "        Spouse        (no partner recorded), see sheet 4"
! LC_ALL=C grep -q "$(printf '\033')" "$WORK/all.txt" || fail "an escape reached the text"
grep -q '^  1\. F  Eve?\[2J Dark ' "$WORK/all.txt" || fail "Eve: $(grep Eve "$WORK/all.txt")"

# The PDF: a page a sheet and one of the index, each page titled, the links
# and the outline.
family "$ged" --all-families -o "$WORK/all.pdf"
[ "$status" = 0 ] || fail "the PDF: $(cat "$WORK/err")"
grep -Fxq "$WORK/all.pdf: 5 sheets on 5 pages and the index of 10 names on 1 page, a4" "$WORK/err" ||
  fail "summary: $(cat "$WORK/err")"
[ "$(pdfinfo "$WORK/all.pdf" | awk '/^Pages:/ {print $2}')" = 6 ] || fail "the PDF's pages: $(pdfinfo "$WORK/all.pdf")"
qpdf --check "$WORK/all.pdf" >"$WORK/check" || fail "qpdf: $(cat "$WORK/check")"
for p in 1 2 3 4 5 6; do
  pdftotext -f $p -l $p "$WORK/all.pdf" "$WORK/page$p.txt"
  grep -q "^Family group sheets of tree.ged$" "$WORK/page$p.txt" || fail "page $p lacks the title"
done
for p in 1 2 3 4 5; do grep -q "^Sheet $p$" "$WORK/page$p.txt" || fail "page $p lacks its sheet's number"; done
grep -q "^Richard Ashford and Margaret Clay$" "$WORK/page1.txt" || fail "sheet 1's heading: $(head "$WORK/page1.txt")"
grep -q "^see sheet 2$" "$WORK/page1.txt" || fail "sheet 1 links nowhere"
grep -q "^Index of names$" "$WORK/page6.txt" || fail "the last page is not the index"
qpdf --json --json-key=outlines "$WORK/all.pdf" >"$WORK/outline"
grep -q '"title": "Sheet 1: Richard Ashford and Margaret Clay"' "$WORK/outline" || fail "outline: $(grep title "$WORK/outline")"
grep -q '"title": "Index of names"' "$WORK/outline" || fail "the index is not in the outline"
qpdf --qdf --object-streams=disable "$WORK/all.pdf" "$WORK/all.qdf"
[ "$(grep -ac '/Subtype /Link' "$WORK/all.qdf")" -ge 10 ] || fail "the PDF has too few links"
kept "the PDF"

# SVG: a file a page, real text, a link to another sheet opening that file.
family "$ged" -p @I1@ -o "$WORK/sheets.svg"
[ "$status" = 0 ] || fail "SVG: $(cat "$WORK/err")"
for f in sheets.svg sheets-2.svg; do
  xmllint --noout "$WORK/$f" || fail "$f is not well formed"
  rsvg-convert "$WORK/$f" -o "$WORK/$f.png" || fail "$f cannot be drawn"
done
[ ! -e "$WORK/sheets-3.svg" ] || fail "a third SVG page"
grep -q '<text[^>]*>Richard Ashford and Margaret Clay</text>' "$WORK/sheets.svg" || fail "the SVG has no heading text"
grep -q 'href="sheets-2.svg#sheet-2"' "$WORK/sheets.svg" || fail "the SVG's link: $(grep -o 'href="[^"]*"' "$WORK/sheets.svg" | head)"

# PNG pages at 50 dpi: A4 is 414 pixels wide.
family "$ged" -p @I1@ -o "$WORK/sheet.png" --dpi 50
[ "$status" = 0 ] || fail "PNG: $(cat "$WORK/err")"
file "$WORK/sheet.png" "$WORK/sheet-2.png" | grep -c "PNG image data, 414 x 585" | grep -qx 2 ||
  fail "the PNG pages: $(file "$WORK/sheet.png" "$WORK/sheet-2.png")"

# Refusals: a command line that cannot be understood is 64; a person of no
# family, a name of nobody and a source that is none are 1, with one line.
family "$ged" -p @I1@ --all-families
[ "$status" = 64 ] || fail "-p with --all-families ended with $status"
grep -q "^kinrow: family takes -p WHO or --all-families, not both$" "$WORK/err" || fail "message: $(cat "$WORK/err")"
family "$ged" -p @I1@ -o "$WORK/sheet.doc"
[ "$status" = 64 ] || fail "OUT.doc ended with $status"
family "$ged" -p @I6@
[ "$status" = 1 ] || fail "a person of no family ended with $status"
grep -q "^kinrow: Anne Ashford (RIN 6) is a partner in no family of " "$WORK/err" || fail "message: $(cat "$WORK/err")"
[ ! -s "$WORK/out" ] || fail "output for a person of no family"
family "$ged" -p "Nobody, Here"
[ "$status" = 1 ] || fail "nobody named ended with $status"
family "$WORK/none.ged" --all-families
[ "$status" = 1 ] || fail "a missing source ended with $status"
grep -q "^kinrow: " "$WORK/err" || fail "a missing source: $(cat "$WORK/err")"
kept "the refusals"
echo "family sheet tests passed"
