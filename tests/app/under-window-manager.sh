#!/bin/bash
# Runs a test on the X server that xvfb-run started, framed by a real window manager, so that
# outer geometry (frame included) is what a user's desktop gives.
openbox > /dev/null 2>&1 &
wm=$!
sleep 1
QT_QPA_PLATFORM=xcb "$@"
rc=$?
kill "$wm" 2> /dev/null
exit $rc
