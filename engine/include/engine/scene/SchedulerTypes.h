#pragma once

#include <functional>

namespace eng {

/// A scheduled callback; receives the time since it last ran, in seconds.
using SchedulerCallback = std::function<void(float)>;

/// Repeat count meaning "until unscheduled".
inline constexpr unsigned kRepeatForever = 0xFFFFFFFEu;

}  // namespace eng
