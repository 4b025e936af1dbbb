#pragma once

// TEMPORARY declarations (engineer "snakesworld"): the snake world only calls
// what the display base declares. The real snake display replaces this file.

#include "framework/HudNodeBase.h"

class HudNode : public HudNodeBase {};
