#include "app/AppDelegate.h"

#include "catalogue/GameData.h"
#include "cells/GameLayerCells.h"
#include "engine/audio/AudioEngine.h"
#include "engine/render/FontFallback.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "host/RemoteParams.h"
#include "persistence/GameSaveData.h"
#include "snakes/GameLayer.h"

namespace {

constexpr const char* kEffects[] = {"enemy.wav", "eat.wav", "point.wav", "bounce.wav"};
constexpr const char* kRoundedFont = "Arial-Rounded.ttf";
constexpr const char* kFallbackSansFont = "Fallback-Sans.ttf";
constexpr const char* kFallbackCjkFont = "Fallback-CJK.ttf";
constexpr const char* kFallbackHangulFont = "Fallback-Hangul.ttf";

}  // namespace

AppDelegate::AppDelegate()
    : m_relayout(&AppDelegate::designSizeForFrame,
                 [this](const std::string& name) { return createScene(name); }) {}

AppDelegate::~AppDelegate() {
    // A background save started just before the end must reach the file.
    GameSaveData::getInstance()->waitForPendingSaves();
}

eng::Size2 AppDelegate::designSizeForFrame(eng::Size2 frame) {
    if (frame.width <= 0.0f || frame.height <= 0.0f) return {kMinDesignWidth, kMinDesignHeight};
    const float aspect = frame.height / frame.width;
    if (aspect > kDesignAspect) {
        return {kMinDesignWidth,
                static_cast<float>(static_cast<double>(kMinDesignWidth) * static_cast<double>(aspect))};
    }
    return {static_cast<float>(static_cast<double>(kMinDesignHeight) / static_cast<double>(aspect)),
            kMinDesignHeight};
}

eng::SurfaceAttributes AppDelegate::getSurfaceAttributes() const {
    eng::SurfaceAttributes attributes;
    attributes.red = 8;
    attributes.green = 8;
    attributes.blue = 8;
    attributes.alpha = 8;
    attributes.depth = 24;
    attributes.stencil = 8;
    return attributes;
}

bool AppDelegate::applicationDidFinishLaunching() {
    // The host owns the window and has made the drawing surface before
    // launching, so there is no view to create here.
    m_helper.initCallbacks();
    GameData::getInstance();
    // Nicknames come in every script; the rounded face and the bitmap fonts
    // made from it cover only the Latin, Greek and Cyrillic alphabets.
    eng::FontFallback::setFaces({kFallbackSansFont, kFallbackCjkFont, kFallbackHangulFont});
    eng::FontFallback::setBitmapStandIn(kRoundedFont);

    eng::Director* director = eng::Director::getInstance();
    const eng::Size2 design = designSizeForFrame(director->getFrameSize());
    director->setDesignResolutionSize(design.width, design.height);
    director->setContentScaleFactor(kContentScale);
    director->setAnimationInterval(kFrameInterval);

    // Playing each effect once, silently, keeps the first audible play from
    // waiting for the file.
    eng::AudioEngine* audio = eng::AudioEngine::getInstance();
    for (const char* effect : kEffects) {
        audio->preloadEffect(effect);
        audio->playEffect(effect, false, 0.0f);
    }

    // The host may ask for the cells mode first; the snakes mode otherwise.
    eng::Scene* scene = createScene(getLaunchOption("mode") == "cells" ? "cells" : "snakes");
    if (!scene) return false;
    director->runWithScene(scene);

    RemoteParams::getInstance()->requestRemoteParamsIfNeeded();
    m_helper.hideBanner();
    m_helper.didInit();
    GameData::getInstance()->canShowAdsInit();
    return true;
}

eng::Scene* AppDelegate::createScene(const std::string& name) {
    if (name == "snakes") return GameLayer::createScene();
    if (name == "cells") return GameLayerCells::createScene();
    return nullptr;
}

void AppDelegate::applicationDidChangeFrameSize(eng::Size2 pixels) { m_relayout.frameSizeChanged(pixels); }

std::string AppDelegate::getRunningMode() const {
    const eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene) return {};
    for (const eng::Node* child : scene->getChildren()) {
        if (dynamic_cast<const GameLayer*>(child)) return "snakes";
        if (dynamic_cast<const GameLayerCells*>(child)) return "cells";
    }
    return {};
}

void AppDelegate::applicationDidEnterBackground() {
    eng::Director::getInstance()->stopAnimation();
    eng::AudioEngine::getInstance()->pauseBackgroundMusic();
}

void AppDelegate::applicationWillEnterForeground() {
    eng::Director::getInstance()->startAnimation();
    eng::AudioEngine::getInstance()->resumeBackgroundMusic();
    RemoteParams::getInstance()->requestRemoteParamsIfNeeded();
}
