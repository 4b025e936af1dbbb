#pragma once

// The whole snake scene as the application builds it (see ModeSceneSupport.h).

#include "framework/ModeSceneSupport.h"
#include "snakes/GameLayer.h"
#include "snakes/GameNode.h"
#include "snakes/HudNode.h"
#include "snakes/LocalPlayerNode.h"

namespace snakes_test {

using test_support::kDesignHeight;
using test_support::kDesignWidth;
using test_support::kFrameSeconds;
using SnakeScene = test_support::ModeScene<GameLayer, HudNode>;

}  // namespace snakes_test
