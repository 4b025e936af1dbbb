#pragma once

namespace eng {

class Application;

/// The game library's one entry hook: creates the application object, as the
/// phone host would after loading the native library. Returns null when the
/// library provides no application.
Application* arenaNativeEntry();

}  // namespace eng
