#pragma once

#include <string>
#include <type_traits>

namespace testsupport {

/// Names the cases of a typed test over both modes "Snakes" and "Cells", for
/// a suite typed with `Snakes` and one other mode.
template <class Snakes>
struct ModeNames {
    template <class T>
    static std::string GetName(int /*index*/) {
        return std::is_same_v<T, Snakes> ? "Snakes" : "Cells";
    }
};

}  // namespace testsupport
