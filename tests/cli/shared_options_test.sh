# The options the commands share, -p WHO, -g N and -o OUT, read the same
# way by each: a value the command cannot use is a usage error (status 64,
# one message naming what is wanted and the pointer to the help), with
# nothing written, and a good one is taken.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/run_lib.sh"
start_work shared-options "$@"

copy_sample "$WORK/family"
printf 'A line\r\n\f' >"$WORK/stream.prn"
mkdir "$WORK/out"

# attempt WANT_STATUS WANT_ERR ARGS...: WANT_ERR is a text standard error
# must hold ("" for none needed).
attempt() {
  local want_status=$1 want_err=$2
  shift 2
  rm -rf "$WORK/out" && mkdir "$WORK/out"
  set +e
  "$KINROW" "$@" >"$WORK/stdout" 2>"$WORK/err" </dev/null
  status=$?
  set -e
  [ "$status" = "$want_status" ] || fail "$*: status $status, not $want_status: $(cat "$WORK/err")"
  [ -z "$want_err" ] || grep -qF -- "$want_err" "$WORK/err" || fail "$*: said $(cat "$WORK/err")"
  if [ "$want_status" = 64 ]; then
    grep -q "^Try 'kinrow $1 --help' for more information.$" "$WORK/err" || fail "$*: no pointer to the help"
    [ ! -s "$WORK/stdout" ] || fail "$*: wrote to standard output"
    [ -z "$(ls -A "$WORK/out")" ] || fail "$*: wrote $(ls -A "$WORK/out")"
  fi
}

# COMMAND|ARGUMENTS BEFORE THE OPTIONS|FORMS OF -o|HOW A BAD ONE IS TOLD|
# TAKES -p|-g READS FRACTIONS (yes, no, - for no -g)|THE RANGE OF -g
commands='ahnentafel|family|.txt .pdf .prn|OUT.txt, OUT.pdf or OUT.prn|yes|yes|1 53
line|family --from 59 --to 1|.txt .pdf .prn|OUT.txt, OUT.pdf or OUT.prn|no|-|-
pedigree|family|.pdf .svg .png|OUT.pdf, OUT.svg or OUT.png|yes|no|1 53
render|stream.prn|.pdf|OUT.pdf|no|-|-
descendants|family -p 59|.txt .html .pdf|OUT.txt, OUT.html or OUT.pdf|yes|no|1 53
relate|family 1 59|.txt .json .pdf .svg .png|OUT.txt, OUT.json, OUT.pdf, OUT.svg or OUT.png|no|-|-
fan|family|.pdf .svg .png|OUT.pdf, OUT.svg or OUT.png|yes|no|2 16
family|family -p 1|.txt .pdf .svg .png|OUT.txt, OUT.pdf, OUT.svg or OUT.png|yes|-|-
descendant-tree|family -p 59|.pdf .svg .png|OUT.pdf, OUT.svg or OUT.png|yes|no|1 53'

while IFS='|' read -r command before forms named person fractions range; do
  args=()
  for word in $before; do
    case $word in family|stream.prn) args+=("$WORK/$word") ;; *) args+=("$word") ;; esac
  done
  first=${forms%% *}

  # -o: each form taken, any other extension refused, naming the forms.
  for form in $forms; do
    attempt 0 "" "$command" "${args[@]}" -o "$WORK/out/chart$form"
    # The summary goes to standard error: standard output carries only data.
    [ ! -s "$WORK/stdout" ] || fail "$command -o $form: wrote on standard output: $(cat "$WORK/stdout")"
    [ -s "$WORK/out/chart$form" ] || fail "$command -o $form: no chart$form"
  done
  want="the output must be named $named"
  for bad in chart.doc chart "chart${first}x" .pdf; do
    attempt 64 "$WORK/out/$bad: $want" "$command" "${args[@]}" -o "$WORK/out/$bad"
  done

  # -p: an empty WHO is no person.
  [ "$person" = no ] || attempt 64 "WHO is empty" "$command" "${args[@]}" -p " " -o "$WORK/out/chart$first"

  # -g: a number in the chart's range, whole unless the chart reads
  # fractions.
  [ "$fractions" = - ] && continue
  read -r least most <<<"$range"
  kind="a whole number"; [ "$fractions" = yes ] && kind="a number"
  for bad in abc $((least - 1)) 10x $((most + 1)) -3 1e1 "" 2.5.1; do
    attempt 64 "--generations: $bad: the generations are $kind from $least to $most" \
      "$command" "${args[@]}" -g "$bad" -o "$WORK/out/chart$first"
  done
  for good in $least " 4 "; do attempt 0 "" "$command" "${args[@]}" -g "$good" -o "$WORK/out/chart$first"; done
  if [ "$fractions" = yes ]; then
    attempt 0 "" "$command" "${args[@]}" -g 2.5 --rins -o "$WORK/out/chart.txt"
  else
    attempt 64 "--generations: 2.5: the generations are a whole number from $least to $most" \
      "$command" "${args[@]}" -g 2.5 -o "$WORK/out/chart$first"
  fi
done <<<"$commands"

# (That the Ahnentafel's 2.5 generations are the dialogue's own, byte for
# byte, chart_commands_test compares.)
echo "shared options: ok"
