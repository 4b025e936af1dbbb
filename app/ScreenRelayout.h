#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Geometry.h"

namespace eng {
class Scene;
}  // namespace eng

class GameLayerBase;

/// Lays the game's screens out again after the frame changed shape: the
/// design size is chosen for the new frame as at launch and the running
/// mode's scene is built afresh at it through the application's scene
/// factory, so what shows is by construction what a fresh start at that size
/// shows. Until then the director letterboxes the old layout in the new frame.
///
/// Play is the exception: while a game (a spectated one, or the game-over
/// panel after one) is shown, the director takes the new design size at once
/// and the layer lays its display, panel and camera out for it
/// (`GameLayerBase::visibleAreaChanged`), so the game goes on over the whole
/// frame in the same world. Back on the home screen the screens, still built
/// for the old size, get it back until the rebuild.
///
/// The rebuild waits until the frame has kept its size for `kSettleFrames`
/// (a window dragged larger passes through many sizes, and each rebuild makes
/// a new world), and until the user is back on the plain home screen: a game,
/// its game-over panel (which can still double the game's diamonds), an open
/// store or settings panel, spectating, a nickname being typed or a mode
/// switch stay as they are until the user leaves them. The nickname typed so
/// far goes over into the new home screen; everything else the user has lives
/// in the save file and the preferences.
class ScreenRelayout {
public:
    using DesignSizeRule = std::function<eng::Size2(eng::Size2 frame)>;
    /// Makes a mode's scene ("snakes", "cells"), autoreleased; null on failure.
    using SceneFactory = std::function<eng::Scene*(const std::string& name)>;

    /// Frame steps the frame size must hold before the screens are rebuilt.
    static constexpr std::uint64_t kSettleFrames = 15;

    ScreenRelayout(DesignSizeRule designSizeFor, SceneFactory createScene);
    ~ScreenRelayout();
    ScreenRelayout(const ScreenRelayout&) = delete;
    ScreenRelayout& operator=(const ScreenRelayout&) = delete;

    /// The director's frame has become `frame` pixels. A frame whose design
    /// size is the one in use (the old shape again, or the same shape larger)
    /// cancels a rebuild that was waiting.
    void frameSizeChanged(eng::Size2 frame);
    /// A rebuild waits (for the size to settle or for the user).
    [[nodiscard]] bool isPending() const;

private:
    /// Once a frame while pending: rebuilds when the time has come.
    void check();
    /// The design size for what `layer` shows now: the frame's while play is
    /// shown, the one its screens were built at otherwise.
    void showFor(GameLayerBase& layer);
    void stop();
    /// Builds `layer`'s mode afresh at the design size of the frame and swaps
    /// it in at the end of this frame step.
    void rebuild(const GameLayerBase& layer);

    DesignSizeRule m_designSizeFor;
    SceneFactory m_createScene;
    std::uint64_t m_changedAtFrame = 0;
};
