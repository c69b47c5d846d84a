#!/usr/bin/env bash
# Runs one end-to-end test on an X server and an accessibility bus of its own,
# so that tests run side by side without taking each other's keyboard focus.
# What the session's services keep (the accessibility bus, an input method's
# portal) goes to folders of its own too, not to the user's; the player's data
# folder stays theirs.
# Usage: run.sh TEST.py PROGRAM [ARG...]   (desktop_focus.py takes a manager,
# chinese_input.py an input method and a manager, the others --installed)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# In the clone, or beside this script where a copy of the tests was made.
lib=$here/../../scripts/lib.sh
[ -e "$lib" ] || lib=$here/lib.sh
source "$lib"
wubrik_start_xvfb
scratch=$(mktemp -d)
wubrik_at_exit "rm -rf $scratch"
mkdir -m 700 "$scratch/runtime" "$scratch/config" "$scratch/cache"
export XDG_RUNTIME_DIR=$scratch/runtime XDG_CONFIG_HOME=$scratch/config XDG_CACHE_HOME=$scratch/cache
test=$1
shift
dbus-run-session -- /usr/bin/python3 "$here/$test" "$@"
