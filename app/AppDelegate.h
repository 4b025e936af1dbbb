#pragma once

#include "app/ScreenRelayout.h"
#include "engine/app/Application.h"
#include "engine/core/Geometry.h"
#include "host/ZentrikFWHelper.h"

/// The game's application object: configures the view, preloads the sound
/// effects, runs the snake scene first and tells the host that the native
/// side is up. It holds the one host bridge object for the process, and lays
/// the screens out again when the frame changes shape.
class AppDelegate : public eng::Application {
public:
    /// The snake scene's design area is at least this wide and this tall.
    static constexpr float kMinDesignWidth = 284.4f;
    static constexpr float kMinDesignHeight = 406.6f;
    /// The float nearest 406.6 / 284.4: frames taller than this keep the width.
    static constexpr float kDesignAspect = 1.4296765f;
    static constexpr float kContentScale = 2.5f;
    static constexpr double kFrameInterval = 1.0 / 60.0;

    AppDelegate();
    ~AppDelegate() override;

    /// Also reachable as `ZentrikFWHelper::current()` while this object lives.
    [[nodiscard]] ZentrikFWHelper& helper() { return m_helper; }

    /// The design size for a frame of `frame` pixels: the fixed minimum on one
    /// side, the other side following the frame's aspect, so no bars appear.
    [[nodiscard]] static eng::Size2 designSizeForFrame(eng::Size2 frame);

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    /// The design size for the new frame, and the running mode's scene built
    /// afresh at it once the user is back on the home screen (`ScreenRelayout`).
    void applicationDidChangeFrameSize(eng::Size2 pixels) override;
    [[nodiscard]] eng::SurfaceAttributes getSurfaceAttributes() const override;
    /// "snakes" and "cells": the two modes' scenes, for the home screen's
    /// mode switch.
    [[nodiscard]] eng::Scene* createScene(const std::string& name) override;
    /// "snakes" or "cells" after the layer of the director's running scene.
    [[nodiscard]] std::string getRunningMode() const override;

private:
    ZentrikFWHelper m_helper;
    ScreenRelayout m_relayout;
};
