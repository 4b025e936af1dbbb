#pragma once

#include "engine/render/TextAlignment.h"

namespace eng::ui {

/// Where a widget's image name is looked up: a plain image file among the
/// resources, or a sprite frame already loaded into the sprite-frame cache.
enum class TextureResType { Local, Plist };

/// The four phases a widget reports to its touch listeners. A press reports
/// Began, any number of Moved, then exactly one of Ended (released inside the
/// widget) or Canceled (released outside it, or the touch was cancelled).
enum class TouchEventType { Began, Moved, Ended, Canceled };

/// What a text field reports to its event listeners.
enum class TextFieldEventType { ATTACH_WITH_IME, DETACH_WITH_IME, INSERT_TEXT, DELETE_BACKWARD };

using TextHAlignment = eng::TextHAlignment;
using TextVAlignment = eng::TextVAlignment;

}  // namespace eng::ui
