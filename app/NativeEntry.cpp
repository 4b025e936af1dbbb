#include "engine/app/NativeEntry.h"

namespace eng {

// The game's application object arrives with the first playable mode.
Application* arenaNativeEntry() { return nullptr; }

}  // namespace eng
