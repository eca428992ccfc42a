# A terminal smaller than 80x25 gets a clear message instead of a garbled
# screen, and the program does not run.
source "$(dirname "$0")/terminal_lib.sh" "$@"

for size in "79 25" "80 24" "40 10"; do
  start_program $size
  expect_status 3
  wait_for_text "needs at least 80 columns by 25 rows"
  if screen_has "KINROW.EXE"; then fail "the program ran on a $size terminal"; fi
  expect_terminal_restored
  stop_session
done
echo "ok"
