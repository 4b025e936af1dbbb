#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/RefPtr.h"

class PinNodeCells;

/// Eaten pellets kept to be made into replacements, so that the steady
/// stream of eaten and new pellets allocates nothing. A pellet is handed out
/// only once nobody but the spares holds it: a near list that still names an
/// eaten one must never see it come back somewhere else.
///
/// A ring of up to a fixed number of places: the oldest kept is looked at first, a
/// pellet still held elsewhere goes round to the back, and a few looks at
/// most are taken per request, so that neither keeping nor taking depends on
/// how many are kept. With every place taken, an eaten pellet is let go.
class SparePins {
public:
    // A crowd eats a thousand pellets a pass, and a near list may name an
    // eaten one for 50 frames: the places hold about that many passes.
    static constexpr std::size_t kPlaces = 16384;
    static constexpr int kLooks = 8;

    SparePins();
    ~SparePins();
    SparePins(const SparePins&) = delete;
    SparePins& operator=(const SparePins&) = delete;

    /// Keeps `pin` if a place is free.
    void keep(PinNodeCells* pin);
    /// A kept pellet that only the spares held, now held by the handle
    /// alone; null if none of the looks found one.
    [[nodiscard]] eng::RefPtr<PinNodeCells> take();
    [[nodiscard]] std::size_t size() const { return m_count; }

private:
    std::vector<eng::RefPtr<PinNodeCells>> m_ring;
    std::size_t m_head = 0;
    std::size_t m_count = 0;
};
