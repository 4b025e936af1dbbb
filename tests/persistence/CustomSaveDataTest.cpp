/*
 * Exercises the save model in memory: its defaults, its limits and the upgrade of older data. A
 * fixture supplies a model with default data, and tests of odd or old content build their own from
 * JSON. The bool passed to most accessors selects the mode, and checks on the raw progress JSON
 * show which key each mode uses. Upgrading takes a separate call to checkUpdate, whose effect
 * depends on the version already stored.
 */
#include <gtest/gtest.h>

#include <climits>

#include "engine/core/RefPtr.h"
#include "persistence/CustomSaveData.h"
#include "persistence/ServicesTestSupport.h"

namespace {

using test_support::ServicesEnvironment;

class CustomSaveDataTest : public ::testing::Test {
protected:
    // Members are built in this order, so the environment exists before the model is created and
    // outlives it.
    ServicesEnvironment env;
    eng::RefPtr<CustomSaveData> data = CustomSaveData::createWithDefaultData();
};

TEST_F(CustomSaveDataTest, DefaultsOfBothModes) {
    EXPECT_EQ(data->getVersion(), "1.0");
    EXPECT_EQ(data->getDiamonds(), 0);
    EXPECT_EQ(data->getActiveSkin(true), "skin001");
    EXPECT_EQ(data->getActiveSkin(false), "skin001_cell");
    EXPECT_EQ(data->getActiveBackgroundSkin(true), "bg001");
    EXPECT_EQ(data->getActiveBackgroundSkin(false), "bg001");
    EXPECT_TRUE(data->getActiveSkinRandomColor(true));
    EXPECT_TRUE(data->getActiveSkinRandomColor(false));
    EXPECT_EQ(data->getActiveSkinColor(false), eng::RGB8::black());
    EXPECT_EQ(data->getProgressDataLevel(), "0");
    EXPECT_EQ(data->getProgressDataCoins(), "0");
    EXPECT_EQ(data->getProgressDataPoints(), "0.000000");
}

TEST_F(CustomSaveDataTest, AddingDiamondsHoldsAtTheIntLimits) {
    struct Case {
        int balance;
        int amount;
        int expected;
    };
    // The cases stand on both sides of the limits. INT_MAX - 1 plus 1 just reaches the maximum,
    // INT_MAX - 3 plus 10 would pass it by 7 and is held there, and INT_MAX plus -1 shows that a
    // full balance can still go down.
    for (const Case& c : {Case{7, 5, 12}, Case{INT_MAX - 1, 1, INT_MAX}, Case{INT_MAX, 1, INT_MAX},
                          Case{INT_MAX, INT_MAX, INT_MAX}, Case{INT_MAX - 3, 10, INT_MAX},
                          Case{INT_MIN, -1, INT_MIN}, Case{INT_MAX, -1, INT_MAX - 1}}) {
        data->setDiamonds(c.balance);
        data->addDiamonds(c.amount);
        EXPECT_EQ(data->getDiamonds(), c.expected) << c.balance << " + " << c.amount;
    }
}

TEST_F(CustomSaveDataTest, ModesKeepTheirOwnKeys) {
    data->setActiveSkin("skin004", true);
    data->setActiveSkin("skin003_cell", false);
    data->setActiveBackgroundSkin("bg002", false);
    // Passing true writes the plain key, false the one ending in "Cell". The background was set
    // for false only, so the plain key keeps its default bg001.
    EXPECT_EQ(data->getProgressData()["skinName"], "skin004");
    EXPECT_EQ(data->getProgressData()["skinNameCell"], "skin003_cell");
    EXPECT_EQ(data->getProgressData()["backgroundSkinName"], "bg001");
    EXPECT_EQ(data->getProgressData()["backgroundSkinNameCell"], "bg002");
}

TEST_F(CustomSaveDataTest, ChosenColourThenRandomFlagResetsTheColourToWhite) {
    data->setActiveSkinColor({10, 20, 30}, true);
    EXPECT_FALSE(data->getActiveSkinRandomColor(true));
    EXPECT_EQ(data->getActiveSkinColor(true), eng::RGB8(10, 20, 30));
    EXPECT_TRUE(data->getActiveSkinRandomColor(false));

    // The flag was already false after the colour was chosen. Setting it again, even to the same
    // value, replaces 10, 20, 30 with white.
    data->setActiveSkinRandomColor(false, true);
    EXPECT_FALSE(data->getActiveSkinRandomColor(true));
    EXPECT_EQ(data->getActiveSkinColor(true), eng::RGB8::white());
    const Json::Value& stored = data->getProgressData()["skinColor"];
    EXPECT_EQ(stored["r"].asInt(), 255);
    EXPECT_EQ(stored["g"].asInt(), 255);
    EXPECT_EQ(stored["b"].asInt(), 255);
}

TEST_F(CustomSaveDataTest, StoredColourComponentsAreTakenModulo256) {
    Json::Value progress;
    // 300 becomes 300 - 256 = 44 and -1 becomes 255. Component b is left out on purpose and reads
    // as 0.
    progress["skinColorCell"]["r"] = 300;
    progress["skinColorCell"]["g"] = -1;
    eng::RefPtr<CustomSaveData> odd =
        CustomSaveData::createWithData(progress, Json::Value(Json::objectValue),
                                       Json::Value(Json::objectValue), Json::Value(Json::objectValue));
    EXPECT_EQ(odd->getActiveSkinColor(false), eng::RGB8(44, 255, 0));
}

TEST_F(CustomSaveDataTest, OwnedProducts) {
    // Asked before a product was ever added, so the lookup must cope with a list that is still
    // empty.
    EXPECT_FALSE(data->isOwnedProduct(""));
    data->addOwnedProduct("app.skin003");
    data->addOwnedProduct("app.bg002");
    data->addOwnedProduct("app.skin003");
    EXPECT_EQ(data->getOwnedProducts().size(), 2u);
    EXPECT_TRUE(data->isOwnedProduct("app.skin003"));
    // One character short of an owned name: ownership needs the whole name, not a prefix.
    EXPECT_FALSE(data->isOwnedProduct("app.skin00"));
    EXPECT_FALSE(data->isOwnedProduct(""));

    data->removeOwnedProduct("app.skin003");
    EXPECT_FALSE(data->isOwnedProduct("app.skin003"));
    EXPECT_TRUE(data->isOwnedProduct("app.bg002"));
    EXPECT_EQ(data->getOwnedProducts().size(), 1u);
}

TEST_F(CustomSaveDataTest, VersionUpdateAddsOnlyMissingCellsKeys) {
    Json::Value progress;
    progress["version"] = "1.0";
    // Only this cells key is given. The update must leave it alone and fill in the others,
    // background and random flag, with their defaults.
    progress["skinNameCell"] = "skin002_cell";
    eng::RefPtr<CustomSaveData> old =
        CustomSaveData::createWithData(progress, Json::Value(Json::objectValue),
                                       Json::Value(Json::objectValue), Json::Value(Json::objectValue));
    old->checkUpdate();
    EXPECT_EQ(old->getActiveSkin(false), "skin002_cell");
    EXPECT_EQ(old->getActiveBackgroundSkin(false), "bg001");
    EXPECT_TRUE(old->getActiveSkinRandomColor(false));
}

TEST_F(CustomSaveDataTest, VersionUpdateOfAnUnversionedModelOnlySetsTheVersion) {
    eng::RefPtr<CustomSaveData> old =
        CustomSaveData::createWithData(Json::Value(Json::objectValue), Json::Value(Json::objectValue),
                                       Json::Value(Json::objectValue), Json::Value(Json::objectValue));
    // The first call finds no version and merely writes "1.0". The second finds that version and
    // adds the missing cells keys, so such a model needs two rounds to be complete.
    old->checkUpdate();
    EXPECT_EQ(old->getVersion(), "1.0");
    EXPECT_FALSE(old->getProgressData().isMember("skinNameCell"));
    old->checkUpdate();
    EXPECT_EQ(old->getActiveSkin(false), "skin001_cell");
}

}  // namespace
