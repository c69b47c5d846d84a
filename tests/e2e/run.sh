#!/usr/bin/env bash
# Runs one end-to-end test with an accessibility bus of its own.
# Usage: run.sh TEST.py PROGRAM [--installed]
set -euo pipefail
if [ -z "${DISPLAY:-}" ]; then
    echo "no DISPLAY: the end-to-end tests need an X server (scripts/test.sh starts one)" >&2
    exit 1
fi
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
runtime_dir=$(mktemp -d)
trap 'rm -rf "$runtime_dir"' EXIT
export XDG_RUNTIME_DIR=$runtime_dir
test=$1
shift
dbus-run-session -- /usr/bin/python3 "$here/$test" "$@"
