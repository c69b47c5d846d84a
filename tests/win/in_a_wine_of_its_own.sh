#!/usr/bin/env bash
# Runs a command on an X display and in a Wine prefix of its own, made in the
# given locale, for a test that must not share the run's: one with a window
# manager, or one in another language. Both go when the command ends.
#   in_a_wine_of_its_own.sh LOCALE COMMAND [ARGUMENT...]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib.sh"
locale=$1
shift
wubrik_start_xvfb
wubrik_start_wine "$locale"
LANG=$locale LC_ALL=$locale "$@"
