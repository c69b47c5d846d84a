/*
 * Lets googletest fixtures drive a game session directly.
 */
#pragma once

#include <gtest/gtest.h>

#include "tests/support/game_session.h"

namespace wubrik::testing {

using namespace game::form1;

// Each test gets a newly constructed session.
class GameTest : public ::testing::Test, public GameSession {};

}  // namespace wubrik::testing
