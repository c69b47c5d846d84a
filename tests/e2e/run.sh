#!/usr/bin/env bash
# Runs one end-to-end test on an X server and an accessibility bus of its own,
# so that tests run side by side without taking each other's keyboard focus.
# Usage: run.sh TEST.py PROGRAM [ARG...]   (desktop_focus.py takes a manager,
# the others --installed)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# In the clone, or beside this script where a copy of the tests was made.
lib=$here/../../scripts/lib.sh
[ -e "$lib" ] || lib=$here/lib.sh
source "$lib"
wubrik_start_xvfb
runtime_dir=$(mktemp -d)
wubrik_at_exit "rm -rf $runtime_dir"
export XDG_RUNTIME_DIR=$runtime_dir
test=$1
shift
dbus-run-session -- /usr/bin/python3 "$here/$test" "$@"
