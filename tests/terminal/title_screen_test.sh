# The title screen on a real terminal, and a key letter of a prompt in the
# highlight colour (bright white, SGR 97) between "<" and ">" in the normal one.
source "$(dirname "$0")/terminal_lib.sh" "$@"

start_program
wait_for_text "KINROW.EXE"
wait_for_text "Version 2.3, 5 Dec 1994"
wait_for_text "data files ?"
send "$WORK/missing" Enter
wait_for_text "e-enter or"

screen=$(tm capture-pane -p -e -t "$SESSION")
[[ $screen == *"<"$'\e['*"97mR"$'\e['*"37m>e-enter"* ]] || fail "R of <R>e-enter is not highlighted: $(grep -a 'e-enter' <<<"$screen" | cat -v)"
[[ $screen == *"<"$'\e['*"97mQ"$'\e['*"37m>uit"* ]] || fail "Q of <Q>uit is not highlighted"
# The title itself is in the normal colour.
[[ $(grep -a "KINROW.EXE" <<<"$screen") != *"97m"* ]] || fail "the title is highlighted"
echo "ok"
