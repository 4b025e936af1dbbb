#pragma once

#include <map>
#include <string>

#include "engine/core/Geometry.h"

namespace eng {

class Scene;

/// Bit depths of the drawing surface the application asks for.
struct SurfaceAttributes {
    int red = 8;
    int green = 8;
    int blue = 8;
    int alpha = 8;
    int depth = 24;
    int stencil = 8;
};

/// The engine's application object. The host creates exactly one (through the
/// game library's entry hook, or its own demo), asks it for the surface it
/// wants, creates the surface and then calls `applicationDidFinishLaunching`
/// once. Background and foreground notifications alternate afterwards.
///
/// All callbacks arrive on the main thread.
class Application {
public:
    /// The application object that exists now, or null. Not owning.
    [[nodiscard]] static Application* getInstance();

    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
    virtual ~Application();

    /// Set up the first scene. Returning false makes the host quit.
    virtual bool applicationDidFinishLaunching() = 0;
    /// The application is no longer visible (window minimised, script
    /// `background`).
    virtual void applicationDidEnterBackground() {}
    /// The application is about to be visible again.
    virtual void applicationWillEnterForeground() {}
    /// The drawing surface has become `pixels` large (a window resized, full
    /// screen toggled). The director already maps the old design size into the
    /// new frame, letterboxed; the application may choose another and lay its
    /// screens out again. Called by the director each time the size changes.
    virtual void applicationDidChangeFrameSize(Size2 pixels) { (void)pixels; }
    /// Asked before the drawing surface exists.
    [[nodiscard]] virtual SurfaceAttributes getSurfaceAttributes() const { return {}; }

    /// A new scene for `name` (autoreleased), for a game that moves between
    /// scenes without knowing how they are made; null for a name it does not
    /// know.
    [[nodiscard]] virtual Scene* createScene(const std::string& name) {
        (void)name;
        return nullptr;
    }

    /// The mode the running scene plays ("snakes", "cells"), for the host to
    /// show (the window's title); empty for an application without modes.
    /// Follows a mode switch once the new scene runs.
    [[nodiscard]] virtual std::string getRunningMode() const { return {}; }

    /// What the host was asked to start with (for example the first mode),
    /// set before `applicationDidFinishLaunching`. Empty when not given.
    void setLaunchOption(const std::string& key, const std::string& value) { m_launchOptions[key] = value; }
    [[nodiscard]] std::string getLaunchOption(const std::string& key) const;

protected:
    /// Becomes the current application (the newest one wins).
    Application();

private:
    std::map<std::string, std::string> m_launchOptions;
};

}  // namespace eng
