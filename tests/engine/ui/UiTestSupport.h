/*
 * Runs a UI test against a scene that is really running. Each test starts from a reset director,
 * sends its touches straight to the director's event dispatcher and lets time pass by running the
 * headless loop. Sprite frames put in the shared cache are remembered by name so that TearDown can
 * take them out again. A subclass with its own SetUp has to call this one before it uses the
 * scene.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/AutoreleasePool.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/KeyboardFocus.h"
#include "engine/render/Png.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/HeadlessLoop.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "support/TempDirectory.h"

namespace eng::ui::test {

/// A running scene of 320 x 480 design units and touch helpers in design units.
class UiTest : public ::testing::Test {
protected:
    // Frame and design resolution have the same size, so one design unit is one frame pixel unless
    // a subclass changes them afterwards. One frame is run at the end, before the test body adds
    // its nodes.
    void SetUp() override {
        Director* director = Director::getInstance();
        director->reset();
        director->setFrameSize({320.0f, 480.0f});
        director->setDesignResolutionSize(320.0f, 480.0f);
        m_scene = Scene::create();
        director->runWithScene(m_scene);
        step();
    }
    void TearDown() override {
        Director::getInstance()->reset();
        // The frame cache is a singleton and outlives the test, so a name left in it would be
        // found by the next one.
        for (const std::string& name : m_frames)
            SpriteFrameCache::getInstance()->removeSpriteFrameByName(name);
        // Drained after the director and the cache have let go, so objects that waited for this
        // last release do not linger into the next test.
        AutoreleasePool::instance().drain();
        m_dir.reset();
    }

    /// A sprite frame of `width` x `height` design units in one colour, in the frame cache.
    void addFrame(const std::string& name, int width, int height, RGBA8 color = {255, 255, 255, 255}) {
        std::vector<std::uint8_t> rgba;
        for (int i = 0; i < width * height; ++i)
            rgba.insert(rgba.end(), {color.r, color.g, color.b, color.a});
        Texture* texture = Texture::createWithPixels(width, height, std::move(rgba));
        SpriteFrame* frame = SpriteFrame::createWithTexture(
            texture, Rect(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)));
        SpriteFrameCache::getInstance()->addSpriteFrame(frame, name);
        m_frames.push_back(name);
    }

    /// A PNG image file of one colour in a folder of this test; returns its path.
    std::string writeImage(const std::string& name, int width, int height,
                           RGBA8 color = {255, 255, 255, 255}) {
        // The folder is made at the first image, so a test without files creates none.
        if (!m_dir) m_dir.emplace("ui");
        std::vector<std::uint8_t> rgba;
        for (int i = 0; i < width * height; ++i)
            rgba.insert(rgba.end(), {color.r, color.g, color.b, color.a});
        const std::string path = m_dir->file(name);
        EXPECT_TRUE(writePng(path, width, height, rgba.data()));
        return path;
    }

    Scene* scene() const { return m_scene; }
    static void step(unsigned frames = 1) { HeadlessLoop::run(frames); }

    // Tests read the outcome right after this call, with no step in between.
    static void touch(TouchPhase phase, Point2 at, int id = 0) {
        Director::getInstance()->getEventDispatcher().dispatchTouch(phase, id, at);
    }
    static void down(Point2 at, int id = 0) { touch(TouchPhase::Began, at, id); }
    static void move(Point2 at, int id = 0) { touch(TouchPhase::Moved, at, id); }
    static void up(Point2 at, int id = 0) { touch(TouchPhase::Ended, at, id); }
    static void cancel(Point2 at, int id = 0) { touch(TouchPhase::Cancelled, at, id); }
    static void tap(Point2 at, int id = 0) {
        down(at, id);
        up(at, id);
    }

private:
    Scene* m_scene = nullptr;
    std::vector<std::string> m_frames;
    std::optional<testsupport::TempDirectory> m_dir;
};

}  // namespace eng::ui::test
