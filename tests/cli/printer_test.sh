# The printer as the program reaches it: a stream collected by a path
# destination and laid out by `kinrow render`; the spooler (a fake lp and
# lpstat on PATH) taking each chart as a PDF job; pdf:FILE numbering the
# charts of one run; an unreachable spooler reported at the set-up, again
# after every Retry; an unknown prefix refused.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/run_lib.sh"
start_work printer "$@"

count() { grep -o -- "$1" "$2" | wc -l; }

copy_sample "$WORK/family"
unset LPDEST PRINTER PAPERSIZE PAPERCONF || true

# An index of 13 generations, the Ahnentafel chart to a plain file.
KINROW_PRINTER="$WORK/stream.escp" run '\r13\rAYPQK' "$WORK/family"
[ "$status" = 0 ] || fail "the chart to a file exited $status: $(cat "$WORK/err")"
[ -s "$WORK/stream.escp" ] || fail "no printer stream was collected"
pages=$(tr -cd '\f' <"$WORK/stream.escp" | wc -c)
[ "$pages" -ge 2 ] || fail "the stream has $pages form feeds"

# kinrow render: the paper from PAPERCONF's file, or chosen.
printf '# the paper of this machine\nletter\n' >"$WORK/papersize"
set +e
PAPERCONF="$WORK/papersize" "$KINROW" render "$WORK/stream.escp" >"$WORK/out" 2>"$WORK/err"
status=$?
set -e
[ "$status" = 0 ] || fail "render exited $status: $(cat "$WORK/err")"
[ ! -s "$WORK/out" ] || fail "render wrote on standard output: $(cat "$WORK/out")"
[ "$(cat "$WORK/err")" = "$WORK/stream.pdf: $pages pages on letter" ] || fail "render said: $(cat "$WORK/err")"
pdfinfo "$WORK/stream.pdf" >"$WORK/info"
grep -q "^Pages: *$pages$" "$WORK/info" || fail "the PDF has not $pages pages"
grep -q "^Page size: *612 x 792 pts (letter)" "$WORK/info" || fail "the PDF is not on letter paper"
qpdf --check "$WORK/stream.pdf" >/dev/null || fail "qpdf finds the PDF damaged"
pdftotext -layout "$WORK/stream.pdf" "$WORK/stream.txt"
grep -q "AHNENTAFEL CHART" "$WORK/stream.txt" || fail "the title is not in the PDF"
grep -q "ASHFORD, Daniel James (1)" "$WORK/stream.txt" || fail "the first entry is not in the PDF"

PAPERSIZE=a4 "$KINROW" render "$WORK/stream.escp" -o "$WORK/a4.pdf" --paper a5 >/dev/null
pdfinfo "$WORK/a4.pdf" >"$WORK/info"
grep -q "^Page size: *419.528 x 595.276 pts" "$WORK/info" || fail "--paper does not choose the paper"
set +e
"$KINROW" render "$WORK/stream.escp" --paper a4paper >/dev/null 2>"$WORK/err"
[ $? = 64 ] || fail "an unknown paper is no usage error"
"$KINROW" render "$WORK/missing.escp" >"$WORK/out" 2>"$WORK/err"
[ $? = 1 ] || fail "a missing stream does not fail"
[ "$(cat "$WORK/err")" = "kinrow: $WORK/missing.escp: cannot be read: No such file or directory" ] ||
  fail "render of a missing stream said: $(cat "$WORK/err")"
mkdir "$WORK/streams.d"
"$KINROW" render "$WORK/streams.d" >"$WORK/out" 2>"$WORK/err"
[ $? = 1 ] || fail "a directory as the stream does not fail with status 1"
[ "$(cat "$WORK/err")" = "kinrow: $WORK/streams.d: cannot be read: Is a directory" ] ||
  fail "render of a directory said: $(cat "$WORK/err")"
[ ! -e "$WORK/streams.pdf" ] && [ ! -e "$WORK/streams.d.pdf" ] || fail "a PDF was made of a directory"
"$KINROW" render "$WORK/stream.escp" -o "$WORK/nowhere/x.pdf" >"$WORK/out" 2>"$WORK/err"
[ $? = 1 ] || fail "an output in a missing directory does not fail"
set -e
grep -q "^kinrow: $WORK/nowhere/x.pdf: cannot be written: " "$WORK/err" || fail "render said: $(cat "$WORK/err")"
[ ! -e "$WORK/missing.pdf" ] || fail "a PDF was made of a missing stream"

# A spooler of our own: lp keeps each job and its arguments, lpstat -d
# answers from a file.
mkdir -p "$WORK/bin" "$WORK/jobs"
cat >"$WORK/bin/lp" <<EOF
#!/bin/sh
n=\$(( \$(ls "$WORK/jobs" | wc -l) / 2 ))
echo "\$*" >"$WORK/jobs/args.\$n"
cat >"$WORK/jobs/job.\$n"
# lp.fails holds how many jobs are still to be refused ("always": all).
if [ -e "$WORK/lp.fails" ]; then
  left=\$(cat "$WORK/lp.fails")
  case \$left in
    always) ;;
    1) rm "$WORK/lp.fails" ;;
    *) echo \$((left - 1)) >"$WORK/lp.fails" ;;
  esac
  echo "lp: Error - The printer or class does not exist." >&2
  exit 1
fi
EOF
cat >"$WORK/bin/lpstat" <<EOF
#!/bin/sh
cat "$WORK/lpstat.says"
EOF
chmod +x "$WORK/bin/lp" "$WORK/bin/lpstat"
SPOOLER_PATH="$WORK/bin:$PATH"

# Unset: both charts of the run go to lp, each as one PDF job.
echo "system default destination: laser" >"$WORK/lpstat.says"
PATH="$SPOOLER_PATH" run 'EAYPSEAYNQK' "$WORK/family"
[ "$status" = 0 ] || fail "the spooler run exited $status: $(cat "$WORK/err")"
PATH="$SPOOLER_PATH" run 'EAYPSEAYPQK' "$WORK/family"
[ "$status" = 0 ] || fail "the spooler run exited $status: $(cat "$WORK/err")"
[ "$(ls "$WORK/jobs" | grep -c '^job')" = 3 ] || fail "lp got $(ls "$WORK/jobs" | grep -c '^job') jobs, not 3"
for n in 0 1 2; do
  # Each job titled with the chart and the person it is of.
  [ "$(cat "$WORK/jobs/args.$n")" = "-s -t Ahnentafel chart of ASHFORD, Daniel James (1)" ] ||
    fail "lp was called with: $(cat "$WORK/jobs/args.$n")"
  [ "$(head -c 5 "$WORK/jobs/job.$n")" = "%PDF-" ] || fail "job $n is no PDF"
  qpdf --check "$WORK/jobs/job.$n" >/dev/null || fail "job $n is a damaged PDF"
done

# lp refuses the job at its end twice: the device message with lp's words
# at the chart's end each time, each Retry hands the whole job over again,
# and once lp takes it the run goes on to the end menu.
rm -f "$WORK/jobs/"*
echo 2 >"$WORK/lp.fails"
PATH="$SPOOLER_PATH" run 'EAYPRRQK' "$WORK/family"
[ "$status" = 0 ] || fail "the run with a failing lp exited $status: $(cat "$WORK/err")"
[ ! -s "$WORK/err" ] || fail "a job taken after a Retry was reported as failed: $(cat "$WORK/err")"
[ "$(count "^lp: Error - The printer or class does not exist. (ended with status 1)$" "$WORK/out")" = 2 ] ||
  fail "lp's words were not shown for each refusal"
grep -q "Do you wish" "$WORK/out" || fail "Retry did not go on to the end menu"
[ "$(ls "$WORK/jobs" | grep -c '^job')" = 3 ] || fail "lp got $(ls "$WORK/jobs" | grep -c '^job') jobs, not 3"
qpdf --check "$WORK/jobs/job.2" >/dev/null || fail "the job taken after the Retries is a damaged PDF"
pdftotext -layout "$WORK/jobs/job.2" "$WORK/retried.txt"
grep -q "ASHFORD, Daniel James (1)" "$WORK/retried.txt" || fail "the job taken after the Retries is not the chart"
[ "$(pdfinfo "$WORK/jobs/job.2" | sed -n 's/^Pages: *//p')" = "$pages" ] || fail "the retried job is not the whole chart"

# A job lp never takes: handed over once more on the Retry, and Abort ends
# the run as a failure.
rm -f "$WORK/jobs/"*
echo always >"$WORK/lp.fails"
PATH="$SPOOLER_PATH" run 'EAYPRA' "$WORK/family"
rm "$WORK/lp.fails"
[ "$status" = 1 ] || fail "Abort after a refused job exited $status"
[ "$(ls "$WORK/jobs" | grep -c '^job')" = 2 ] || fail "lp got $(ls "$WORK/jobs" | grep -c '^job') jobs, not 2"

# No default printer: the device message with the reason at the set-up,
# again after each Retry; Abort ends the program; lp never runs.
echo "no system default destination" >"$WORK/lpstat.says"
rm -f "$WORK/jobs/"*
PATH="$SPOOLER_PATH" run 'EAYPRRA' "$WORK/family"
[ "$status" = 1 ] || fail "Abort at the set-up exited $status"
[ "$(count "Printer not on line" "$WORK/out")" = 3 ] || fail "the device message was not shown three times"
[ "$(count "no default printer (lpstat -d: no system default destination)" "$WORK/out")" = 3 ] ||
  fail "the reason was not shown under each message"
grep -q "AHNENTAFEL CHART" "$WORK/out" && fail "the chart began before the printer could be reached"
[ -z "$(ls "$WORK/jobs")" ] || fail "lp ran without a default printer"

# pdf:FILE: the second chart of the run (this one without RIN numbers)
# goes to chart-2.pdf.
mkdir "$WORK/out.d"
KINROW_PRINTER="pdf:$WORK/out.d/chart.pdf" run 'EAYPSEANPQK' "$WORK/family"
[ "$status" = 0 ] || fail "the pdf:FILE run exited $status: $(cat "$WORK/err")"
[ "$(ls "$WORK/out.d" | tr '\n' ' ')" = "chart-2.pdf chart.pdf " ] || fail "pdf:FILE made: $(ls "$WORK/out.d")"
pdftotext -layout "$WORK/out.d/chart.pdf" "$WORK/first.txt"
pdftotext -layout "$WORK/out.d/chart-2.pdf" "$WORK/second.txt"
grep -q "ASHFORD, Daniel James (1)" "$WORK/first.txt" || fail "chart.pdf is not the first chart"
grep -q "ASHFORD, Daniel James b:" "$WORK/second.txt" || fail "chart-2.pdf is not the second chart"
pdfinfo "$WORK/out.d/chart-2.pdf" >"$WORK/info"
grep -q "^Pages: *$pages$" "$WORK/info" || fail "chart-2.pdf has not $pages pages"

# pdf:|COMMAND: the document piped to the command.
KINROW_PRINTER="pdf:|cat > '$WORK/piped.pdf'" run 'EAYPQK' "$WORK/family"
[ "$status" = 0 ] || fail "the pdf:| run exited $status"
qpdf --check "$WORK/piped.pdf" >/dev/null || fail "the piped PDF is damaged"

# An unknown prefix is an error at the set-up, never a file of its name.
(cd "$WORK" && KINROW_PRINTER="pfd:x.pdf" "$KINROW" "$WORK/family" <<<'EAYPA' >"$WORK/out" 2>"$WORK/err") || true
grep -q "unknown prefix \"pfd:\"" "$WORK/out" || fail "the unknown prefix was not reported: $(tail -5 "$WORK/out")"
[ ! -e "$WORK/pfd:x.pdf" ] || fail "a file was named after the unknown prefix"
# A job handed over only as the program ends, and refused then: said on
# standard error once the screen is gone. Here the chart file cannot be
# made (a directory has its name), Abort ends the program with the job of
# the chart's set-up still open, and the printer command fails.
mkdir "$WORK/family/AHNENTAF.TXT"
KINROW_PRINTER="|cat >/dev/null; echo 'queue stopped' >&2; exit 3" run 'EAYBA' "$WORK/family"
rmdir "$WORK/family/AHNENTAF.TXT"
[ "$status" = 1 ] || fail "Abort exited $status"
grep -q "Unknown Error Encountered" "$WORK/out" || fail "the chart file did not fail"
[ "$(cat "$WORK/err")" = "kinrow: the last printer job failed: queue stopped (ended with status 3)" ] ||
  fail "standard error says: $(cat "$WORK/err")"
echo "printer destinations: ok"
