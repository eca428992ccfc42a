# A terminal smaller than 80x24, or one that cannot move the cursor (TERM
# dumb, empty or unset), gets a clear message instead of a garbled screen,
# and the program does not run.
source "$(dirname "$0")/terminal_lib.sh" "$@"

for size in "79 25" "80 23" "40 10"; do
  start_program $size
  expect_status 3
  wait_for_text "needs at least 80 columns by 24 rows"
  if screen_has "KINROW.EXE"; then fail "the program ran on a $size terminal"; fi
  expect_terminal_restored
  stop_session
done

for term in TERM=dumb TERM= "-u TERM"; do
  start_program 80 25 $term
  expect_status 3
  wait_for_text "KINROW needs a terminal that can move the cursor"
  if screen_has "KINROW.EXE"; then fail "the program ran with $term"; fi
  expect_terminal_restored
  stop_session
done
echo "ok"
