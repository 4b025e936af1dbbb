/*
 * Tests the save data object in memory: its defaults, how it tolerates missing or mistyped JSON,
 * and the friends list it builds. Friends are stored as given, and the user's own entry is
 * assembled from login, device and progress data and placed by points when the list is read.
 * Without a login id there is no list. Getters are expected to fall back to zero-like values and
 * to leave the stored JSON unchanged.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Device.h"
#include "engine/core/RefPtr.h"
#include "persistence/CustomSaveData.h"
#include "persistence/SaveData.h"
#include "persistence/ServicesTestSupport.h"

namespace {

using test_support::ServicesEnvironment;

class SaveDataTest : public ::testing::Test {
protected:
    ServicesEnvironment env;
    // Declared after env because members are initialised in order: the environment is in place
    // before the data is created, and outlives it at destruction.
    eng::RefPtr<CustomSaveData> data = CustomSaveData::createWithDefaultData();
};

// Ids follow the position in the input, so the expected order can be written as friend0, friend1
// and so on. Points are stored as text, not as numbers.
Json::Value friendsWithPoints(const std::vector<std::string>& points) {
    Json::Value friends(Json::arrayValue);
    for (std::size_t i = 0; i < points.size(); ++i) {
        Json::Value entry;
        entry["id"] = "friend" + std::to_string(i);
        entry["points"] = points[i];
        friends.append(entry);
    }
    return friends;
}

struct FriendsCase {
    std::vector<std::string> points;
    std::vector<std::string> expectedIds;
};

// Lists the points in a failure message, so the failing case can be recognised without counting
// parameters.
void PrintTo(const FriendsCase& c, std::ostream* out) {
    *out << "points";
    for (const std::string& p : c.points) *out << " " << p;
}

class FriendsOrder : public ::testing::TestWithParam<FriendsCase> {
protected:
    // Not used by name in the test, but it must exist while the data object is created and used.
    ServicesEnvironment env;
};

// The user's points are 0: the user goes before the first friend with fewer
// points, after friends with equal points, and last otherwise.
INSTANTIATE_TEST_SUITE_P(SaveData, FriendsOrder,
                         ::testing::Values(FriendsCase{{"10", "0"}, {"friend0", "friend1", "me"}},
                                           FriendsCase{{"-1", "5"}, {"me", "friend0", "friend1"}},
                                           FriendsCase{{"3", "-0.5", "-7"},
                                                       {"friend0", "me", "friend1", "friend2"}},
                                           FriendsCase{{}, {"me"}}));

TEST_P(FriendsOrder, UserIsPlacedByPoints) {
    eng::RefPtr<CustomSaveData> data = CustomSaveData::createWithDefaultData();
    data->setUserLoginID("me");
    // Take points 3, -0.5 and -7: the user's 0 is below 3 and above -0.5, so "me" lands at index
    // 1. The fraction matters, because cutting -0.5 to 0 would make it a tie and put the user
    // after friend1.
    data->setFriendsData(friendsWithPoints(GetParam().points));
    const Json::Value list = data->getFriendsData();
    std::vector<std::string> ids;
    for (const Json::Value& entry : list) ids.push_back(entry["id"].asString());
    EXPECT_EQ(ids, GetParam().expectedIds);
}

TEST_F(SaveDataTest, FriendsListNeedsALoginId) {
    data->setFriendsData(friendsWithPoints({"1"}));
    // The friends were set, yet the result is null and not a list without the user.
    EXPECT_TRUE(data->getFriendsData().isNull());
}

TEST_F(SaveDataTest, UserEntryCarriesLoginDeviceAndProgressTexts) {
    Json::Value login;
    login["id_fb"] = "fb42";
    login["type"] = "facebook";
    login["fb_first_name"] = "Ann";
    Json::Value device;
    device["platform"] = "desktop";
    data->setUserLoginID("me");
    data->setLoginData(login);
    data->setDeviceData(device);
    data->setGameSyncTimestamp("1700000000");

    const Json::Value list = data->getFriendsData();
    // No friends were set, so the list consists of the user's entry alone.
    ASSERT_EQ(list.size(), 1u);
    const Json::Value& user = list[0];
    EXPECT_EQ(user["id"], "me");
    EXPECT_EQ(user["id_fb"], "fb42");
    EXPECT_EQ(user["type"], "facebook");
    EXPECT_EQ(user["fb_first_name"], "Ann");
    EXPECT_EQ(user["platform"], "desktop");
    // Points are written as a floating-point number with six decimals, while coins and level below
    // are whole numbers. All three are strings in the entry.
    EXPECT_EQ(user["points"], "0.000000");
    EXPECT_EQ(user["coins"], "0");
    EXPECT_EQ(user["level"], "0");
    // The whole progress section travels as one JSON text inside the entry, not as a nested
    // object.
    EXPECT_EQ(user["custom"], data->getProgressDataJson());
    EXPECT_EQ(user["timestamp"], "1700000000");
    EXPECT_EQ(data->getUserFBID(), "fb42");
    EXPECT_EQ(data->getUserLoginType(), "facebook");
}

TEST_F(SaveDataTest, SettingsDefaultsAndMissingKeysReadAsZero) {
    EXPECT_TRUE(data->getRemoteSyncStatus());
    EXPECT_TRUE(data->getMusicStatus());
    EXPECT_TRUE(data->getSfxStatus());
    EXPECT_EQ(data->getLanguage(), eng::Device::getLanguageCode());
    EXPECT_EQ(data->getNumbersDisplayMode(), 0);
    EXPECT_EQ(data->getUserLoginID(), "");
    EXPECT_TRUE(data->getLeaderboardData().isNull());
    EXPECT_TRUE(data->getCustomJsonData("anything").isNull());
    EXPECT_EQ(data->getTotalTime(), 0.0);
    // Reading must not add keys that the next save would write as nulls.
    EXPECT_FALSE(data->getSettingsData().isMember("numbersDisplayMode"));
    // These membership checks must come after the getters above: indexing a non-const Json::Value
    // with an absent key inserts a null member, and that is the side effect they would catch.
    EXPECT_FALSE(data->getProgressData().isMember("totalTime"));
}

TEST_F(SaveDataTest, MistypedValuesReadAsZeroInsteadOfThrowing) {
    Json::Value progress;
    // Each value has a type its getter does not expect. jsoncpp throws when text such as "many" is
    // read as an integer, so the getter has to check the type before converting.
    progress["diamondsCounter"] = "many";
    progress["skinName"] = Json::Value(Json::arrayValue);
    progress["skinColor"] = "red";
    progress["ownedProducts"] = 3;
    Json::Value settings;
    settings["sfxStatus"] = Json::Value(Json::objectValue);
    eng::RefPtr<CustomSaveData> odd =
        CustomSaveData::createWithData(progress, settings, Json::Value(Json::objectValue), Json::Value());
    EXPECT_EQ(odd->getDiamonds(), 0);
    EXPECT_EQ(odd->getActiveSkin(true), "");
    EXPECT_EQ(odd->getActiveSkinColor(true), eng::RGB8::black());
    EXPECT_FALSE(odd->isOwnedProduct("x"));
    EXPECT_FALSE(odd->getSfxStatus());
    // The stored value is the number 3 at this point, so adding has to replace it with something
    // that can hold products.
    odd->addOwnedProduct("x");
    EXPECT_TRUE(odd->isOwnedProduct("x"));
}

TEST_F(SaveDataTest, TotalTimeAccumulates) {
    data->addTotalTime(1.5);
    data->addTotalTime(0.25);
    // 1.5, 0.25 and their sum have exact binary forms, so rounding plays no part in the
    // comparison.
    EXPECT_DOUBLE_EQ(data->getTotalTime(), 1.75);
}

TEST_F(SaveDataTest, DescriptionListsBothSections) {
    const std::string text = data->getDescription();
    // Searching backwards from position 0 can only match at the very start, so this is a test for
    // the prefix.
    EXPECT_EQ(text.rfind("SaveData description:\n\nprogressData:\n", 0), 0u);
    EXPECT_NE(text.find("\nsaveData:\n"), std::string::npos);
    EXPECT_NE(text.find("\"skinName\" : \"skin001\""), std::string::npos);
}

}  // namespace
