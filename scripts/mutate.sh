#!/usr/bin/env bash
# Mutation testing: changes the sources of game/, record/ and host/ (the form
# session and the plain services) one small fault at a time (a statement
# removed, a comparison turned, a constant off by one, a branch taken always or
# never), rebuilds, runs the fast tests (the game on the fake runtime, the
# record file, robustness, host) and lists each change that no test noticed. It reports and decides nothing; test.sh does not run it.
#
#   bash scripts/mutate.sh                     # every mutant, 4 at a time
#   bash scripts/mutate.sh -j 6 game/form1_typing.cpp
#   bash scripts/mutate.sh --list              # the mutants, without running them
#
# The work happens in private copies under build-mutate/, so the working tree
# is never changed, whatever stops the run. scripts/mutate.py has the details.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

wubrik_install "${WUBRIK_MUTATE_PACKAGES[@]}"
exec python3 "$WUBRIK_ROOT/scripts/mutate.py" "$@"
