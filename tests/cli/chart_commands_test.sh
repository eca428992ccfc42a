# The chart commands against the dialogue: `kinrow ahnentafel` and `kinrow
# line` with -o FILE.txt write the bytes the dialogue writes to AHNENTAF.TXT
# and DESCDAT.TXT for the same person, generations, RIN choice and title,
# on the sample and on a GEDCOM file with an ancestor reached twice; a
# GEDCOM file charts as its import does; -o FILE.prn is the dialogue's
# printer stream, -o FILE.pdf its pages; standard output is the chart text
# in UTF-8; `kinrow find` lists by name; no command writes into a data
# directory.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/run_lib.sh"
start_work chart-commands "$@"
export LC_ALL=C.UTF-8
unset LPDEST PRINTER PAPERSIZE PAPERCONF KINROW_PRINTER KINROW_WORK_DIR || true

# Léa Dubé's parents Marc Dubé and Anne Roy are first cousins: Jean Dubé
# is her ancestor twice, as 4 and as 14.
cat >"$WORK/tree.ged" <<'EOF'
0 HEAD
1 GEDC
2 VERS 5.5.1
1 CHAR UTF-8
0 @I1@ INDI
1 NAME Léa /Dubé/
1 SEX F
1 BIRT
2 DATE 3 MAR 1950
2 PLAC Québec, Québec, Canada
1 FAMC @F1@
0 @I2@ INDI
1 NAME Marc /Dubé/
1 SEX M
1 BIRT
2 DATE 1921
1 FAMS @F1@
1 FAMC @F2@
0 @I3@ INDI
1 NAME Anne /Roy/
1 SEX F
1 DEAT
2 DATE 12 JAN 1990
1 FAMS @F1@
1 FAMC @F3@
0 @I4@ INDI
1 NAME Jean /Dubé/
1 SEX M
1 BIRT
2 DATE ABT 1870
1 FAMS @F2@
0 @I5@ INDI
1 NAME Rose /Gagnon/
1 SEX F
1 FAMS @F2@
0 @I6@ INDI
1 NAME Paul /Roy/
1 SEX M
1 FAMS @F3@
0 @I7@ INDI
1 NAME Claire /Dubé/
1 SEX F
1 FAMS @F3@
1 FAMC @F2@
0 @F1@ FAM
1 HUSB @I2@
1 WIFE @I3@
1 CHIL @I1@
1 MARR
2 DATE 5 JUN 1948
2 PLAC Montréal, Québec, Canada
0 @F2@ FAM
1 HUSB @I4@
1 WIFE @I5@
1 CHIL @I2@
1 CHIL @I7@
0 @F3@ FAM
1 HUSB @I6@
1 WIFE @I7@
1 CHIL @I3@
0 TRLR
EOF

cp -r "$SOURCE_DIR/samples/family" "$WORK/family"
run '' import "$WORK/tree.ged" "$WORK/tree"
[ "$status" = 0 ] || fail "the fixture does not import: $(cat "$WORK/err")"

# command NAME ARGS...: the program with its status in $status, standard
# output in $WORK/NAME.out and standard error in $WORK/NAME.err.
command_run() {
  local name=$1
  shift
  set +e
  "$KINROW" "$@" >"$WORK/$name.out" 2>"$WORK/$name.err" </dev/null
  status=$?
  set -e
}

fresh() { rm -f "$1/kinrow.idx" "$1/AHNENTAF.TXT" "$1/DESCDAT.TXT"; }

# Ahnentafel: DIR BASE GENERATIONS RINS(Y/N)
while read -r dir base generations rins; do
  [ -n "$dir" ] || continue
  fresh "$WORK/$dir"
  run "$base\\r$generations\\rA${rins}DQK" "$WORK/$dir"
  [ "$status" = 0 ] || fail "the dialogue's chart of $dir $base exited $status"
  flag=; [ "$rins" = Y ] && flag=--rins
  command_run a ahnentafel "$WORK/$dir" -p "$base" -g "$generations" $flag -o "$WORK/a.txt"
  [ "$status" = 0 ] || fail "ahnentafel $dir -p $base exited $status: $(cat "$WORK/a.err")"
  cmp -s "$WORK/$dir/AHNENTAF.TXT" "$WORK/a.txt" || fail "ahnentafel $dir -p $base -g $generations $flag differs from the dialogue's"
  [ ! -s "$WORK/a.out" ] || fail "-o FILE.txt wrote to standard output"
done <<'EOF'
family 1 13 Y
family 12 4 N
family 20 2.5 Y
family 7 1 N
tree 1 10 Y
tree 2 3 N
EOF

# Descendant lines: DIR ANCESTOR DESCENDANT RINS TITLE
while read -r dir ancestor descendant rins title; do
  [ -n "$dir" ] || continue
  fresh "$WORK/$dir"
  run "$descendant\\r13\\rD${rins}$ancestor\\rY$descendant\\rYD$title\\rQK" "$WORK/$dir"
  [ "$status" = 0 ] || fail "the dialogue's line $ancestor to $descendant in $dir exited $status"
  flag=; [ "$rins" = Y ] && flag=--rins
  command_run l line "$WORK/$dir" --from "$ancestor" --to "$descendant" --title "$title" $flag -o "$WORK/l.txt"
  [ "$status" = 0 ] || fail "line $dir $ancestor $descendant exited $status: $(cat "$WORK/l.err")"
  cmp -s "$WORK/$dir/DESCDAT.TXT" "$WORK/l.txt" || fail "line $ancestor to $descendant in $dir differs from the dialogue's"
done <<'EOF'
family 59 1 Y The Ashford line
family 38 1 N George and the two lines
family 4 1 Y Father
tree 4 1 Y Jean to Léa
tree 7 1 N Claire
EOF
grep -q "is the grandmother of" "$WORK/l.txt" || fail "the last line chart has no relationship: $(cat "$WORK/l.txt")"

# Without --title the title is the line's two names.
command_run l line "$WORK/family" --from 59 --to 1
grep -q "^ *ASHFORD, Richard to ASHFORD, Daniel James$" "$WORK/l.out" || fail "the default title: $(head -2 "$WORK/l.out")"
grep -q "Richard   ASHFORD is the  10 ggrandfather of Daniel James  ASHFORD" "$WORK/l.out" ||
  fail "no relationship sentence on standard output"

# Not a line of descent: one plain line.
command_run l line "$WORK/family" --from 1 --to 59
[ "$status" = 1 ] || fail "a line that is none exited $status"
[ "$(cat "$WORK/l.err")" = 'kinrow: RIN 1 (ASHFORD, Daniel James) is not an ancestor of RIN 59 (ASHFORD, Richard) in '"$WORK/family" ] ||
  fail "the line that is none: $(cat "$WORK/l.err")"
[ ! -s "$WORK/l.out" ] || fail "a line that is none wrote a chart"

# A GEDCOM file charts as its import does, WHO by cross-reference or name.
for who in 1 @I1@ "Dubé, Léa" "Léa Dubé"; do
  command_run g ahnentafel "$WORK/tree.ged" -p "$who" --rins -o "$WORK/g.txt"
  [ "$status" = 0 ] || fail "ahnentafel tree.ged -p $who exited $status: $(cat "$WORK/g.err")"
  command_run d ahnentafel "$WORK/tree" -p 1 --rins -o "$WORK/d.txt"
  cmp -s "$WORK/g.txt" "$WORK/d.txt" || fail "the GEDCOM file charts otherwise than its import for -p $who"
done
LC_ALL=C grep -q "^ 4  DUB.*, Jean (4)" "$WORK/g.txt" && LC_ALL=C grep -q "^ 14  DUB.*, Jean (4)" "$WORK/g.txt" ||
  fail "the ancestor reached twice is not charted twice"
command_run g line "$WORK/tree.ged" --from @I4@ --to "Léa Dubé" -o "$WORK/g.txt"
command_run d line "$WORK/tree" --from 4 --to 1 -o "$WORK/d.txt"
cmp -s "$WORK/g.txt" "$WORK/d.txt" || fail "the GEDCOM line charts otherwise than its import"
[ "$(cd "$WORK" && ls -d tree*)" = "$(printf 'tree\ntree.ged')" ] ||
  fail "something was written beside the GEDCOM file: $(cd "$WORK" && ls -d tree*)"

# A data directory made by import takes the cross-references of its RIN
# list.
command_run g ahnentafel "$WORK/tree" -p @I7@ --rins -o "$WORK/g.txt"
command_run d ahnentafel "$WORK/tree" -p 7 --rins -o "$WORK/d.txt"
[ "$status" = 0 ] && cmp -s "$WORK/g.txt" "$WORK/d.txt" || fail "-p @I7@ on the imported data set: $(cat "$WORK/g.err")"

# Every script matched as itself: the three Zykovs and nobody else, no
# Zhukov where there is none, every given name and the suffix listed.
cat >"$WORK/scripts.ged" <<'EOF'
0 HEAD
1 CHAR UTF-8
0 @I1@ INDI
1 NAME Пётр /Зыков/
0 @I2@ INDI
1 NAME John /Зыков/
1 BIRT
2 DATE 2024
0 @I3@ INDI
1 NAME Иван /Зыков/
0 @I4@ INDI
1 NAME Георгий /Жуков/
0 @I5@ INDI
1 NAME Николай /Тихонов/
0 @I6@ INDI
1 NAME George Henry /Jiménez/ III
0 @I7@ INDI
1 NAME George Henry /Jiménez/
2 NSFX Jr
0 TRLR
EOF
command_run f find "$WORK/scripts.ged" Зыков
[ "$status" = 0 ] && [ "$(cut -c1-5 "$WORK/f.out" | tr -d ' ' | tr '\n' ' ')" = "1 2 3 " ] ||
  fail "find Зыков: $status $(cat "$WORK/f.out")"
grep -q '^    2  @I2@        ЗЫКОВ, John  b: 2024$' "$WORK/f.out" || fail "find Зыков's lines: $(cat "$WORK/f.out")"
command_run f find "$WORK/scripts.ged" jimenez
[ "$(cat "$WORK/f.out")" = "$(printf '%s\n' \
  '    6  @I6@        JIMÉNEZ, George Henry, III  (near match)' \
  '    7  @I7@        JIMÉNEZ, George Henry, Jr  (near match)')" ] || fail "find jimenez: $(cat "$WORK/f.out")"
command_run w ahnentafel "$WORK/scripts.ged" -p "Жуков, John"
[ "$status" = 1 ] && [ ! -s "$WORK/w.out" ] && grep -q '^kinrow: nobody named "Жуков, John" in ' "$WORK/w.err" ||
  fail "Жуков, John charted someone: $status $(cat "$WORK/w.err")"
command_run w ahnentafel "$WORK/scripts.ged" -p "John Зыков" --rins
[ "$status" = 0 ] && grep -q "^ 1  .*, John (2) " "$WORK/w.out" || fail "John Зыков is not RIN 2: $(head -5 "$WORK/w.out")"
command_run w ahnentafel "$WORK/scripts.ged" -p "Jimenez, George Henry"
[ "$status" = 1 ] && [ "$(tail -n 2 "$WORK/w.err")" = "$(printf '%s\n' \
  '    6  @I6@        JIMÉNEZ, George Henry, III' '    7  @I7@        JIMÉNEZ, George Henry, Jr')" ] ||
  fail "the two George Henrys: $status $(cat "$WORK/w.err")"

# A couple recorded the other way round (a woman as HUSB, a man as WIFE),
# and a grandmother married twice: the line chart names the couple of each
# generation and the marriage the line runs through.
cat >"$WORK/swapped.ged" <<'EOF'
0 HEAD
1 CHAR UTF-8
0 @I1@ INDI
1 NAME Yancey /Spitz/
1 SEX M
1 FAMC @F2@
0 @I2@ INDI
1 NAME Ruth /Powers/
1 SEX F
1 FAMC @F1@
1 FAMS @F2@
0 @I3@ INDI
1 NAME Carl /Spitz/
1 SEX M
1 FAMS @F2@
0 @I4@ INDI
1 NAME Gillian /Powers/
1 SEX F
1 FAMS @F3@
1 FAMS @F1@
0 @I5@ INDI
1 NAME Hank /Powers/
1 SEX M
1 FAMS @F1@
0 @I6@ INDI
1 NAME Otto /First/
1 SEX M
1 FAMS @F3@
0 @F1@ FAM
1 HUSB @I4@
1 WIFE @I5@
1 CHIL @I2@
1 MARR
2 DATE 1 JUN 1930
2 PLAC Lineton
0 @F2@ FAM
1 HUSB @I2@
1 WIFE @I3@
1 CHIL @I1@
0 @F3@ FAM
1 HUSB @I6@
1 WIFE @I4@
1 MARR
2 DATE 5 MAY 1925
2 PLAC Firstwife Town
0 TRLR
EOF
command_run s line "$WORK/swapped.ged" --from "Gillian Powers" --to "Yancey Spitz" -o "$WORK/s.txt"
[ "$status" = 0 ] || fail "the swapped couple's line exited $status: $(cat "$WORK/s.err")"
tr -d '\r' <"$WORK/s.txt" >"$WORK/s.lf"
grep -q "Spouse:  Hank   POWERS$" "$WORK/s.lf" && grep -q "Spouse:  Carl   SPITZ$" "$WORK/s.lf" &&
  grep -q "Marr: 1 Jun 1930 *Lineton$" "$WORK/s.lf" && ! grep -q "Firstwife" "$WORK/s.lf" &&
  grep -q "Gillian   POWERS is the grandmother of Yancey   SPITZ$" "$WORK/s.lf" ||
  fail "the swapped couple's line: $(cat "$WORK/s.lf")"

# A SOURCE that cannot be read says why in the system's words: a loop of
# symbolic links is no missing file.
ln -s "$WORK/loop-b" "$WORK/loop-a"
ln -s "$WORK/loop-a" "$WORK/loop-b"
command_run m find "$WORK/loop-a" x
[ "$status" = 1 ] && [ "$(cat "$WORK/m.err")" = "kinrow: $WORK/loop-a: too many levels of symbolic links" ] ||
  fail "a symlink loop: $status $(cat "$WORK/m.err")"
command_run m ahnentafel "$WORK/nothing-here"
[ "$status" = 1 ] && [ "$(cat "$WORK/m.err")" = "kinrow: $WORK/nothing-here: no such file or directory" ] ||
  fail "a missing source: $status $(cat "$WORK/m.err")"

# WHO that names several or nobody.
command_run w ahnentafel "$WORK/family" -p Ashford
[ "$status" = 1 ] || fail "a surname of many exited $status"
head -1 "$WORK/w.err" | grep -q '^kinrow: [0-9]* individuals are named "Ashford" in ' || fail "several: $(head -1 "$WORK/w.err")"
grep -q "^   59  ASHFORD, Richard  b: Abt 1635$" "$WORK/w.err" || fail "the candidates: $(cat "$WORK/w.err")"
command_run w ahnentafel "$WORK/family" -p "Smith, John"
[ "$status" = 1 ] && [ "$(cat "$WORK/w.err")" = "kinrow: nobody named \"Smith, John\" in $WORK/family" ] ||
  fail "nobody: $status $(cat "$WORK/w.err")"
command_run w ahnentafel "$WORK/family" -p 999
[ "$status" = 1 ] && grep -q "RIN 999 is not in .*: its RINs run from 1 to " "$WORK/w.err" || fail "range: $(cat "$WORK/w.err")"

# Standard output: the chart text in UTF-8 with LF line ends.
command_run s ahnentafel "$WORK/family" --rins
command_run t ahnentafel "$WORK/family" --rins -o "$WORK/t.txt"
iconv -f CP437 -t UTF-8 "$WORK/t.txt" | tr -d '\r' | cmp -s - "$WORK/s.out" || fail "standard output is not the chart text"
grep -q "ORTEGA, Sofía Begoña (2)" "$WORK/s.out" || fail "the accents did not come through"

# The printer stream and its pages: the dialogue's P.
fresh "$WORK/family"
KINROW_PRINTER="$WORK/dialogue.prn" run '\r13\rAYPQK' "$WORK/family"
command_run p ahnentafel "$WORK/family" -g 13 --rins -o "$WORK/command.prn"
cmp -s "$WORK/dialogue.prn" "$WORK/command.prn" || fail "the printer stream differs from the dialogue's"
KINROW_PRINTER="$WORK/printed.prn" command_run q ahnentafel "$WORK/family" -g 13 --rins --print
[ "$status" = 0 ] || fail "--print exited $status: $(cat "$WORK/q.err")"
cmp -s "$WORK/dialogue.prn" "$WORK/printed.prn" || fail "--print sent other bytes than the dialogue's P"
grep -q "AHNENTAFEL CHART" "$WORK/q.out" || fail "--print without -o shows no chart text"
KINROW_PRINTER="pfd:$WORK/x.pdf" command_run q ahnentafel "$WORK/family" --print
[ "$status" = 1 ] && grep -q "^kinrow: the printer (KINROW_PRINTER): " "$WORK/q.err" || fail "a printer that is off line: $(cat "$WORK/q.err")"
fresh "$WORK/family"
# The spooler's job is titled as the dialogue titles it: the chart and the
# person (a spooler of our own keeps lp's arguments).
mkdir -p "$WORK/spool"
printf '#!/bin/sh\necho "$*" >"%s/spool/args"\ncat >/dev/null\n' "$WORK" >"$WORK/spool/lp"
chmod +x "$WORK/spool/lp"
PATH="$WORK/spool:$PATH" LPDEST=laser command_run q ahnentafel "$WORK/family" -g 3 --print
[ "$(cat "$WORK/spool/args")" = "-s -t Ahnentafel chart of ASHFORD, Daniel James (1)" ] ||
  fail "the Ahnentafel job's title: $(cat "$WORK/spool/args") $(cat "$WORK/q.err")"
PATH="$WORK/spool:$PATH" LPDEST=laser command_run q line "$WORK/family" --from 59 --to 1 --print
grep -q "^-s -t Descendant line chart of ASHFORD, Richard.* (59) to ASHFORD, Daniel James (1)$" "$WORK/spool/args" ||
  fail "the line's job title: $(cat "$WORK/spool/args") $(cat "$WORK/q.err")"
KINROW_PRINTER="$WORK/line-dialogue.prn" run '1\r13\rDY59\rY1\rYPThe line\r QK' "$WORK/family"
command_run p line "$WORK/family" --from 59 --to 1 --rins --title "The line" -o "$WORK/line-command.prn"
cmp -s "$WORK/line-dialogue.prn" "$WORK/line-command.prn" || fail "the line's printer stream differs from the dialogue's"
command_run p ahnentafel "$WORK/family" -g 13 --rins -o "$WORK/chart.pdf"
[ "$status" = 0 ] || fail "-o FILE.pdf exited $status: $(cat "$WORK/p.err")"
pdfinfo "$WORK/chart.pdf" >"$WORK/info"
pages=$(tr -cd '\f' <"$WORK/command.prn" | wc -c)
grep -q "^Pages: *$pages$" "$WORK/info" || fail "the PDF has not the stream's $pages pages: $(cat "$WORK/info")"
pdftotext -layout "$WORK/chart.pdf" "$WORK/chart.txt"
grep -q "AHNENTAFEL CHART" "$WORK/chart.txt" || fail "the title is not in the PDF"
grep -q "ASHFORD, Daniel James (1)" "$WORK/chart.txt" || fail "the first entry is not in the PDF"
command_run p line "$WORK/family" --from 59 --to 1 -o "$WORK/line.pdf"
pdftotext "$WORK/line.pdf" - | grep -q "ASHFORD, Richard to ASHFORD, Daniel James" || fail "the line's PDF has no title"

# find: the search's matches, then the near ones; --all lists every RIN.
command_run f find "$WORK/tree.ged" dube
[ "$status" = 0 ] || fail "find dube exited $status"
[ "$(cat "$WORK/f.out")" = "$(printf '%s\n' \
  '    1  @I1@        DUBÉ, Léa  b: 3 Mar 1950  (near match)' \
  '    2  @I2@        DUBÉ, Marc  b: 1921  (near match)' \
  '    4  @I4@        DUBÉ, Jean  b: Abt 1870  (near match)' \
  '    7  @I7@        DUBÉ, Claire  (near match)')" ] || fail "find dube: $(cat "$WORK/f.out")"
command_run f find "$WORK/family" "Ashford, Richard"
[ "$(cut -c1-5 "$WORK/f.out" | tr -d ' ' | tr '\n' ' ')" = "52 59 " ] || fail "find Ashford, Richard: $(cat "$WORK/f.out")"
command_run f find "$WORK/family" zzz
[ "$status" = 1 ] && [ ! -s "$WORK/f.out" ] && grep -q 'nobody named "zzz"' "$WORK/f.err" || fail "find of nobody: $status"
command_run f find "$WORK/family" --all
[ "$(wc -l <"$WORK/f.out")" -ge 70 ] && head -1 "$WORK/f.out" | grep -q "^    1  ASHFORD, Daniel James  b: 12 Mar 1988$" ||
  fail "find --all: $(head -2 "$WORK/f.out")"

# A name the system spells in UTF-8, with letters code page 437 lacks,
# reaches it as given.
cp -r "$WORK/family" "$WORK/Łódź"
command_run f find "$WORK/Łódź" ross
[ "$status" = 0 ] && [ "$(wc -l <"$WORK/f.out")" = 3 ] || fail "find in Łódź: $status $(cat "$WORK/f.err")"

# Usage.
command_run u line "$WORK/family" --from 1
[ "$status" = 64 ] || fail "line without --to exited $status"
command_run u ahnentafel "$WORK/family" -o "$WORK/chart.doc"
[ "$status" = 64 ] || fail "an unknown output form exited $status"
command_run u find "$WORK/family"
[ "$status" = 64 ] || fail "find with neither NAME nor --all exited $status"
mkdir "$WORK/self" && cp "$WORK/tree.ged" "$WORK/self/tree.txt"
command_run u ahnentafel "$WORK/self/tree.txt" -o "$WORK/self/tree.txt"
[ "$status" = 1 ] && grep -q "cannot be written: " "$WORK/u.err" || fail "a chart over its own source: $status"
cmp -s "$WORK/tree.ged" "$WORK/self/tree.txt" || fail "the GEDCOM file was overwritten"

# No command writes into a data directory, a read-only one included.
fresh "$WORK/family"
chmod -R a-w "$WORK/family"
before=$(cd "$WORK/family" && stat -c "%n %s %y" . * && sha256sum *)
for args in "ahnentafel $WORK/family" "ahnentafel $WORK/family -p 12 -o $WORK/x.txt" \
            "line $WORK/family --from 59 --to 1 -o $WORK/x.pdf" "find $WORK/family ashford" "find $WORK/family --all"; do
  # shellcheck disable=SC2086
  command_run r $args
  [ "$status" = 0 ] || fail "$args on a read-only data set exited $status: $(cat "$WORK/r.err")"
  [ "$(cd "$WORK/family" && stat -c "%n %s %y" . * && sha256sum *)" = "$before" ] || fail "$args changed the data directory"
done
chmod -R u+w "$WORK/family"
echo "chart commands: ok"
