/*
 * Drives the frame: mainLoop advances time and swaps scenes, and drawScene draws them.
 * replaceScene normally just records the next scene, which mainLoop applies once the frame's
 * updates are done. During a cross-fade two scenes are held, the running one and the outgoing one,
 * which has already exited but is still drawn, and the event dispatcher is off until
 * finishTransition cleans up. Design coordinates, with y upwards, are fitted into the frame, where
 * y goes down, by one transform that serves both drawing and point conversion.
 */
#include "engine/scene/Director.h"

#include <algorithm>

#include "engine/actions/ActionManager.h"
#include "engine/app/Application.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/KeyboardFocus.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"

namespace eng {

namespace {
constexpr Size2 kDefaultFrameSize{540.0f, 960.0f};
// Bars thinner than this are rounding, not a letterbox: clipping to them
// would only shave an edge pixel off a frame that the design area fills.
constexpr float kLetterboxBarMinimum = 0.5f;
}  // namespace

Director* Director::getInstance() {
    // Never destroyed: nodes released during static destruction still reach
    // the scheduler and the action manager through it.
    static Director* instance = new Director();
    return instance;
}

Director::Director()
    : m_scheduler(std::make_unique<Scheduler>()),
      m_actionManager(std::make_unique<ActionManager>()),
      m_eventDispatcher(std::make_unique<EventDispatcher>()),
      m_frameSize(kDefaultFrameSize),
      m_designSize(kDefaultFrameSize) {}

Director::~Director() = default;

// ---- view -----------------------------------------------------------------------

void Director::setFrameSize(Size2 pixels) {
    const bool changed = pixels != m_frameSize;
    m_frameSize = pixels;
    // Until a design size is chosen, one design unit is one pixel. This is updated before the
    // application is told, so it finds both sizes current.
    if (!m_designSizeSet) m_designSize = pixels;
    if (!changed) return;
    if (Application* application = Application::getInstance())
        application->applicationDidChangeFrameSize(pixels);
}

void Director::setDesignResolutionSize(float width, float height) {
    if (width <= 0.0f || height <= 0.0f) return;
    m_designSize = {width, height};
    m_designSizeSet = true;
}

float Director::getViewScale() const {
    if (m_designSize.width <= 0.0f || m_designSize.height <= 0.0f) return 1.0f;
    // The smaller ratio lets the whole design area fit: 540 x 960 in a 1080 x 2400 frame gives
    // min(2, 2.5) = 2.
    return std::min(m_frameSize.width / m_designSize.width, m_frameSize.height / m_designSize.height);
}

Rect Director::getViewportInFrame() const {
    const float scale = getViewScale();
    const float w = m_designSize.width * scale;
    const float h = m_designSize.height * scale;
    return {(m_frameSize.width - w) * 0.5f, (m_frameSize.height - h) * 0.5f, w, h};
}

// In a 1080 x 2400 frame with a 540 x 960 design, the viewport starts at y 240 and is 1920 high,
// so ty = 2160: design y 0 lands on pixel y 2160, and design y 960 on 2160 - 1920 = 240.
AffineTransform Director::getDesignToFrameTransform() const {
    const float scale = getViewScale();
    const Rect viewport = getViewportInFrame();
    AffineTransform t;
    t.a = scale;
    t.d = -scale;
    t.tx = viewport.origin.x;
    t.ty = viewport.origin.y + viewport.size.height;
    return t;
}

Point2 Director::convertFrameToDesign(Point2 pixel) const {
    return getDesignToFrameTransform().inverted().apply(pixel);
}

Point2 Director::convertDesignToFrame(Point2 design) const {
    return getDesignToFrameTransform().apply(design);
}

// ---- scenes ---------------------------------------------------------------------

void Director::runWithScene(Scene* scene) {
    if (scene == nullptr) return;
    if (m_runningScene || m_nextScene) {
        replaceScene(scene, 0.0f);
        return;
    }
    m_runningScene = scene;
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene, float crossFadeSeconds) {
    if (scene == nullptr) return;
    if (!m_runningScene && !m_nextScene) {
        runWithScene(scene);
        return;
    }
    // The swap waits for the end of the frame step, so the old scene is not
    // torn down under the callback that asked for the new one.
    m_nextScene = scene;
    // The last request before the swap wins, with its own fade; a negative time counts as none.
    m_nextFadeSeconds = std::max(0.0f, crossFadeSeconds);
}

void Director::endScene(Scene* scene) {
    if (scene == nullptr) return;
    // During a fade the outgoing scene has already had its onExit and needs only the cleanup.
    if (scene->isRunning()) {
        scene->onExitTransitionDidStart();
        scene->onExit();
    }
    scene->cleanup();
}

void Director::applyPendingScene() {
    if (!m_nextScene) return;
    // The member is emptied before any callback runs, so a replaceScene made in the new scene's
    // onEnter is kept for a later frame instead of being lost.
    RefPtr<Scene> incoming = std::move(m_nextScene);
    m_nextScene = nullptr;
    if (incoming == m_runningScene) return;
    // A new replacement during a cross-fade ends the fade at once.
    finishTransition();

    RefPtr<Scene> outgoing = std::move(m_runningScene);
    m_runningScene = nullptr;
    // Cancelled while the old scene still runs, so its listeners hear it.
    m_eventDispatcher->cancelAllTouches();
    if (outgoing) {
        outgoing->onExitTransitionDidStart();
        outgoing->onExit();
    }
    m_runningScene = incoming;
    incoming->onEnter();

    // The old scene is cleaned up only when the fade ends, as it is drawn until then. With no
    // fade, or nothing to fade from, the new scene's entry is completed at once.
    if (m_nextFadeSeconds > 0.0f && outgoing) {
        m_outgoingScene = outgoing;
        m_fadeDuration = m_nextFadeSeconds;
        m_fadeElapsed = 0.0;
        m_eventDispatcher->setEnabled(false);
    } else {
        if (outgoing) outgoing->cleanup();
        incoming->onEnterTransitionDidFinish();
    }
}

void Director::finishTransition() {
    if (!m_outgoingScene) return;
    // Taken out of the member first, so a nested call finds no transition and returns.
    RefPtr<Scene> outgoing = std::move(m_outgoingScene);
    m_outgoingScene = nullptr;
    outgoing->cleanup();
    m_eventDispatcher->setEnabled(true);
    if (m_runningScene) m_runningScene->onEnterTransitionDidFinish();
}

// ---- frame loop -----------------------------------------------------------------

void Director::mainLoop(float dt) {
    if (m_animating) {
        m_deltaTime = dt;
        m_scheduler->update(dt);
        m_actionManager->update(dt);
        if (m_runningScene) m_runningScene->stepPhysics(dt);
        // The fade advances before a swap is applied, so a new fade starts from 0 and takes its
        // first step in the next frame: 0.5 seconds at a dt of 0.25 ends two frames after the
        // swap.
        if (m_outgoingScene) {
            m_fadeElapsed += static_cast<double>(dt);
            if (m_fadeElapsed >= static_cast<double>(m_fadeDuration)) finishTransition();
        }
        applyPendingScene();
        ++m_totalFrames;
    }
    // Outside the condition, so objects autoreleased while the director is not animating are let
    // go too.
    AutoreleasePool::instance().drain();
}

void Director::drawScene(Renderer& renderer) {
    const Rect viewport = getViewportInFrame();
    // Scenes draw past the design area (a world's background, a dimming layer
    // made larger than the screen); in a letterboxed frame that would fill
    // the bars with a stray part of the scene.
    const bool letterboxed = viewport.size.width < m_frameSize.width - kLetterboxBarMinimum ||
                             viewport.size.height < m_frameSize.height - kLetterboxBarMinimum;
    if (letterboxed) renderer.pushClipRect(viewport);
    drawScenes(renderer);
    if (letterboxed) renderer.popClipRect();
}

void Director::drawScenes(Renderer& renderer) {
    const AffineTransform toFrame = getDesignToFrameTransform();
    if (m_outgoingScene) {
        // The old scene stays opaque and the new one is laid over it with rising opacity, 0.125 of
        // 0.5 seconds giving 0.25; fading both would let the background show through. Opacity then
        // returns to 1 for whatever is drawn next.
        renderer.setGlobalOpacity(1.0f);
        m_outgoingScene->visit(renderer, toFrame);
        const double progress =
            m_fadeDuration > 0.0f ? std::clamp(m_fadeElapsed / static_cast<double>(m_fadeDuration), 0.0, 1.0)
                                  : 1.0;
        renderer.setGlobalOpacity(static_cast<float>(progress));
        if (m_runningScene) m_runningScene->visit(renderer, toFrame);
        renderer.setGlobalOpacity(1.0f);
        return;
    }
    if (m_runningScene) m_runningScene->visit(renderer, toFrame);
}

void Director::reset() {
    m_nextScene = nullptr;
    // The members are emptied before the scenes end, so their callbacks no longer find them here.
    // The references are dropped before the dispatcher, actions and scheduler are cleared, so
    // whatever the teardown leaves there is removed as well.
    RefPtr<Scene> outgoing = std::move(m_outgoingScene);
    m_outgoingScene = nullptr;
    RefPtr<Scene> running = std::move(m_runningScene);
    m_runningScene = nullptr;
    endScene(outgoing);
    endScene(running);
    outgoing = nullptr;
    running = nullptr;

    m_eventDispatcher->cancelAllTouches();
    m_eventDispatcher->removeAllEventListeners();
    m_eventDispatcher->setEnabled(true);
    m_actionManager->removeAllActions();
    m_scheduler->unscheduleAll();
    m_scheduler->setTimeScale(1.0f);
    KeyboardFocus::getInstance().detach();
    AutoreleasePool::instance().drain();

    m_frameSize = kDefaultFrameSize;
    m_designSize = kDefaultFrameSize;
    m_designSizeSet = false;
    m_contentScaleFactor = 1.0f;
    m_animationInterval = 1.0 / 60.0;
    m_nextFadeSeconds = 0.0f;
    m_fadeDuration = 0.0f;
    m_fadeElapsed = 0.0;
    m_animating = true;
    m_totalFrames = 0;
    m_deltaTime = 0.0f;
}

}  // namespace eng
