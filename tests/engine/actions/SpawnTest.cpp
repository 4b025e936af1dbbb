/*
 * Checks that the parts of a spawn share the same time and that the spawn ends with its longest
 * part, alone and as a step of a sequence. The first frame steps to time 0, so n frames reach (n -
 * 1) / 60 s.
 */
#include <gtest/gtest.h>

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/SceneTestSupport.h"

namespace {

using SpawnTest = scenetest::NodeOnStageFixture;

TEST_F(SpawnTest, RunsPartsTogetherAndLastsAsLongAsTheLongest) {
    // A new diamond: fade in over 1 s together with a scale from 0.
    node->setOpacity(0);
    node->setScale(0.0f);
    node->setPosition(0, 0);
    node->runAction(eng::Spawn::create(
        {eng::FadeIn::create(1.0f), eng::ScaleTo::create(1.0f, 0.5f), eng::MoveBy::create(0.5f, {10, 0})}));
    // This reaches 0.5 s: the scale is halfway from 0 to 0.5, and the spawn still counts as one
    // running action.
    frames(31);
    EXPECT_NEAR(node->getScale(), 0.25f, 1e-4f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10.0f);  // the short part is already done
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    frames(30);
    EXPECT_EQ(node->getOpacity(), 255);
    EXPECT_FLOAT_EQ(node->getScale(), 0.5f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(SpawnTest, InsideASequenceTheNextStepWaitsForTheLongestPart) {
    int calls = 0;
    node->runAction(eng::Sequence::create(
        {eng::Spawn::create({eng::DelayTime::create(0.1f), eng::DelayTime::create(0.2f)}),
         eng::CallFunc::create([&] { ++calls; })}));
    // Twelve frames reach only 11/60 s, short of the 0.2 s part; the thirteenth reaches it and
    // makes the call.
    frames(12);
    EXPECT_EQ(calls, 0);
    frames(1);
    EXPECT_EQ(calls, 1);
}

TEST_F(SpawnTest, EmptySpawnCompletesAtOnce) {
    node->runAction(eng::Spawn::create({}));
    frames(1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

}  // namespace
