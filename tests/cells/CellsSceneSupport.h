#pragma once

// The whole cells scene as the application builds it (see ModeSceneSupport.h).

#include "cells/GameLayerCells.h"
#include "cells/GameNodeCells.h"
#include "cells/HudNodeCells.h"
#include "cells/LocalPlayerNodeCells.h"
#include "framework/ModeSceneSupport.h"

namespace cells_test {

using test_support::kDesignHeight;
using test_support::kDesignWidth;
using test_support::kFrameSeconds;
using CellsScene = test_support::ModeScene<GameLayerCells, HudNodeCells>;

}  // namespace cells_test
