/*
 * Runs GameData against small catalogues written as resource files, and checks its lookups,
 * weighted random picks, colours, bot names, handling of bad content and the exchange with the
 * host about adverts. The fixture resets the shared notification centre and save data, writes the
 * three catalogues and then creates the GameData under test. Random tests seed the shared
 * generator first, so their draws repeat. Tests about missing or oversized content set up a second
 * environment and a second GameData of their own. The boolean passed to most skin calls chooses
 * the snake catalogue when true and the cell catalogue when false.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "catalogue/ContentLimits.h"
#include "catalogue/GameData.h"
#include "engine/bridge/MessageBridge.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/RandomSources.h"
#include "engine/core/RefPtr.h"
#include "engine/core/SystemRandom.h"
#include "host/NotificationNames.h"
#include "persistence/GameSaveData.h"
#include "persistence/ServicesTestSupport.h"

namespace {

using test_support::ServicesEnvironment;

// The keys are written out of byte order, so a test of order cannot pass by following the text.
// The three records cover a colour list with entries, an absent list and an empty one.
constexpr const char* kSnakes = R"({
  "third":  {"name": "Third", "pattern": [{"image": "t.png"}]},
  "first":  {"name": "First", "colors": [{"name": "Red", "color": [255, 0, 0]},
                                         {"name": "Blue", "color": [0, 0, 255]}]},
  "second": {"name": "Second", "colors": []}
})";
// The first key in byte order, skin001_cell, is also the active cell skin after the save data is
// reset. Its single colour makes a random colour pick certain, and its 300 has to be held to 255.
constexpr const char* kCells = R"({
  "skin002_cell": {"base": {"image": "b2.png"}},
  "skin001_cell": {"base": {"image": "b1.png"}, "colors": [{"name": "Odd", "color": [300, 10, 5]}]}
})";
// After a reset bg001 is the active background; bg002 has no gui_color, which is the case that
// falls back to black.
constexpr const char* kWorlds = R"({
  "bg001": {"tile": "bg001.png", "gui_color": [300, 10, 5]},
  "bg002": {"tile": "bg002.png"}
})";

class GameDataTest : public ::testing::Test {
protected:
    // The resources are in place before GameData is created, so it can find them from its first
    // read. If creation fails, the ASSERT keeps the test body from running.
    void SetUp() override {
        eng::NotificationCenter::getInstance()->reset();
        env.addResource("snake_skins.json", kSnakes);
        env.addResource("cell_skins.json", kCells);
        env.addResource("background_skins.json", kWorlds);
        saveData()->resetData();
        data = GameData::create();
        ASSERT_TRUE(data);
    }
    // Saves still under way are waited for here, while the environment exists, because the
    // fixture's members are destroyed after TearDown. The resets drop the observers and the sink
    // that a test body left behind.
    void TearDown() override {
        saveData()->waitForPendingSaves();
        eng::MessageBridge::getInstance().reset();
        eng::NotificationCenter::getInstance()->reset();
    }
    static GameSaveData* saveData() { return GameSaveData::getInstance(); }

    // Gives the fraction of draws that went to a key. A key that was never drawn is absent from
    // the map, which is why callers check its size before reading with at().
    std::map<std::string, double> shares(bool mode, int draws) {
        std::map<std::string, int> counts;
        for (int i = 0; i < draws; ++i) ++counts[data->getRandomSkinName(mode)];
        std::map<std::string, double> result;
        for (const auto& [key, count] : counts) result[key] = static_cast<double>(count) / draws;
        return result;
    }

    // Members are destroyed in reverse order, so data goes before the environment it reads from.
    ServicesEnvironment env;
    eng::RefPtr<GameData> data;
};

TEST_F(GameDataTest, SnakeSkinPicksFavourTheFirstTwoKeysInByteOrder) {
    eng::seedRandomSources(1234);
    const auto result = shares(true, 30000);
    ASSERT_EQ(result.size(), 3u);
    // The wanted shares fit two fifths for either of the first two keys plus a fifth spread evenly
    // over all three: 0.467, 0.467 and 0.067, which add up to 1. With 30000 draws the standard
    // deviation is about 0.003 for the large shares and 0.0014 for the small one, so the
    // tolerances leave roughly four of them.
    EXPECT_NEAR(result.at("first"), 0.4 + 0.2 / 3, 0.012);
    EXPECT_NEAR(result.at("second"), 0.4 + 0.2 / 3, 0.012);
    EXPECT_NEAR(result.at("third"), 0.2 / 3, 0.006);
}

TEST_F(GameDataTest, CellSkinPicksFavourTheFirstKey) {
    eng::seedRandomSources(77);
    const auto result = shares(false, 30000);
    ASSERT_EQ(result.size(), 2u);
    EXPECT_NEAR(result.at("skin001_cell"), 0.85, 0.01);
    EXPECT_NEAR(result.at("skin002_cell"), 0.15, 0.01);
}

TEST_F(GameDataTest, SkinPicksRepeatForTheSameSeed) {
    eng::seedRandomSources(5);
    std::string first;
    // The loop alternates between the two catalogues, so the seed has to govern both kinds of pick
    // in one sequence.
    for (int i = 0; i < 50; ++i) first += data->getRandomSkinName(i % 2 == 0) + ",";
    eng::seedRandomSources(5);
    std::string second;
    for (int i = 0; i < 50; ++i) second += data->getRandomSkinName(i % 2 == 0) + ",";
    EXPECT_EQ(first, second);
}

TEST_F(GameDataTest, RecordsAndMissingRecords) {
    EXPECT_EQ(data->getSkinData("third", true)["name"], "Third");
    // The key exists, but in the snake catalogue; the cell catalogue does not have it.
    EXPECT_TRUE(data->getSkinData("third", false).isNull());
    EXPECT_TRUE(data->getSkinData("nope", true).isNull());
    EXPECT_EQ(data->getBackgroundSkinData("bg002")["tile"], "bg002.png");
    EXPECT_EQ(data->getSkinsData(false).size(), 2u);
    EXPECT_EQ(data->getActiveBackgroundSkinData(true)["tile"], "bg001.png");
    EXPECT_TRUE(data->getActiveSkinData(true).isNull()) << "skin001 is not in this catalogue";
    EXPECT_EQ(data->getActiveSkinData(false)["base"]["image"], "b1.png");
}

TEST_F(GameDataTest, GuiColourComponentsAreHeldTo255AndAMissingColourIsBlack) {
    EXPECT_EQ(data->getActiveGuiColor(true), eng::RGB8(255, 10, 5));
    // The change is saved with false and read with false below; the earlier read used true. A
    // background without gui_color and a key without a record both give black.
    saveData()->setActiveBackgroundSkin("bg002", false);
    EXPECT_EQ(data->getActiveGuiColor(false), eng::RGB8::black());
    saveData()->setActiveBackgroundSkin("missing", false);
    EXPECT_EQ(data->getActiveGuiColor(false), eng::RGB8::black());
    EXPECT_FLOAT_EQ(data->getGuiOpacity(), 255.0f);
}

TEST_F(GameDataTest, RandomColourFollowsTheSaveFlagOnlyForSkinsWithColours) {
    // The saved flag counts for the first skin alone. With an empty colour list, no list or no
    // record the answer is false even though the save says true.
    const struct {
        const char* skin;
        bool savedRandom;
        bool expected;
    } cases[] = {
        {"first", true, true},  {"first", false, false},  {"second", true, false},
        {"third", true, false}, {"missing", true, false},
    };
    for (const auto& c : cases) {
        saveData()->setActiveSkin(c.skin, true);
        saveData()->setActiveSkinRandomColor(c.savedRandom, true);
        EXPECT_EQ(data->isActiveSkinRandomColor(true), c.expected) << c.skin << " saved " << c.savedRandom;
    }
}

TEST_F(GameDataTest, ActiveSkinColourIsTheSavedOne) {
    saveData()->setActiveSkinColor({9, 8, 7}, false);
    EXPECT_EQ(data->getActiveSkinColor(false), eng::RGB8(9, 8, 7));
}

TEST_F(GameDataTest, RandomColourOfASkin) {
    eng::seedRandomSources(3);
    int red = 0;
    int blue = 0;
    for (int i = 0; i < 400; ++i) {
        const eng::RGB8 color = data->getRandomColorForSkin("first", true);
        // A comparison adds 0 or 1. Some 200 hits are expected for either colour with a standard
        // deviation of 10, so 150 lies five deviations below; the sum of 400 shows that no third
        // colour came up.
        red += color == eng::RGB8(255, 0, 0);
        blue += color == eng::RGB8(0, 0, 255);
    }
    EXPECT_EQ(red + blue, 400);
    EXPECT_GT(red, 150);
    EXPECT_GT(blue, 150);
    EXPECT_EQ(data->getRandomColorForSkin("skin001_cell", false), eng::RGB8(255, 10, 5));
    EXPECT_EQ(data->getRandomColorForSkin("second", true), eng::RGB8::white());
    EXPECT_EQ(data->getRandomColorForSkin("third", true), eng::RGB8::white());
    EXPECT_EQ(data->getRandomColorForSkin("missing", true), eng::RGB8::white());
}

// A list shorter than the request is reused until the count is reached, so duplicates are allowed.
TEST_F(GameDataTest, NamesFromAOneNameListRepeat) {
    env.addResource("name_list.json", R"(["Solo"])");
    const eng::ValueVector names = data->generateRandomNames(3);
    ASSERT_EQ(names.size(), 3u);
    for (const eng::Value& name : names) EXPECT_EQ(name, eng::Value("Solo"));
    EXPECT_EQ(data->generateRandomName(), "Solo");
}

TEST_F(GameDataTest, ANameInUseGivesWayToTheNextFreeOneForTheSameSingleDraw) {
    env.addResource("name_list.json", R"(["Ann", "Bob", "Cy", "Dee"])");
    struct Case {
        std::unordered_set<std::string> inUse;
        std::vector<std::string> allowed;
    };
    // The cases are: nothing in use, one name left free, and the whole list in use. In the last a
    // name is still given, one that is already taken.
    for (const Case& c : {Case{{}, {"Ann", "Bob", "Cy", "Dee"}}, Case{{"Ann", "Bob", "Dee"}, {"Cy"}},
                          Case{{"Ann", "Bob", "Cy", "Dee"}, {"Ann", "Bob", "Cy", "Dee"}}}) {
        for (std::uint32_t seed = 1; seed <= 12; ++seed) {
            eng::seedRandomSources(seed);
            const std::string plain = data->generateRandomName();
            // The number drawn next shows how far the generator has moved. Getting the same one
            // after the call with names in use proves that skipping taken names costs no further
            // draw and leaves later random results unchanged.
            const std::uint32_t after = eng::SystemRandom::next();
            eng::seedRandomSources(seed);
            const std::string name = data->generateRandomName(c.inUse);
            EXPECT_EQ(eng::SystemRandom::next(), after) << "one draw, as a plain pick takes";
            EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), name), c.allowed.end()) << name;
            // A free draw stays as drawn.
            if (c.inUse.count(plain) == 0) {
                EXPECT_EQ(name, plain);
            }
        }
    }
    // Taken: the one after it in the list, round to the front.
    const std::map<std::string, std::string> next{
        {"Ann", "Bob"}, {"Bob", "Cy"}, {"Cy", "Dee"}, {"Dee", "Ann"}};
    // With just the drawn name in use, the result has to be its neighbour in the list: Bob gives
    // Cy, and Dee wraps round to Ann.
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        eng::seedRandomSources(seed);
        const std::string plain = data->generateRandomName();
        eng::seedRandomSources(seed);
        EXPECT_EQ(data->generateRandomName({plain}), next.at(plain));
    }
}

TEST_F(GameDataTest, NoNameListGivesNoNames) {
    // The fixture adds no name_list.json. A file that parses but holds an object instead of an
    // array counts as no list as well.
    EXPECT_TRUE(data->generateRandomNames(4).empty());
    EXPECT_EQ(data->generateRandomName(), "");
    EXPECT_EQ(data->generateRandomName({"Ann"}), "");
    env.addResource("name_list.json", R"({"not": "a list"})");
    EXPECT_EQ(data->generateRandomName(), "");
}

TEST_F(GameDataTest, MissingCatalogueIsReadAgainOnTheNextRequest) {
    // While this environment exists, lookups go to it and not to the fixture's, so bare finds no
    // catalogue until one is added below. The null result must not be remembered, or the later
    // read would still be empty.
    ServicesEnvironment empty;
    eng::RefPtr<GameData> bare = GameData::create();
    ASSERT_TRUE(bare);
    EXPECT_TRUE(bare->getSkinsData(true).isNull());
    EXPECT_EQ(bare->getRandomSkinName(true), "");
    EXPECT_EQ(bare->getRandomColorForSkin("first", true), eng::RGB8::white());
    empty.addResource("snake_skins.json", kSnakes);
    EXPECT_EQ(bare->getSkinsData(true).size(), 3u);
    EXPECT_EQ(bare->getSkinData("first", true)["name"], "First");
}

TEST_F(GameDataTest, ContentNestedPastTheJsonLibraryLimitIsAnEmptyCatalogue) {
    ServicesEnvironment deep;
    // One level more than the 1000 that jsoncpp accepts by default. The failure costs the whole
    // catalogue, including the record whose name is fine.
    const std::string brackets = std::string(1001, '[') + std::string(1001, ']');
    deep.addResource("snake_skins.json", "{\"first\": {\"name\": \"First\", \"x\": " + brackets + "}}");
    deep.addResource("name_list.json", brackets);
    eng::RefPtr<GameData> bare = GameData::create();
    ASSERT_TRUE(bare);
    EXPECT_TRUE(bare->getSkinsData(true).isNull());
    EXPECT_EQ(bare->getRandomSkinName(true), "");
    EXPECT_TRUE(bare->generateRandomNames(2).empty());
}

TEST_F(GameDataTest, AContentFileLargerThanTheLimitReadsAsMissingWithOneWarning) {
    ServicesEnvironment big;
    // The name alone fills the limit, so the JSON around it takes the file over.
    const std::string name(ContentLimits::kMaxFileBytes, 'n');
    big.addResource("snake_skins.json", R"({"first": {"name": ")" + name + R"("}})");
    big.addResource("name_list.json", "[\"" + name + "\"]");
    // Capture starts before creation so that a warning given while loading is counted too. The
    // files are then asked for twice, but may be named once.
    testing::internal::CaptureStderr();
    eng::RefPtr<GameData> bare = GameData::create();
    ASSERT_TRUE(bare);
    EXPECT_TRUE(bare->getSkinsData(true).isNull());
    EXPECT_TRUE(bare->getSkinsData(true).isNull());
    EXPECT_TRUE(bare->generateRandomNames(2).empty());
    EXPECT_TRUE(bare->generateRandomNames(2).empty());
    const std::string said = testing::internal::GetCapturedStderr();
    for (const char* file : {"snake_skins.json", "name_list.json"}) {
        const std::size_t at = said.find(file);
        EXPECT_NE(at, std::string::npos) << file << ": " << said;
        EXPECT_EQ(said.find(file, at + 1), std::string::npos) << file << ": " << said;
    }
    // A pipe in a file's place is never opened, so nothing waits for a writer.
    std::filesystem::remove(big.resources() + "cell_skins.json");
    // Opening a pipe for reading normally blocks until someone opens it for writing, so a plain
    // open would hang the test here. The path has to be free first, since mkfifo fails on an
    // existing one.
    ASSERT_EQ(::mkfifo((big.resources() + "cell_skins.json").c_str(), 0600), 0);
    EXPECT_TRUE(bare->getSkinsData(false).isNull());
    // Just within it, the file is read.
    const std::string solo = R"(["Solo")";
    // The opening text, the spaces and the closing bracket add up to exactly kMaxFileBytes, so the
    // limit itself is still allowed. It also shows that an earlier refusal does not stop a later
    // read.
    big.addResource("name_list.json",
                    solo + std::string(ContentLimits::kMaxFileBytes - solo.size() - 1, ' ') + "]");
    EXPECT_EQ(bare->generateRandomName(), "Solo");
}

TEST_F(GameDataTest, RewardedVideoAnswerPostsReadiness) {
    std::vector<std::string> posted;
    for (const char* name : {NotificationNames::kIncentVideoReady, NotificationNames::kIncentVideoNotReady}) {
        // The observers and the sink below refer to locals of this test by reference, so they must
        // not be used once the body has ended.
        eng::NotificationCenter::getInstance()->addObserver(
            this, name, [&posted, name](eng::Ref*) { posted.push_back(name); });
    }
    std::vector<std::string> sent;
    eng::MessageBridge::getInstance().setHostSink(
        [&sent](const std::string& envelope) { sent.push_back(envelope); });

    data->canShowAdsInit();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find("\"canShowAds\""), std::string::npos);

    auto& bridge = eng::MessageBridge::getInstance();
    bridge.deliverFromHost("canShowAdsCallback", R"({"canShowAds": true})");
    EXPECT_TRUE(data->canShowAds());
    // An answer without the key counts as no. The next two calls pass something other than a JSON
    // object, and they post nothing: the final list has two entries, in the order of the first two
    // answers.
    bridge.deliverFromHost("canShowAdsCallback", R"({})");
    EXPECT_FALSE(data->canShowAds());
    bridge.deliverFromHost("canShowAdsCallback", R"("yes")");
    data->canShowAdsCallback(nullptr, eng::Value(true));
    EXPECT_EQ(posted, (std::vector<std::string>{NotificationNames::kIncentVideoReady,
                                                NotificationNames::kIncentVideoNotReady}));
}

}  // namespace

namespace {

TEST_F(GameDataTest, HostileCataloguesAreHeldToSaneRangesWithOneWarningPerFile) {
    const std::string longName(1000000, 'q');
    env.addResource("snake_skins.json", R"({"skin001": {"distance": 1e-9, "name": ")" + longName +
                                            R"(", "colors": [{"name": "Hot", "color": [1e30, -4, 20]}]}})");
    env.addResource("name_list.json", "[\"" + longName + "\"]");
    testing::internal::CaptureStderr();
    // Both objects load the same bad files, yet a file may be named once in the output.
    // Remembering the warning in a single GameData would not be enough.
    eng::RefPtr<GameData> first = GameData::create();
    eng::RefPtr<GameData> second = GameData::create();
    const std::string botName = first->generateRandomName();
    (void)second->generateRandomName();
    const std::string warnings = testing::internal::GetCapturedStderr();

    for (GameData* loaded : {first.get(), second.get()}) {
        const Json::Value skin = loaded->getSkinData("skin001", true);
        // The limits are written as plain numbers here, 0.5 and 32, so a change of those limits
        // has to be made in this test too.
        EXPECT_FLOAT_EQ(skin["distance"].asFloat(), 0.5f);
        EXPECT_EQ(skin["name"].asString().size(), 32u);
        EXPECT_EQ(loaded->getRandomColorForSkin("skin001", true), eng::RGB8(255, 0, 20));
    }
    EXPECT_EQ(botName, std::string(32, 'q'));
    // Counts the places where a file name occurs, moving on one character after a match.
    const auto count = [&warnings](const std::string& file) {
        std::size_t n = 0;
        for (std::size_t at = warnings.find(file); at != std::string::npos; at = warnings.find(file, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("snake_skins.json"), 1u) << warnings;
    EXPECT_EQ(count("name_list.json"), 1u) << warnings;
}

}  // namespace
