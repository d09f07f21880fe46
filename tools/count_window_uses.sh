#!/usr/bin/env bash
# How much each capability of the front end needs from the window: per capability
# folder (frontend/results, frontend/calib, frontend/veg; or the folders given),
# over its non-test sources,
#  - the distinct members of studio::TForm1 it uses and the number of uses
#    (a use is <window>.<member> or <window>-><member>, <window> being window_, w_,
#    window or w, the names the controllers give the window);
#  - what it is handed as a host (<host>.<part>.<member>, <host> being host_ or
#    host): per part, the distinct members used and the number of uses;
#  - for each interface it is handed (a class with pure virtual methods, declared
#    in the folder's gui/include or in an interfaces-only header of the shell that
#    the folder includes), the distinct methods it calls and the number of calls;
#  - its includes of headers under frontend/main, each listed.
# Run from anywhere in the repository.
set -eu  # no pipefail: a grep that finds nothing counts 0
cd "$(dirname "$0")/.."

window_header=frontend/main/include/studio/main_window.h
folders=("$@")
[ ${#folders[@]} -eq 0 ] && folders=(frontend/results frontend/calib frontend/veg)

# The names TForm1 declares: its members and methods, from the class body.
window_members() {
  awk '/^class TForm1 /{inside=1} inside{print} inside && /^};/{exit}' "$window_header" |
    sed -E 's://.*$::' |
    grep -oE '[A-Za-z_][A-Za-z0-9_]*[[:space:]]*(=|;|,|\(|\{|\[)' |
    sed -E 's/[[:space:]]*[=;,({[]$//' |
    grep -vE '^(true|false|nullptr|const|override|return|explicit|static|constexpr|virtual|void|bool|int|float|double|char|auto|operator|if|for|while|std|TForm1|Q_OBJECT)$' |
    sort -u
}

# The pure virtual methods of the classes a header declares.
interface_methods() {
  { grep -E 'virtual .*\) *(const *)?= *0;' "$1" || true; } | sed -E 's/\(.*//' | grep -oE '[A-Za-z_][A-Za-z0-9_]*$' | sort -u || true
}

sources_of() {
  find "$1" -type f \( -name '*.cpp' -o -name '*.h' \) -not -path '*/tests/*' | sort
}

members=$(window_members)
member_alternation=$(echo "$members" | paste -sd'|')

for folder in "${folders[@]}"; do
  echo "== $folder"
  mapfile -t files < <(sources_of "$folder")
  [ ${#files[@]} -eq 0 ] && { echo "  (no sources)"; continue; }

  uses=$(cat "${files[@]}" | grep -oE "\b(window_|w_|window|w)[[:space:]]*(\.|->)[[:space:]]*($member_alternation)\b" |
    sed -E 's/.*(\.|->)[[:space:]]*//' || true)
  distinct=$(echo "$uses" | grep . | sort -u | wc -l | tr -d ' ')
  total=$(echo "$uses" | grep -c . || true)
  echo "  studio::TForm1: $distinct distinct members, $total uses"
  if [ "$distinct" -gt 0 ]; then
    echo "$uses" | grep . | sort | uniq -c | sort -rn | awk '{printf "    %4d %s\n", $1, $2}'
  fi

  # The host: parts and their members.
  hosted=$(cat "${files[@]}" | grep -oE "\bhost_?\.[A-Za-z_]+(\.[A-Za-z_][A-Za-z0-9_]*)?" | sed -E 's/^host_?\.//' || true)
  if [ -n "$hosted" ]; then
    echo "  host: $(echo "$hosted" | grep -F . | sort -u | wc -l | tr -d ' ') distinct members of its parts, $(echo "$hosted" | grep -F . | grep -c .) uses"
    # A part used with members (host_.Site.Model) counts its members; a member of
    # the host itself (host.SpeciesList) counts under "(host)".
    parts=$(echo "$hosted" | grep -F . | sed -E 's/\..*//' | sort -u)
    for part in $parts; do
      members_used=$(echo "$hosted" | grep -E "^$part\." | sed -E "s/^$part\.//")
      echo "    $part: $(echo "$members_used" | sort -u | wc -l | tr -d ' ') distinct, $(echo "$members_used" | grep -c .) uses:" \
        "$(echo "$members_used" | sort -u | paste -sd' ')"
    done
    direct=$(echo "$hosted" | grep -vF . | grep -vxF "$(echo "$parts")" || true)
    if [ -n "$direct" ]; then
      echo "    (host): $(echo "$direct" | sort -u | wc -l | tr -d ' ') distinct, $(echo "$direct" | grep -c .) uses:" \
        "$(echo "$direct" | sort -u | paste -sd' ')"
    fi
  fi

  # Interfaces: pure virtual classes beside the capability, and the shell's interface
  # headers it includes (frontend/interfaces).
  headers=$(find "$folder" -path '*/gui/include/*' -name '*.h' 2>/dev/null | sort)
  for included in $(cat "${files[@]}" | grep -oE '#include "studio/[a-z_]+\.h"' | sed -E 's/.*"(.*)"/\1/' | sort -u); do
    [ -f "frontend/main/include/$included" ] && headers+=$'\n'"frontend/main/include/$included"
  done
  for included in $(cat "${files[@]}" | grep -oE '#include "shell/[a-z_]+\.h"' | sed -E 's/.*"(.*)"/\1/' | sort -u); do
    [ -f "frontend/interfaces/include/$included" ] && headers+=$'\n'"frontend/interfaces/include/$included"
  done
  for header in $headers; do
    [ "$header" = "$window_header" ] && continue
    methods=$(interface_methods "$header")
    [ -z "$methods" ] && continue
    alternation=$(echo "$methods" | paste -sd'|')
    others=()
    for f in "${files[@]}"; do [ "$f" != "$header" ] && others+=("$f"); done
    calls=$(cat "${others[@]}" | grep -oE "(\.|->)[[:space:]]*($alternation)[[:space:]]*\(" |
      sed -E 's/^(\.|->)[[:space:]]*//; s/[[:space:]]*\($//' || true)
    n=$(echo "$calls" | grep . | sort -u | wc -l | tr -d ' ')
    t=$(echo "$calls" | grep -c . || true)
    echo "  interface ${header#frontend/}: $n of $(echo "$methods" | wc -l | tr -d ' ') methods used, $t calls"
  done

  includes=$(grep -HnE '#include "studio/[a-z_]+\.h"' "${files[@]}" || true)
  count=$(echo "$includes" | grep -c . || true)
  echo "  includes of frontend/main headers: $count"
  [ "$count" -gt 0 ] && echo "$includes" | sed -E 's/^/    /'
done
