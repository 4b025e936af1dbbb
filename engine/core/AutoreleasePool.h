#pragma once

#include <vector>

namespace eng {

class Ref;

/// Holds one reference for each autoreleased object until `drain`, which the
/// director calls once per frame (and tests call when they need it).
class AutoreleasePool {
public:
    static AutoreleasePool& instance();

    void add(Ref* object);
    /// Releases every held reference. Objects autoreleased while draining are
    /// kept for the next drain.
    void drain();
    [[nodiscard]] bool contains(const Ref* object) const;
    [[nodiscard]] std::size_t size() const { return m_objects.size(); }

private:
    AutoreleasePool() = default;
    std::vector<Ref*> m_objects;
};

}  // namespace eng
