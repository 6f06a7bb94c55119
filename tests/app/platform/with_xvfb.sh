#!/usr/bin/env bash
# Runs the command given on a private Xvfb display of its own, on Qt's xcb platform, and stops
# the display afterwards however the command ended. Exit 77 means skipped. XVFB_COMMAND_LIMIT
# (seconds, 50 unless set) guards against a hang: keep it below the test's ctest TIMEOUT, so that
# the command is stopped here and the display with it, rather than ended from outside.
set -euo pipefail
source "$(dirname "$0")/../../support/e2e_harness.sh"

e2e_require Xvfb xdotool
e2e_start_display 800x600
status=0
QT_QPA_PLATFORM=xcb timeout "${XVFB_COMMAND_LIMIT:-50}" "$@" || status=$?
exit "$status"
