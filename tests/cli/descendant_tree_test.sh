# `kinrow descendant-tree` as a process on the hand-made family's GEDCOM
# file: the PDF's charts, links, outline and index; an SVG for each page
# with real text that xmllint and rsvg-convert take; PNG pages; and the
# refusals.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/run_lib.sh"
start_work descendant_tree "$1" "$2"

family=$WORK/able.ged
cp "$SOURCE_DIR/tests/cli/data/able_family.ged" "$family"

tree() {  # ARGS...: status in $status, output in $WORK/out, messages in $WORK/err
  set +e
  "$KINROW" descendant-tree "$@" >"$WORK/out" 2>"$WORK/err"
  status=$?
  set -e
}

tree "$family" -p "Able, Adam" -o "$WORK/tree.pdf" --paper a4
[ "$status" = 0 ] || fail "descendant-tree ended with $status: $(cat "$WORK/err")"
# The family's charts share one page of A4, the index a page of its own.
grep -q "tree.pdf: [0-9]* charts on 1 page and 1 page of the index (26 persons) on a4" "$WORK/err" || fail "summary: $(cat "$WORK/err")"
charts=$(sed -n 's/.*tree.pdf: \([0-9]*\) charts.*/\1/p' "$WORK/err")
[ "$charts" -gt 1 ] || fail "the family is $charts chart"
pages=$(pdfinfo "$WORK/tree.pdf" | awk '/^Pages:/ {print $2}')
[ "$pages" = 2 ] || fail "the PDF has $pages pages for $charts charts on one"
qpdf --check "$WORK/tree.pdf" >"$WORK/check" || fail "qpdf: $(cat "$WORK/check")"
pdftotext -layout "$WORK/tree.pdf" "$WORK/tree.txt"
grep -q "Chart 1 of $charts" "$WORK/tree.txt" || fail "chart 1 has no number"
grep -q "continued on chart 2" "$WORK/tree.txt" || fail "nothing goes on to chart 2"
grep -q "from chart 1, no. " "$WORK/tree.txt" || fail "chart 2 points nowhere back"
grep -q "see chart " "$WORK/tree.txt" || fail "no place points to a person's full box"
grep -q "GRAY, Ned (b. 1875)" "$WORK/tree.txt" || fail "the index lacks Ned"
# The links and the outline are in the file.
qpdf --qdf --object-streams=disable "$WORK/tree.pdf" "$WORK/tree.qdf"
grep -q "/Subtype /Link" "$WORK/tree.qdf" || fail "the PDF has no links"
grep -q "/Outlines" "$WORK/tree.qdf" || fail "the PDF has no outline"
! LC_ALL=C grep -q $'\x1b' "$WORK/tree.txt" || fail "a control byte of a name reached the PDF"

# SVG: a file a page (A5 takes three for the charts), real text, links to the other files.
tree "$family" -o "$WORK/tree.svg" --paper a5
[ "$status" = 0 ] || fail "-o tree.svg ended with $status: $(cat "$WORK/err")"
[ -f "$WORK/tree-2.svg" ] && [ -f "$WORK/tree-index.svg" ] || fail "the SVG pages: $(ls "$WORK")"
xmllint --noout "$WORK/tree.svg" "$WORK/tree-2.svg" "$WORK/tree-index.svg" || fail "an SVG page does not parse"
grep -q "<text[^>]*>[^<]*Adam Able" "$WORK/tree.svg" || fail "the SVG has no text of the names"
grep -q 'href="tree-2.svg#chart-[0-9]*"' "$WORK/tree.svg" || fail "the SVG does not link to a chart of page 2"
grep -q 'id="chart-1"' "$WORK/tree.svg" && grep -q 'id="chart-2"' "$WORK/tree.svg" || fail "page 1 does not hold charts 1 and 2"
rsvg-convert "$WORK/tree.svg" -o "$WORK/tree-svg.png" || fail "rsvg-convert refused the SVG"

# PNG pages.
tree "$family" -o "$WORK/tree.png" --landscape
[ "$status" = 0 ] || fail "-o tree.png ended with $status: $(cat "$WORK/err")"
# A4 on its side at 150 dpi: the PNG header's width and height.
size=$(od -An -tu1 -j16 -N8 "$WORK/tree.png" | tr -s ' ')
[ "$(head -c 4 "$WORK/tree.png" | od -An -c | tr -d ' ')" = "211PNG" ] || fail "tree.png is no PNG image"
[ "$size" = " 0 0 6 218 0 0 4 217" ] || fail "tree.png is not 1754 x 1241: $size"
# The same at 72 dpi: a point a pixel.
tree "$family" -o "$WORK/tree72.png" --landscape --dpi 72
[ "$status" = 0 ] || fail "--dpi 72 ended with $status: $(cat "$WORK/err")"
size=$(od -An -tu1 -j16 -N8 "$WORK/tree72.png" | tr -s ' ')
[ "$size" = " 0 0 3 74 0 0 2 84" ] || fail "tree72.png is not 842 x 596: $size"
tree "$family" -o "$WORK/tree.png" --dpi 20
[ "$status" = 64 ] || fail "--dpi 20 ended with $status"

# Refusals: a form it cannot draw (64), nobody of the name (1).
tree "$family" -o "$WORK/tree.txt"
[ "$status" = 64 ] || fail "-o tree.txt ended with $status"
tree "$family"
[ "$status" = 64 ] || fail "no -o ended with $status"
tree "$family" -p "Nobody, Such" -o "$WORK/none.pdf"
[ "$status" = 1 ] || fail "an unknown person ended with $status"
[ ! -e "$WORK/none.pdf" ] || fail "none.pdf was written"
echo "descendant-tree passed"
