#!/usr/bin/env bash
# Checks the rooms of src/: each includes only rooms below it, and only
# platform/ includes a header of the operating system.
#   tools/check_rooms.sh [SOURCE_DIR]
# Prints every include that breaks the order and exits 1 when there is one.
set -euo pipefail
src=${1:-$(dirname "$0")/..}/src

# The rooms from the bottom up; main.cc is the top. text: code page 437,
# the folding and encodings of outside text, numbers, names; terminal: the
# screen model and the lines a chart hands it by reference; platform: the
# operating system; io: files and printers with
# their recovery, the put-in-place, the staged data set, the data set's
# file names; console; paf; gedcom; picture: pictures in points; printing:
# pages and painting; session; family: the family model; index; select;
# charts: layout; flow: the dialogue; cli: the commands and their harness.
rooms=(text terminal platform io console paf gedcom picture printing session family index select charts flow cli)
declare -A rank
for i in "${!rooms[@]}"; do rank[${rooms[$i]}]=$i; done
rank[main]=${#rooms[@]}

# Headers only the operating system has (POSIX and the C library's system
# part); the C++ library, cairo, fontconfig and CLI11 are not among them.
os_headers='^(sys/|arpa/|netinet/|unistd\.h|fcntl\.h|dirent\.h|dlfcn\.h|termios\.h|poll\.h|signal\.h|pthread\.h|iconv\.h|langinfo\.h|locale\.h|errno\.h|spawn\.h|wait\.h|pwd\.h|grp\.h|sched\.h|time\.h|cpuid\.h|mach-o/|crt_externs\.h)'

bad=0
while IFS= read -r -d '' file; do
  rel=${file#"$src"/}
  if [ "$rel" = main.cc ]; then room=main; else room=${rel%%/*}; fi
  [ -n "${rank[$room]+x}" ] || { echo "$rel: src/$room is no room of the house"; bad=1; continue; }
  while IFS= read -r line; do
    if [[ $line =~ ^[[:space:]]*#include[[:space:]]+\"([a-z_]+)/ ]]; then
      target=${BASH_REMATCH[1]}
      if [ -z "${rank[$target]+x}" ]; then
        echo "$rel: includes from src/$target, which is no room"; bad=1
      elif [ "${rank[$target]}" -gt "${rank[$room]}" ]; then
        echo "$rel: $room includes $target, a room above it: $line"; bad=1
      fi
    elif [[ $line =~ ^[[:space:]]*#include[[:space:]]+\<([^>]+)\> ]]; then
      header=${BASH_REMATCH[1]}
      if [ "$room" != platform ] && [[ $header =~ $os_headers ]]; then
        echo "$rel: $room includes the system header <$header>; only platform/ may"; bad=1
      fi
    fi
  done < "$file"
done < <(find "$src" -name '*.h' -print0 -o -name '*.cc' -print0)
exit $bad
