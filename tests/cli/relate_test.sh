# `kinrow relate` as a process on a small GEDCOM file: the sentence with
# the lines side by side, the other style of greats, JSON in its shape,
# the list of every ancestor of both, not related, a WHO that names nobody,
# a name with control characters, and the pictures.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/run_lib.sh"
start_work relate "$1" "$2"
tree=$SOURCE_DIR/tests/cli/relate/family.ged

relate() {  # ARGS...: status in $status, output in $WORK/out, messages in $WORK/err
  set +e
  "$KINROW" relate "$@" >"$WORK/out" 2>"$WORK/err"
  status=$?
  set -e
}

relate "$tree" "Dora Oak" "Dee Root"
[ "$status" = 0 ] || fail "second cousins: status $status: $(cat "$WORK/err")"
expected='Dora OAK is the second cousin of Dee ROOT
  Rufus ROOT (1800-) and Rose ROOT
   1  Ann ROOT (1830-)       Ben ROOT
   2  Carl OAK (Abt 1860-)   Cid ROOT
   3  Dora OAK               Dee ROOT

Coefficient of relationship: 1/32 (3.125%)'
[ "$(cat "$WORK/out")" = "$expected" ] || fail "second cousins: $(cat "$WORK/out")"
[ ! -s "$WORK/err" ] || fail "second cousins said: $(cat "$WORK/err")"

# The same answer into a text file, standard output left empty.
relate "$tree" "Dora Oak" "Dee Root" -o "$WORK/cousins.txt"
[ "$status" = 0 ] && [ ! -s "$WORK/out" ] || fail "-o FILE.txt: status $status, wrote $(cat "$WORK/out")"
[ "$(cat "$WORK/cousins.txt")" = "$expected" ] || fail "-o FILE.txt: $(cat "$WORK/cousins.txt")"

# By RIN and cross-reference, the greats hyphenated.
relate "$tree" 1 @I10@ --style hyphen
head -n 1 "$WORK/out" | grep -qx "Rufus ROOT is the great-grandfather of Dee ROOT" || fail "hyphen: $(cat "$WORK/out")"
relate "$tree" 1 @I10@ --style cousinly
[ "$status" = 64 ] || fail "an unknown style: status $status"

# JSON: the shape scripts read; an adopted son's line says so.
relate "$tree" "Pip Root" "Carl Oak" --json
[ "$status" = 0 ] || fail "json: status $status"
python3 - "$WORK/out" <<'PY' || fail "json: $(cat "$WORK/out")"
import json, sys
answer = json.load(open(sys.argv[1]))
assert list(answer) == ["a", "b", "relationships", "coefficient", "coefficient_exact"], list(answer)
assert answer["a"] == {"rin": 13, "xref": "@I13@", "name": "Pip Root"}, answer["a"]
r = answer["relationships"][0]
assert list(r) == ["term", "generations", "half", "double", "by_marriage", "common_ancestors"], list(r)
assert r["term"] == "first cousin once removed (by adoption)", r["term"]
assert r["generations"] == [3, 2] and not r["half"] and not r["double"] and not r["by_marriage"], r
assert [p["rin"] for p in r["common_ancestors"]] == [1, 2], r
assert answer["coefficient"] == "0" and answer["coefficient_exact"] is True, answer
PY

# --all: every ancestor of both with its generations and lines.
relate "$tree" "Dora Oak" "Dee Root" --all --json -o "$WORK/all.json"
python3 - "$WORK/all.json" <<'PY' || fail "all: $(cat "$WORK/all.json")"
import json, sys
answer = json.load(open(sys.argv[1]))
shared = answer["shared_ancestors"]
assert [s["person"]["rin"] for s in shared] == [1, 2], shared
assert shared[0]["from_a"] == [[3, 1]] and shared[0]["from_b"] == [[3, 1]], shared
PY

# By marriage: a stepmother; in the text, through whom.
relate "$tree" "Bia Lee" "Cid Root"
grep -qx "Bia LEE is the stepmother of Cid ROOT" "$WORK/out" || fail "stepmother: $(cat "$WORK/out")"
grep -qx "  through the marriage of Bia LEE and Ben ROOT" "$WORK/out" || fail "stepmother: $(cat "$WORK/out")"
relate "$tree" "Sue Hart" "Bia Lee"
grep -qx "Sue HART is the niece by marriage of Bia LEE" "$WORK/out" || fail "niece by marriage: $(cat "$WORK/out")"

# Not related: status 0 and one line. Nobody of the name: status 1.
relate "$tree" "Bea Elm" "Al Oak"
[ "$status" = 0 ] || fail "not related: status $status"
[ "$(cat "$WORK/out")" = "Bea ELM and Al OAK are not related in this tree" ] || fail "not related: $(cat "$WORK/out")"
relate "$tree" Nobody "Cid Root"
[ "$status" = 1 ] || fail "nobody: status $status"
grep -q '^kinrow: nobody named "Nobody" in' "$WORK/err" || fail "nobody: $(cat "$WORK/err")"
[ ! -s "$WORK/out" ] || fail "nobody: wrote $(cat "$WORK/out")"

# A name holding an escape sequence reaches the terminal without it.
sed 's|^1 NAME Hal /Root/|1 NAME Hal\x1b[2J /Root/|' "$tree" >"$WORK/escape.ged"
relate "$WORK/escape.ged" @I12@ @I8@
[ "$status" = 0 ] || fail "escape: status $status"
! grep -q $'\x1b' "$WORK/out" || fail "an escape reached standard output"
grep -q "is the half-brother of Cid ROOT" "$WORK/out" || fail "escape: $(cat "$WORK/out")"

# The pictures: a PDF of one page with the names as text, a PNG, an SVG.
relate "$tree" "Dora Oak" "Dee Root" -o "$WORK/cousins.pdf"
[ "$status" = 0 ] || fail "pdf: status $status: $(cat "$WORK/err")"
qpdf --check "$WORK/cousins.pdf" >/dev/null || fail "pdf: qpdf refuses it"
pdftotext "$WORK/cousins.pdf" "$WORK/cousins.txt"
for name in "Dora OAK is the second cousin of Dee ROOT" "Rufus ROOT" "Carl OAK" "Cid ROOT"; do
  grep -qF "$name" "$WORK/cousins.txt" || fail "pdf: no \"$name\": $(cat "$WORK/cousins.txt")"
done
relate "$tree" "Dora Oak" "Dee Root" -o "$WORK/cousins.png"
[ "$(head -c 8 "$WORK/cousins.png" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] || fail "png: not a PNG"
relate "$tree" "Dora Oak" "Dee Root" -o "$WORK/cousins.svg"
xmllint --noout "$WORK/cousins.svg" || fail "svg: not well formed"
grep -q "Dee ROOT" "$WORK/cousins.svg" || fail "svg: no names"
# The picture lies on the paper as every drawing command's: A4 unless
# --paper, turned by --landscape.
page_size() { pdfinfo "$1" | sed -n 's/^Page size: *\([0-9.]*\) x \([0-9.]*\) pts.*/\1 x \2/p'; }
[ "$(page_size "$WORK/cousins.pdf")" = "595.276 x 841.89" ] || fail "pdf: page $(page_size "$WORK/cousins.pdf")"
relate "$tree" "Dora Oak" "Dee Root" -o "$WORK/letter.pdf" --paper letter --landscape
[ "$status" = 0 ] && [ "$(page_size "$WORK/letter.pdf")" = "792 x 612" ] || fail "letter landscape: $(page_size "$WORK/letter.pdf")"
grep -q "letter.pdf: 1 page on letter landscape" "$WORK/err" || fail "letter landscape: $(cat "$WORK/err")"
relate "$tree" "Dora Oak" "Dee Root" -o "$WORK/cousins.pdf" --paper folio
[ "$status" = 64 ] || fail "an unknown paper: status $status"

# A line of thirty generations down to a long name: the sentence wraps
# whole on the page, the line goes on over pages, each end saying so; an
# SVG of it is a file a page.
line="$WORK/line.ged"
{
  printf '0 HEAD\n1 CHAR UTF-8\n1 GEDC\n2 VERS 5.5.1\n'
  for i in $(seq 1 30); do printf '0 @I%d@ INDI\n1 NAME Gen%d /Line/\n1 SEX M\n1 FAMS @F%d@\n' "$i" "$i" "$i"; done
  printf '0 @I31@ INDI\n1 NAME Bartholomew Zebediah Maximilian Theodore Archibald /Montgomery-Featherstonehaugh/\n1 SEX M\n'
  for i in $(seq 1 30); do printf '0 @F%d@ FAM\n1 HUSB @I%d@\n1 CHIL @I%d@\n' "$i" "$i" $((i + 1)); done
  printf '0 TRLR\n'
} >"$line"
relate "$line" @I31@ @I1@ -o "$WORK/line.pdf"
[ "$status" = 0 ] || fail "a long line: status $status: $(cat "$WORK/err")"
pages=$(pdfinfo "$WORK/line.pdf" | sed -n 's/^Pages: *//p')
[ "$pages" -ge 2 ] && [ "$(page_size "$WORK/line.pdf")" = "595.276 x 841.89" ] || fail "a long line: $pages pages of $(page_size "$WORK/line.pdf")"
pdftotext -raw "$WORK/line.pdf" "$WORK/line.txt"
tr '\n' ' ' <"$WORK/line.txt" | sed 's/- /-/g' | grep -qF "Bartholomew Zebediah Maximilian Theodore Archibald MONTGOMERY-FEATHERSTONEHAUGH is the 28th great-grandson of Gen1 LINE" ||
  fail "a long line: the sentence is not whole: $(cat "$WORK/line.txt")"
grep -q "continued on page 2" "$WORK/line.txt" && grep -q "continued from page 1" "$WORK/line.txt" || fail "a long line: no continuation notes"
for i in $(seq 1 30); do grep -qx "Gen$i LINE" "$WORK/line.txt" || fail "a long line: Gen$i is not drawn"; done
relate "$line" @I31@ @I1@ -o "$WORK/line.svg"
[ "$status" = 0 ] && [ -s "$WORK/line-2.svg" ] || fail "a long line as SVG: no second page: $(cat "$WORK/err")"
grep -q "line.svg ... .*line-$pages.svg: $pages pages on a4" "$WORK/err" || fail "a long line as SVG: $(cat "$WORK/err")"
relate "$tree" "Dora Oak" "Dee Root" -o "$WORK/cousins.doc"
[ "$status" = 64 ] || fail "a form it has not: status $status"
[ ! -e "$WORK/cousins.doc" ] || fail "a form it has not was written"
# JSON is for OUT.json or standard output: asked for with a picture or a
# text file, it is a command line that cannot be understood.
for form in pdf txt; do
  relate "$tree" "Dora Oak" "Dee Root" --json -o "$WORK/answer.$form"
  [ "$status" = 64 ] || fail "--json with -o .$form: status $status"
  grep -q "^kinrow: --json writes JSON: name the output OUT.json" "$WORK/err" || fail "--json with -o .$form: $(cat "$WORK/err")"
  [ ! -e "$WORK/answer.$form" ] || fail "--json with -o .$form wrote a file"
done
echo "relate passed"
