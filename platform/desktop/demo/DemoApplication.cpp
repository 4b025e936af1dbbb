/*
 * Sets up the view, preloads sounds, starts the demo scene and publishes its tap count to state
 * reports. The design size must be set before the scene is created, because the scene lays itself
 * out from the director's visible size while it initialises.
 */
#include "platform/desktop/demo/DemoApplication.h"

#include "engine/audio/AudioEngine.h"
#include "engine/automation/StateReport.h"
#include "engine/scene/Director.h"
#include "platform/desktop/demo/DemoScene.h"

namespace desktop {

namespace {

constexpr float kMinDesignWidth = 284.4f;
constexpr float kMinDesignHeight = 406.6f;
// The float nearest 406.6 / 284.4: taller frames keep the width fixed.
constexpr float kAspectThreshold = 1.4296765f;
constexpr float kContentScale = 2.5f;
constexpr double kFrameInterval = 1.0 / 60.0;

}  // namespace

// Compares height over width with the threshold and stretches only the longer side. A 1000 x 2000
// frame has aspect 2 and gives 284.4 x 568.8; a 1600 x 800 frame has aspect 0.5 and gives 813.2 x
// 406.6.
eng::Size2 DemoApplication::designSizeForFrame(eng::Size2 frame) {
    const float aspect = frame.height / frame.width;
    if (aspect > kAspectThreshold) {
        return {kMinDesignWidth,
                static_cast<float>(static_cast<double>(kMinDesignWidth) * static_cast<double>(aspect))};
    }
    return {static_cast<float>(static_cast<double>(kMinDesignHeight) / static_cast<double>(aspect)),
            kMinDesignHeight};
}

bool DemoApplication::applicationDidFinishLaunching() {
    eng::Director* director = eng::Director::getInstance();
    eng::Size2 design = designSizeForFrame(director->getFrameSize());
    director->setDesignResolutionSize(design.width, design.height);
    director->setContentScaleFactor(kContentScale);
    director->setAnimationInterval(kFrameInterval);

    eng::AudioEngine* audio = eng::AudioEngine::getInstance();
    for (const char* effect : kEffects) audio->preloadEffect(effect);

    DemoScene* scene = DemoScene::create();
    if (!scene) return false;
    director->runWithScene(scene);
    // Looks the scene up at each report instead of capturing it, so no stale pointer remains;
    // "taps" is left out while another scene runs.
    eng::StateReport::setGameReporter([] {
        auto* running = dynamic_cast<DemoScene*>(eng::Director::getInstance()->getRunningScene());
        eng::ValueMap report{{"mode", eng::Value("demo")}};
        if (running) report["taps"] = running->getTapCount();
        return eng::Value(std::move(report));
    });
    return true;
}

void DemoApplication::applicationDidEnterBackground() { eng::Director::getInstance()->stopAnimation(); }

void DemoApplication::applicationWillEnterForeground() { eng::Director::getInstance()->startAnimation(); }

}  // namespace desktop
