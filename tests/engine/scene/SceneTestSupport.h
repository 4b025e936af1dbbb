#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/AutoreleasePool.h"
#include "engine/core/RefPtr.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/HeadlessLoop.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace scenetest {

/// Starts and ends every test with a clean director (no scenes, schedules,
/// actions or listeners) and an empty autorelease pool.
class DirectorFixture : public ::testing::Test {
protected:
    void SetUp() override { eng::Director::getInstance()->reset(); }
    void TearDown() override { eng::Director::getInstance()->reset(); }

    static eng::Director* director() { return eng::Director::getInstance(); }

    /// A fresh running scene.
    static eng::Scene* runScene() {
        eng::Scene* scene = eng::Scene::create();
        director()->runWithScene(scene);
        return scene;
    }

    static void frames(std::uint64_t count) { eng::HeadlessLoop::run(count); }

    /// For probes: lives until after TearDown's reset, which may still free some.
    std::vector<std::string> log;
};

/// A clean director running a fresh scene with one node on it, for actions
/// to run on.
class NodeOnStageFixture : public DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        node = eng::Node::create();
        runScene()->addChild(node);
    }

    eng::RefPtr<eng::Node> node;
};

/// A node that writes its name into a shared log when drawn and when destroyed.
class ProbeNode : public eng::Node {
public:
    static ProbeNode* create(std::string label, std::vector<std::string>* log) {
        return eng::createAutoreleased<ProbeNode>(std::move(label), log);
    }
    bool init(std::string label, std::vector<std::string>* log) {
        m_label = std::move(label);
        m_log = log;
        return true;
    }
    ~ProbeNode() override {
        if (m_log != nullptr) m_log->push_back("~" + m_label);
    }
    void draw(eng::Renderer& renderer, const eng::AffineTransform& /*transform*/) override {
        if (m_log != nullptr) m_log->push_back(m_label);
        lastGlobalOpacity = renderer.getGlobalOpacity();
    }
    void update(float dt) override {
        ++updates;
        lastDt = dt;
    }

    int updates = 0;
    float lastDt = 0.0f;
    float lastGlobalOpacity = -1.0f;

private:
    std::string m_label;
    std::vector<std::string>* m_log = nullptr;
};

}  // namespace scenetest
