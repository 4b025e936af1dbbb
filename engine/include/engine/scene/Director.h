#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"

namespace eng {

class ActionManager;
class EventDispatcher;
class Renderer;
class Scene;
class Scheduler;

/// The one frame runner: design resolution and the mapping to frame pixels,
/// the running scene and scene replacement, and the per-frame step. It owns
/// the scheduler, the action manager and the event dispatcher.
///
/// Resolution policy is show-all: the whole design area is visible, scaled
/// uniformly to fit the frame and centred, with bars on the two sides that do
/// not fit. Visible size is therefore the design size and the visible origin (0, 0).
class Director {
public:
    static Director* getInstance();

    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    // ---- view -----------------------------------------------------------------

    /// The drawing surface in pixels. Default 540 x 960. A new size is passed
    /// on to the application (`Application::applicationDidChangeFrameSize`).
    void setFrameSize(Size2 pixels);
    [[nodiscard]] Size2 getFrameSize() const { return m_frameSize; }
    /// Design units of the view. Until set, the design size is the frame size.
    void setDesignResolutionSize(float width, float height);
    [[nodiscard]] Size2 getDesignResolutionSize() const { return m_designSize; }
    [[nodiscard]] Size2 getVisibleSize() const { return m_designSize; }
    [[nodiscard]] Point2 getVisibleOrigin() const { return {}; }
    [[nodiscard]] Size2 getWinSize() const { return m_designSize; }
    /// Pixels per design unit of the letterboxed view.
    [[nodiscard]] float getViewScale() const;
    /// The part of the frame the design area covers, in pixels, origin top left.
    [[nodiscard]] Rect getViewportInFrame() const;
    /// Design units (origin bottom left) to frame pixels (origin top left).
    [[nodiscard]] AffineTransform getDesignToFrameTransform() const;
    /// A frame pixel (origin top left) to design units (origin bottom left), for input.
    [[nodiscard]] Point2 convertFrameToDesign(Point2 pixel) const;
    [[nodiscard]] Point2 convertDesignToFrame(Point2 design) const;

    /// Pixels of art per design unit (the game uses 2.5). Default 1.
    void setContentScaleFactor(float scale) { m_contentScaleFactor = scale; }
    [[nodiscard]] float getContentScaleFactor() const { return m_contentScaleFactor; }

    /// Seconds per frame that the host aims for. Default 1/60.
    void setAnimationInterval(double seconds) { m_animationInterval = seconds; }
    [[nodiscard]] double getAnimationInterval() const { return m_animationInterval; }

    // ---- scenes ---------------------------------------------------------------

    /// Makes `scene` the running scene when there is none yet; otherwise the
    /// same as `replaceScene(scene, 0)`.
    void runWithScene(Scene* scene);
    /// Swaps scenes at the end of the current frame step. With a cross-fade the
    /// old scene stops running at once but stays drawn for `crossFadeSeconds`,
    /// with the new scene drawn over it at an opacity rising from 0 to 1; the new
    /// scene runs from the swap on. Input is ignored while the fade lasts.
    void replaceScene(Scene* scene, float crossFadeSeconds = 0.0f);
    /// The scene that runs (the incoming one during a cross-fade).
    [[nodiscard]] Scene* getRunningScene() const { return m_runningScene.get(); }
    /// The outgoing scene during a cross-fade, otherwise null.
    [[nodiscard]] Scene* getFadingOutScene() const { return m_outgoingScene.get(); }
    [[nodiscard]] bool isInTransition() const { return m_outgoingScene != nullptr; }

    // ---- frame loop -----------------------------------------------------------

    /// While stopped, `mainLoop` only drains the autorelease pool: nothing is
    /// updated, so the game resumes exactly where it stood.
    void stopAnimation() { m_animating = false; }
    void startAnimation() { m_animating = true; }
    [[nodiscard]] bool isAnimating() const { return m_animating; }

    /// One frame step: scheduler, actions, physics of the running scene, a
    /// pending scene swap, then the autorelease pool is drained.
    void mainLoop(float dt);
    /// Draws the running scene (and the fading-out one) through `renderer`.
    /// Uses `Renderer::setGlobalOpacity` for the cross-fade. When the design
    /// area does not fill the frame, drawing is clipped to the viewport, so
    /// the bars keep the frame's clear colour.
    void drawScene(Renderer& renderer);
    /// Frames stepped while animating since start (or the last reset).
    [[nodiscard]] std::uint64_t getTotalFrames() const { return m_totalFrames; }
    /// The dt of the last frame step.
    [[nodiscard]] float getDeltaTime() const { return m_deltaTime; }

    [[nodiscard]] Scheduler& getScheduler() const { return *m_scheduler; }
    [[nodiscard]] ActionManager& getActionManager() const { return *m_actionManager; }
    [[nodiscard]] EventDispatcher& getEventDispatcher() const { return *m_eventDispatcher; }

    /// Ends every scene (exit and cleanup), empties the scheduler, actions,
    /// listeners and keyboard focus, drains the pool and restores every
    /// setting to its default. For tests and for shutting down.
    void reset();

private:
    Director();
    ~Director();
    void applyPendingScene();
    void finishTransition();
    void drawScenes(Renderer& renderer);
    static void endScene(Scene* scene);

    std::unique_ptr<Scheduler> m_scheduler;
    std::unique_ptr<ActionManager> m_actionManager;
    std::unique_ptr<EventDispatcher> m_eventDispatcher;

    Size2 m_frameSize{540.0f, 960.0f};
    Size2 m_designSize{540.0f, 960.0f};
    bool m_designSizeSet = false;
    float m_contentScaleFactor = 1.0f;
    double m_animationInterval = 1.0 / 60.0;

    RefPtr<Scene> m_runningScene;
    RefPtr<Scene> m_nextScene;
    float m_nextFadeSeconds = 0.0f;
    RefPtr<Scene> m_outgoingScene;
    float m_fadeDuration = 0.0f;
    // Double, so that thirty float frames of 1/60 s do make half a second.
    double m_fadeElapsed = 0.0;

    bool m_animating = true;
    std::uint64_t m_totalFrames = 0;
    float m_deltaTime = 0.0f;
};

}  // namespace eng
