#include "app/ScreenRelayout.h"

#include <utility>

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/SchedulerTypes.h"
#include "engine/ui/TextField.h"
#include "framework/GameLayerBase.h"
#include "frontend/HomeGui.h"

namespace {

constexpr const char* kCheckKey = "screenRelayout";

/// The mode's root layer of `scene`, or null for a scene that is not one of ours.
GameLayerBase* layerOf(const eng::Scene* scene) {
    if (!scene) return nullptr;
    for (eng::Node* child : scene->getChildren()) {
        if (auto* layer = dynamic_cast<GameLayerBase*>(child)) return layer;
    }
    return nullptr;
}

eng::ui::TextField* nicknameFieldOf(const GameLayerBase* layer) {
    const HomeGui* home = layer ? layer->getHomeGui() : nullptr;
    return home ? home->getNicknameField() : nullptr;
}

}  // namespace

ScreenRelayout::ScreenRelayout(DesignSizeRule designSizeFor, SceneFactory createScene)
    : m_designSizeFor(std::move(designSizeFor)), m_createScene(std::move(createScene)) {}

ScreenRelayout::~ScreenRelayout() { stop(); }

void ScreenRelayout::frameSizeChanged(eng::Size2 frame) {
    eng::Director* director = eng::Director::getInstance();
    // Before the launch nothing is laid out yet: the launch lays the screens
    // out for the frame it finds (a window that opened at a size of its own).
    if (!director->getRunningScene()) return;
    GameLayerBase* layer = layerOf(director->getRunningScene());
    if (layer && !director->isInTransition()) showFor(*layer);
    const eng::Size2 built = layer ? layer->getBuiltDesignSize() : director->getDesignResolutionSize();
    if (m_designSizeFor(frame) == built) {
        stop();
        return;
    }
    m_changedAtFrame = director->getTotalFrames();
    eng::Scheduler& scheduler = director->getScheduler();
    if (scheduler.isScheduled(kCheckKey, this)) return;
    scheduler.schedule([this](float /*dt*/) { check(); }, this, kCheckKey, 0.0f, eng::kRepeatForever, 0.0f);
}

bool ScreenRelayout::isPending() const {
    return eng::Director::getInstance()->getScheduler().isScheduled(kCheckKey, this);
}

void ScreenRelayout::stop() { eng::Director::getInstance()->getScheduler().unschedule(kCheckKey, this); }

void ScreenRelayout::showFor(GameLayerBase& layer) {
    eng::Director* director = eng::Director::getInstance();
    const eng::Size2 shown =
        layer.isShowingPlay() ? m_designSizeFor(director->getFrameSize()) : layer.getBuiltDesignSize();
    if (shown == director->getDesignResolutionSize()) return;
    director->setDesignResolutionSize(shown.width, shown.height);
    layer.visibleAreaChanged();
}

void ScreenRelayout::check() {
    const eng::Director* director = eng::Director::getInstance();
    // The scene that fades in after a mode switch is rebuilt once it stands alone.
    if (director->isInTransition()) return;
    GameLayerBase* layer = layerOf(director->getRunningScene());
    if (!layer) {
        stop();
        return;
    }
    // A game that starts or ends meanwhile takes the whole frame, or gives
    // the screens around it back their own layout.
    showFor(*layer);
    if (director->getTotalFrames() - m_changedAtFrame < kSettleFrames) return;
    if (!layer->isRestingOnHomeScreen()) return;
    stop();
    rebuild(*layer);
}

void ScreenRelayout::rebuild(const GameLayerBase& layer) {
    eng::Director* director = eng::Director::getInstance();
    const eng::Size2 previous = director->getDesignResolutionSize();
    const eng::Size2 design = m_designSizeFor(director->getFrameSize());
    if (design == layer.getBuiltDesignSize()) return;
    // Before the scene is made: every screen reads the visible size while it is built.
    director->setDesignResolutionSize(design.width, design.height);
    eng::Scene* scene = m_createScene(layer.isSnakeMode() ? "snakes" : "cells");
    if (!scene) {
        // The old layout stays, letterboxed, rather than no screen at all.
        director->setDesignResolutionSize(previous.width, previous.height);
        return;
    }
    // The game reads the nickname from the field only when a game starts, so
    // the field is all there is of it.
    const eng::ui::TextField* typed = nicknameFieldOf(&layer);
    eng::ui::TextField* field = nicknameFieldOf(layerOf(scene));
    if (typed && field) field->setString(typed->getString());
    // Without the mode switch's cross-fade: the new layout replaces the old
    // one at the end of this frame step, before anything is drawn.
    director->replaceScene(scene, 0.0f);
}
