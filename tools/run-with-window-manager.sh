#!/usr/bin/env bash
# Runs a command on an X display of its own that a window manager (openbox) runs on,
# so that a window gets the frame and work area a user's desktop gives it: a virtual
# screen (Xvfb) of the size named, with a band of the height named kept free at its
# top as a desktop's panel keeps it.
#
#   tools/run-with-window-manager.sh <first display> <width>x<height> <top band> <command> [<argument>...]
#
# The display is the first free one of the ten from <first display> on (as
# xvfb-run -a looks for one), so that runs started at the same moment with first
# displays ten apart never take the same. The command runs with DISPLAY set to it
# and QT_QPA_PLATFORM=xcb; the script ends with the command's exit code, and stops
# the display and the window manager. Where Xvfb, openbox or xprop is missing it
# fails and says so (tools/install-deps.sh installs them).
set -euo pipefail

if [ $# -lt 4 ]; then
  echo "usage: $0 <first display> <width>x<height> <top band in pixels> <command> [<argument>...]" >&2
  exit 2
fi
first_display=$1
screen=$2
top=$3
shift 3

for tool in Xvfb openbox xprop; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is missing: this test needs a window manager on a virtual display (tools/install-deps.sh installs it)" >&2
    exit 1
  fi
done

work=$(mktemp -d)
xvfb_pid=""
openbox_pid=""
stop() {  # the display's server and window manager, where running
  if [ -n "$openbox_pid" ]; then kill "$openbox_pid" 2>/dev/null || true; wait "$openbox_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  openbox_pid=""
  xvfb_pid=""
}
trap 'stop; rm -rf "$work"' EXIT

cat >"$work/rc.xml" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <margins><top>$top</top><bottom>0</bottom><left>0</left><right>0</right></margins>
</openbox_config>
EOF

# Starts Xvfb on display $1 and openbox on it; fails, leaving nothing running, when
# the display is taken or either does not come up. Xvfb writes its display's number
# once it accepts clients; openbox is up once it has named itself on the root window
# and set the work area.
start_on() {
  local display=":$1"
  : >"$work/display"
  : >"$work/openbox.log"
  Xvfb "$display" -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 200); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -s "$work/display" ] || ! DISPLAY="$display" xprop -root >/dev/null 2>&1; then
    stop
    return 1
  fi
  # openbox keeps its cache and session files in the run's own folder.
  XDG_CACHE_HOME="$work" XDG_CONFIG_HOME="$work" DISPLAY="$display" \
    openbox --sm-disable --config-file "$work/rc.xml" >"$work/openbox.log" 2>&1 &
  openbox_pid=$!
  for _ in $(seq 200); do
    if DISPLAY="$display" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" &&
      DISPLAY="$display" xprop -root _NET_WORKAREA 2>/dev/null | grep -q "= "; then
      return 0
    fi
    kill -0 "$openbox_pid" 2>/dev/null || break
    sleep 0.1
  done
  stop
  return 1
}

display=""
for number in $(seq "$first_display" $((first_display + 9))); do
  [ -e "/tmp/.X$number-lock" ] && continue
  if start_on "$number"; then
    display=":$number"
    break
  fi
  echo "display :$number could not be used, the next one is tried:" >&2
  cat "$work/xvfb.log" "$work/openbox.log" >&2
done
if [ -z "$display" ]; then
  echo "no display from :$first_display to :$((first_display + 9)) could be started with openbox on it" >&2
  exit 1
fi

status=0
DISPLAY="$display" QT_QPA_PLATFORM=xcb "$@" || status=$?
exit "$status"
