#!/bin/sh
# Starts or stops the X server that the window tests run on: Xvfb on the first free display, reachable
# only through its local socket. The state file holds the display number and the server's process id.
# -noreset: by default the server resets when its last client leaves, and a test connecting during the
# reset fails to open the display. -ardelay: a loaded machine can hold back a synthetic key's release for
# longer than the default repeat delay, and the server then repeats the key (two shows for one Ctrl+N).
#   xvfb.sh start <state file>
#   xvfb.sh stop <state file>
set -eu
state=$2
case $1 in
start)
    rm -f "$state" "$state.display"
    Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -noreset -ardelay 30000 3>"$state.display" >"$state.log" 2>&1 &
    pid=$!
    tries=0
    while [ ! -s "$state.display" ]; do
        if ! kill -0 "$pid" 2>/dev/null || [ "$tries" -ge 200 ]; then
            echo "Xvfb did not start:" >&2
            cat "$state.log" >&2
            exit 1
        fi
        tries=$((tries + 1))
        sleep 0.05
    done
    echo ":$(tr -d '\n' <"$state.display") $pid" >"$state"
    ;;
stop)
    if [ -s "$state" ]; then
        pid=$(cut -d' ' -f2 "$state")
        kill "$pid" 2>/dev/null || true
    fi
    rm -f "$state" "$state.display"
    ;;
*)
    echo "usage: $0 start|stop <state file>" >&2
    exit 2
    ;;
esac
