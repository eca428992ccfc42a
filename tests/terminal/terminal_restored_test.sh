# Every way out leaves the terminal in the mode it was in: a normal end,
# Abort at the error prompt, Ctrl-C, SIGTERM, SIGHUP and a crash.
source "$(dirname "$0")/terminal_lib.sh" "$@"

at_data_path_prompt() {
  start_program "$@"
  wait_for_text "data files ?"
}

# A normal end: Q at the data-not-found prompt, Q at the end menu, K.
at_data_path_prompt
send "$WORK/missing" Enter
wait_for_text "e-enter or"
send q
wait_for_text "Do you wish"
quit_keeping_index
stop_session

# Ctrl-C at a prompt.
at_data_path_prompt
send C-c
expect_status 130
expect_terminal_restored
stop_session

# SIGTERM and SIGHUP while the program waits for a key end it with status
# 128 + the signal; a crash signal is taken with its default action after
# the terminal is restored (the shell reports 128 + the signal as well).
for signal in TERM HUP SEGV; do
  at_data_path_prompt
  kill -s "$signal" "$(program_pid)"
  expect_status $((128 + $(kill -l "$signal")))
  expect_terminal_restored
  stop_session
done

# Abort at the error prompt. A data set whose index file cannot be opened
# (a directory stands in its place) fails as soon as the index step looks
# for an existing index, right after the path.
mkdir -p "$WORK/data/kinrow.idx"
head -c 920 /dev/zero | tr '\0' 'x' >"$WORK/data/INDIV2.DAT"
at_data_path_prompt
send "$WORK/data" Enter
wait_for_text "Unknown Error Encountered."
wait_for_text "Enter <A>bort"
send a
expect_status 1
expect_terminal_restored
echo "ok"
