#pragma once

#include <set>

#include "engine/input/TouchPhase.h"

namespace desktop {

/// Touches that began while the game was held still are kept from it for
/// their whole life, even if it goes on before they end: the game must never
/// see a touch end (or move) that it did not see begin. Main thread only.
class HeldTouches {
public:
    /// True when this phase of touch `id` is to be kept from the game;
    /// `holding` says whether the game is held now.
    bool keep(eng::TouchPhase phase, int id, bool holding);

private:
    std::set<int> m_kept;
};

}  // namespace desktop
