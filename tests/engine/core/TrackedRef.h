#pragma once

#include <functional>

#include "engine/core/Ref.h"

namespace coretest {

/// A Ref that counts live instances and can run code in its destructor, to
/// watch exactly when the reference counting deletes it.
class TrackedRef : public eng::Ref {
public:
    static inline int alive = 0;

    TrackedRef() { ++alive; }
    ~TrackedRef() override {
        --alive;
        if (onDestroy) onDestroy();
    }

    bool init(bool succeed = true) { return succeed; }

    std::function<void()> onDestroy;
};

class DerivedTrackedRef : public TrackedRef {};

}  // namespace coretest
