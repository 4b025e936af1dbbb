#pragma once

namespace eng {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

}  // namespace eng
