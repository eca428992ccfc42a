# `kinrow pedigree` as a process: the PDF's pages, texts, fonts, outline and
# soundness; an SVG for each page that xmllint and rsvg-convert take; PNG
# pages at a resolution of their own; a GEDCOM source and the data
# directory it came from drawing the same charts; the paper; and the
# refusals, with the data set unchanged after every run.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/run_lib.sh"
start_work pedigree "$1" "$2"

read_only_sample

pedigree() {  # ARGS...: status in $status, output in $WORK/out, messages in $WORK/err
  set +e
  "$KINROW" pedigree "$@" >"$WORK/out" 2>"$WORK/err"
  status=$?
  set -e
}

# The PDF: the charts, the short ones sharing pages, and a page for the
# index of the sample's 56.
pedigree "$data" -g 13 -o "$WORK/tree.pdf"
[ "$status" = 0 ] || fail "pedigree ended with $status: $(cat "$WORK/err")"
grep -q "tree.pdf: 8 charts of 5 generations (6 pages) and 1 page of the index (56 persons) on" "$WORK/err" || fail "summary: $(cat "$WORK/err")"
kept "the PDF"
pages=$(pdfinfo "$WORK/tree.pdf" | awk '/^Pages:/ {print $2}')
[ "$pages" = 7 ] || fail "the PDF has $pages pages"
qpdf --check "$WORK/tree.pdf" >"$WORK/check" || fail "qpdf: $(cat "$WORK/check")"
pdffonts "$WORK/tree.pdf" >"$WORK/fonts"
grep -q "DejaVuSans-Bold .* yes yes" "$WORK/fonts" || fail "bold font not embedded as a subset: $(cat "$WORK/fonts")"
grep -q "DejaVuSans  .* yes yes" "$WORK/fonts" || fail "font not embedded as a subset: $(cat "$WORK/fonts")"
! grep -q " no  " "$WORK/fonts" || fail "a font is not embedded: $(cat "$WORK/fonts")"
# Each chart's first person on that chart, named in the outline too; the
# continued lines point both ways; accented letters as the data holds them.
# (Texts go through files: grep -q ending a pipe early would fail it.)
for p in $(seq 1 7); do pdftotext -f "$p" -l "$p" "$WORK/tree.pdf" "$WORK/page$p.txt"; done
page_text() { cat "$WORK/page$1.txt"; }
page_text 1 | grep -q "^1. ASHFORD, Daniel James$" || fail "chart 1: $(page_text 1 | head)"
page_text 1 | grep -q "^Chart 1 of 8$" || fail "chart 1 has no number"
page_text 1 | grep -q "^continued on chart 2$" || fail "chart 1 continues nowhere"
page_text 1 | grep -q "^12. LEBLANC, Émile$" || fail "chart 1 lost its accents"
page_text 2 | grep -q "^1. ASHFORD, John$" || fail "chart 2: $(page_text 2 | head)"
page_text 2 | grep -q "^from chart 1, no. 16$" || fail "chart 2 points nowhere back"
for p in $(seq 1 7); do page_text "$p" | grep -q "^Pedigree of ASHFORD, Daniel James$" || fail "page $p lacks the base person"; done
cat "$WORK"/page?.txt | grep "^see chart " >/dev/null || fail "no repeat points to its full box"
page_text 7 | grep -q "^Index of names$" || fail "the last page is not the index"
page_text 7 | grep -q "MÜLLER, Johann" || fail "the index lacks a name: $(page_text 7 | head)"
page_text 4 | grep -q "^Chart 5 of 8$" && page_text 4 | grep -q "^Chart 6 of 8$" || fail "charts 5 and 6 do not share page 4"
qpdf --json --json-key=outlines "$WORK/tree.pdf" >"$WORK/outline"
[ "$(grep -c '"title": "Chart ' "$WORK/outline")" = 8 ] || fail "the outline: $(grep title "$WORK/outline")"
grep -q '"title": "Chart 2: ASHFORD, John"' "$WORK/outline" || fail "chart 2 is not in the outline"
grep -q '"title": "Index of names"' "$WORK/outline" || fail "the index is not in the outline"
# Every reference to a chart is a link to its named destination: the
# continuations, the way back, the repeats and the index's places.
qpdf --json "$WORK/tree.pdf" >"$WORK/json"
python3 - "$WORK/json" <<'PY' || fail "links: $(cat "$WORK/links" 2>/dev/null)"
import json, sys
doc = json.load(open(sys.argv[1]))
objects = doc["qpdf"][1] if "qpdf" in doc else doc["objects"]
values = [o.get("value", o) if isinstance(o, dict) else o for o in objects.values()]
links = [v for v in values if isinstance(v, dict) and v.get("/Subtype") == "/Link"]
targets = {v.get("/Dest") for v in links}
names = set()
for v in values:
    if isinstance(v, dict) and "/Names" in v and isinstance(v["/Names"], list):
        names.update(n for n in v["/Names"][::2] if isinstance(n, str))
missing = {t for t in targets if t not in names}
assert len(links) >= 20, len(links)
assert "u:chart-2" in targets and "u:chart-1" in targets, targets
assert not missing, missing
PY

# The same person by name, and --compact leaving out the unknown parents'
# boxes (chart 1's no. 18 and 19).
pedigree "$data" -p "Ashford, Daniel James" -g 13 -o "$WORK/named.pdf" --compact
[ "$status" = 0 ] || fail "by name: $(cat "$WORK/err")"
pdftotext -f 1 -l 1 "$WORK/named.pdf" "$WORK/named1.txt"
grep -q "^18.$" "$WORK/page1.txt" || fail "no empty box without --compact"
grep -q "^1. ASHFORD, Daniel James$" "$WORK/named1.txt" || fail "by name: $(head "$WORK/named1.txt")"
! grep -q "^18.$" "$WORK/named1.txt" || fail "an empty box with --compact"

# SVG: page 1 in OUT.svg, then OUT-2.svg ... and OUT-index.svg, every
# text a real text element, each reference a link into the page's file.
pedigree "$data" -g 13 -o "$WORK/svg/tree.svg"
[ "$status" = 1 ] || fail "an SVG into a missing directory ended with $status"
mkdir "$WORK/svg"
pedigree "$data" -g 13 -o "$WORK/svg/tree.svg"
[ "$status" = 0 ] || fail "svg: $(cat "$WORK/err")"
(cd "$WORK/svg" && ls) >"$WORK/svgs"
printf '%s\n' tree-2.svg tree-3.svg tree-4.svg tree-5.svg tree-6.svg tree-index.svg tree.svg >"$WORK/expected"
diff "$WORK/expected" "$WORK/svgs" >/dev/null || fail "svg files: $(cat "$WORK/svgs")"
for svg in "$WORK"/svg/*.svg; do
  xmllint --noout "$svg" || fail "$svg is not well-formed"
  rsvg-convert "$svg" -o "$WORK/svg.png" || fail "rsvg-convert cannot draw $svg"
done
grep -q 'width="595.28pt"' "$WORK/svg/tree.svg" || fail "the SVG page is not A4 in points: $(head -3 "$WORK/svg/tree.svg")"
svg_query() { xmllint --xpath "$1" "$2" 2>/dev/null; }
[ "$(svg_query "count(//*[local-name()='text'][.='1. ASHFORD, Daniel James'])" "$WORK/svg/tree.svg")" = 1 ] ||
  fail "no text element of the base person"
[ "$(svg_query "count(//*[local-name()='text'][.='12. LEBLANC, Émile'])" "$WORK/svg/tree.svg")" = 1 ] ||
  fail "no text element with its accents"
[ "$(svg_query "string(//*[local-name()='a'][1]/@href)" "$WORK/svg/tree.svg")" = "tree-2.svg#chart-2" ] ||
  fail "the first link: $(svg_query "string(//*[local-name()='a'][1]/@href)" "$WORK/svg/tree.svg")"
[ "$(svg_query "count(//*[local-name()='g'][@id='chart-6'])" "$WORK/svg/tree-4.svg")" = 1 ] ||
  fail "chart 6 is not on the fourth SVG page"

# PNG at --dpi: 72 dots to the inch make a pixel of each point.
mkdir "$WORK/png"
pedigree "$data" -g 6 -o "$WORK/png/tree.png" --dpi 72 --paper a4
[ "$status" = 0 ] || fail "png: $(cat "$WORK/err")"
# The PNG signature, then the header's width and height, big-endian.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{printf "%d x %d", (($1*256+$2)*256+$3)*256+$4, (($5*256+$6)*256+$7)*256+$8}'; }
[ "$(od -An -c -j1 -N3 "$WORK/png/tree.png" | tr -d ' ')" = PNG ] || fail "tree.png is no PNG"
[ "$(png_size "$WORK/png/tree.png")" = "596 x 842" ] || fail "png: $(png_size "$WORK/png/tree.png")"
[ -s "$WORK/png/tree-2.png" ] && [ -s "$WORK/png/tree-index.png" ] || fail "png pages: $(ls "$WORK/png")"

# The paper: the setting, then --paper and --landscape; four generations a
# chart on A4 on its side.
PAPERSIZE=letter "$KINROW" pedigree "$data" -o "$WORK/letter.pdf" >/dev/null
pdfinfo "$WORK/letter.pdf" >"$WORK/info"
grep -q "Page size: *612 x 792" "$WORK/info" || fail "PAPERSIZE=letter: $(grep size "$WORK/info")"
pedigree "$data" -o "$WORK/wide.pdf" --paper a4 --landscape
grep -q "of 4 generations .* on a4 landscape" "$WORK/err" || fail "landscape: $(cat "$WORK/err")"
pdfinfo "$WORK/wide.pdf" >"$WORK/info"
grep -q "Page size: *841.89 x 595.276" "$WORK/info" || fail "landscape: $(grep size "$WORK/info")"

# A GEDCOM source draws the charts its data set draws (the export names a
# missing surname UNKNOWN, which sorts elsewhere in the index).
"$KINROW" export "$data" "$WORK/tree.ged" >/dev/null 2>&1
pedigree "$WORK/tree.ged" -p @I1@ -g 13 -o "$WORK/ged.pdf"
[ "$status" = 0 ] || fail "gedcom: $(cat "$WORK/err")"
pdftotext -l 6 "$WORK/tree.pdf" - | grep -v "^Page\|^$" | sed 's/UNKNOWN/________/' >"$WORK/dir.txt"
pdftotext -l 6 "$WORK/ged.pdf" - | grep -v "^Page\|^$" | sed 's/UNKNOWN/________/' >"$WORK/ged.txt"
diff "$WORK/dir.txt" "$WORK/ged.txt" >/dev/null || fail "the GEDCOM draws otherwise: $(diff "$WORK/dir.txt" "$WORK/ged.txt" | head)"

# Every script drawn from a UTF-8 GEDCOM file: the surnames in capitals by
# Unicode's rules, a Japanese name in the embedded CJK face, the names
# whole, a year after 2010, and the same texts as SVG text elements.
cat >"$WORK/scripts.ged" <<'GED'
0 HEAD
1 CHAR UTF-8
1 GEDC
2 VERS 5.5.1
0 @I1@ INDI
1 NAME José Antonio María /Marín/ Jr
2 NSFX Jr
1 BIRT
2 DATE 17 MAY 2024
2 PLAC Oslo, Norway
1 FAMC @F1@
0 @I2@ INDI
1 NAME 健太郎 /渡辺/
1 SEX M
1 FAMS @F1@
0 @I3@ INDI
1 NAME Анна /Тихонова/
1 SEX F
1 FAMS @F1@
0 @F1@ FAM
1 HUSB @I2@
1 WIFE @I3@
1 CHIL @I1@
1 MARR
2 DATE 2015
0 TRLR
GED
pedigree "$WORK/scripts.ged" -o "$WORK/scripts.pdf"
[ "$status" = 0 ] || fail "scripts: $(cat "$WORK/err")"
pdffonts "$WORK/scripts.pdf" >"$WORK/fonts"
grep -q "+NotoSansCJK.* yes yes" "$WORK/fonts" || fail "no CJK face embedded as a subset: $(cat "$WORK/fonts")"
pdftotext "$WORK/scripts.pdf" "$WORK/scripts.txt"
for text in "Pedigree of MARÍN, José Antonio María, Jr" "1. MARÍN, José Antonio" "2. 渡辺, 健太郎" "3. ТИХОНОВА, Анна" "b: 17 May 2024 Oslo, Norway" "m: 2015"; do
  grep -qF "$text" "$WORK/scripts.txt" || fail "scripts: no \"$text\" in $(cat "$WORK/scripts.txt")"
done
mkdir "$WORK/scripts"
pedigree "$WORK/scripts.ged" -o "$WORK/scripts/tree.svg"
[ "$status" = 0 ] || fail "scripts svg: $(cat "$WORK/err")"
[ "$(svg_query "count(//*[local-name()='text'][.='2. 渡辺, 健太郎'])" "$WORK/scripts/tree.svg")" = 1 ] ||
  fail "no SVG text of the Japanese name"

# Refusals: exit 1 and one line, nothing written; usage errors exit 64.
check_refused() {  # expected status, message pattern, ARGS...
  local expected=$1 pattern=$2
  shift 2
  pedigree "$@"
  [ "$status" = "$expected" ] || fail "$* ended with $status: $(cat "$WORK/err")"
  grep -q "$pattern" "$WORK/err" || fail "$*: $(cat "$WORK/err")"
}
check_refused 64 "the output must be named OUT.pdf, OUT.svg or OUT.png" "$data" -o "$WORK/tree.txt"
check_refused 1 'nobody named "Nobody, Here"' "$data" -p "Nobody, Here" -o "$WORK/none.pdf"
check_refused 1 "RIN 999 is not in" "$data" -p 999 -o "$WORK/none.pdf"
check_refused 1 "12 generations do not fit on one chart of a4; at most" "$data" --generations-per-chart 12 --paper a4 -o "$WORK/none.pdf"
check_refused 1 "$WORK/missing/tree.pdf: " "$data" -o "$WORK/missing/tree.pdf"
check_refused 64 "output" "$data"
check_refused 64 "generations" "$data" -g 0 -o "$WORK/none.pdf"
[ ! -e "$WORK/none.pdf" ] || fail "a refused run wrote its output"
"$KINROW" pedigree --help >"$WORK/help"
grep -q "^Usage: kinrow pedigree" "$WORK/help" || fail "help: $(head -3 "$WORK/help")"
! awk 'length($0) > 80' "$WORK/help" | grep . >/dev/null || fail "help wider than a terminal: $(awk 'length($0) > 80' "$WORK/help")"
kept "every run"
echo "pedigree passed"
