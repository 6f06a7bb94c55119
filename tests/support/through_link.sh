#!/usr/bin/env bash
# Runs the test script $1 (with the arguments that follow) through a link to its folder under
# /tmp, in a folder whose name has a space, as from a checkout reached that way; removes the link
# however the script ends.
set -euo pipefail
links=$(mktemp -d "/tmp/skelvane link.XXXXXX")
trap 'rm -rf "$links"' EXIT
ln -s "$(dirname "$(realpath "$1")")" "$links/checkout"
script="$links/checkout/$(basename "$1")"
shift
status=0
"$script" "$@" || status=$?
exit "$status"
