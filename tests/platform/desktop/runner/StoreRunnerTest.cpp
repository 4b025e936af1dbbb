// The home screen's stores driven through the runner as a user would: open a
// store from the bottom bar, touch a row, watch the balance and the save
// file, then play a game in what was chosen.

#include <gtest/gtest.h>
#include <json/json.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/bridge/HostServices.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/FileUtils.h"
#include "engine/core/RefPtr.h"
#include "persistence/GameSaveData.h"
#include "platform/desktop/host/DesktopHostServices.h"
#include "platform/desktop/support/SaveDataAccess.h"
#include "platform/desktop/support/ScriptSession.h"

namespace {

using platformtest::findNode;
using platformtest::parse;
using platformtest::Point;
using platformtest::positionOf;
using platformtest::readFile;
using platformtest::tap;
using platformtest::withSaveData;

// A store slides in 0.4 s; a frame or two more and it takes touches.
constexpr int kSlideFrames = 26;
constexpr const char* kAppId = "com.arena.game";

class StoreSession : public platformtest::ScriptSession {
public:
    StoreSession(const std::string& mode, int balance) : ScriptSession({}, 1, {"--mode", mode}) {
        prepareData = [balance](const std::string& dir) {
            withSaveData(dir, [balance](GameSaveData& save) {
                save.setDiamonds(balance);
                save.save(true);
            });
        };
    }

    /// Where the node named `name` sits on the home screen at the start.
    Point named(const std::string& name) {
        if (m_start.isNull()) m_start = run(1);
        const Json::Value* found =
            findNode(m_start["scene"], [&](const Json::Value& n) { return n["name"].asString() == name; });
        EXPECT_NE(found, nullptr) << name;
        return found ? positionOf(*found) : Point{0.0, 0.0};
    }

    /// Taps the store button of `store` ("worlds", "colors", "skins") at `frame`.
    void openStore(int frame, const std::string& store) {
        script += tap(frame, named(store + "StoreButton"));
    }

    void dumpAt(int frame) { script += std::to_string(frame) + " state " + dumpFile(frame) + "\n"; }
    Json::Value at(int frame) { return parse(readFile(dumpFile(frame))); }

    void inSave(const std::function<void(GameSaveData&)>& use) { withSaveData(dataDir(), use); }

private:
    std::string dumpFile(int frame) { return m_dir.file("at" + std::to_string(frame) + ".json"); }

    Json::Value m_start;
};

/// The label of a store row in a dump's scene, found by its text.
std::optional<Point> rowLabel(const Json::Value& dump, const std::string& text) {
    const Json::Value* storeNode = findNode(dump["scene"], [](const Json::Value& n) {
        const std::string type = n["type"].asString();
        const std::string suffix = "StoreTableView";
        return n["visible"].asBool() && type.size() > suffix.size() &&
               type.compare(type.size() - suffix.size(), suffix.size(), suffix) == 0;
    });
    if (!storeNode) return std::nullopt;
    const Json::Value* label = findNode(*storeNode, [&](const Json::Value& n) {
        return n["type"].asString() == "Label" && n["visible"].asBool() && n["text"].asString() == text;
    });
    if (!label) return std::nullopt;
    return positionOf(*label);
}

/// A point inside the row whose name label is at `label`, clear of the label's anchor edge.
Point insideRow(Point label, bool skins) { return {label.x + (skins ? -20.0 : 20.0), label.y}; }

/// The cheapest locked row of the open store.
const Json::Value* cheapestLocked(const Json::Value& store) {
    const Json::Value* best = nullptr;
    for (const Json::Value& row : store["rows"]) {
        if (!row["locked"].asBool() || !row["price"].isString()) continue;
        if (!best || std::stoi(row["price"].asString()) < std::stoi((*best)["price"].asString())) best = &row;
    }
    return best;
}

const Json::Value* activeRow(const Json::Value& store) {
    for (const Json::Value& row : store["rows"]) {
        if (row["active"].asBool()) return &row;
    }
    return nullptr;
}

TEST(StoreRunnerTest, ASkinBoughtWithDiamondsIsOwnedSavedAndWornByTheNextGame) {
    for (const std::string mode : {"snakes", "cells"}) {
        SCOPED_TRACE(mode);
        const int balance = 500;
        StoreSession session(mode, balance);
        session.openStore(20, "skins");
        const Json::Value opened = session.run(20 + kSlideFrames)["game"];
        EXPECT_EQ(opened["home"]["store_open"].asString(), "skins");
        EXPECT_FALSE(opened["home"]["busy"].asBool());
        const Json::Value* row = cheapestLocked(opened["store"]);
        ASSERT_NE(row, nullptr);
        const std::string name = (*row)["text"].asString();
        const std::string key = (*row)["key"].asString();
        const int price = std::stoi((*row)["price"].asString());
        ASSERT_LE(price, balance);
        const std::optional<Point> label = rowLabel(session.run(20 + kSlideFrames), name);
        ASSERT_TRUE(label.has_value()) << name;

        const int buy = 20 + kSlideFrames + 2;
        session.script += tap(buy, insideRow(*label, true));
        session.dumpAt(buy + 4);
        // The countdown and the bounce take 2-3 s; the store then closes.
        session.dumpAt(buy + 260);
        // Play in it: the play button is in the middle of the screen.
        session.script += tap(buy + 300, {142.2, 252.8});
        session.dumpAt(buy + 340);
        session.run(buy + 341);

        const Json::Value counting = session.at(buy + 4)["game"];
        EXPECT_EQ(counting["saved_diamonds"].asInt(), balance - price);
        EXPECT_EQ(counting["home"]["store_open"].asString(), "skins");
        // The price label counts down: it already shows less than the price.
        const std::optional<Point> full = rowLabel(session.at(buy + 4), std::to_string(price));
        EXPECT_FALSE(full.has_value());

        const Json::Value closed = session.at(buy + 260)["game"];
        EXPECT_TRUE(closed["home"]["store_open"].isNull());
        EXPECT_EQ(closed["saved_diamonds"].asInt(), balance - price);

        const Json::Value playing = session.at(buy + 340)["game"];
        EXPECT_EQ(playing["state"].asInt(), 2);
        EXPECT_EQ(playing["player"]["skin"].asString(), name);

        session.inSave([&](GameSaveData& save) {
            EXPECT_TRUE(save.isOwnedProduct(std::string(kAppId) + "." + key));
            EXPECT_EQ(save.getActiveSkin(mode == "snakes"), key);
            EXPECT_EQ(save.getDiamonds(), balance - price);
        });
    }
}

TEST(StoreRunnerTest, APriceBeyondTheIntRangeIsHeldAtLoadAndItsPurchaseCountsDownFromThere) {
    // The built resources, with every snake skin sold for diamonds priced at 3,000,000,000.
    platformtest::TempDirectory dir;
    std::filesystem::create_directories(dir.file("res"));
    for (const auto& entry : std::filesystem::directory_iterator(ARENA_RESOURCE_DIR)) {
        if (entry.path().filename() == "snake_skins.json") continue;
        std::filesystem::create_symlink(entry.path(), dir.path() / "res" / entry.path().filename());
    }
    Json::Value skins = parse(readFile(std::string(ARENA_RESOURCE_DIR) + "/snake_skins.json"));
    for (const std::string& key : skins.getMemberNames()) {
        if (skins[key]["cost_type"].asInt() == 3) skins[key]["cost_diamonds"] = Json::UInt64{3000000000};
    }
    dir.write("res/snake_skins.json", Json::FastWriter().write(skins));
    setenv("ARENA_RESOURCE_DIR", dir.file("res").c_str(), 1);

    const int balance = std::numeric_limits<int>::max();
    StoreSession session("snakes", balance);
    session.openStore(20, "skins");
    const Json::Value opened = session.run(20 + kSlideFrames);
    // Any locked row in view: every one is priced at the limit now.
    std::string key;
    std::optional<Point> label;
    for (const Json::Value& row : opened["game"]["store"]["rows"]) {
        if (!row["locked"].asBool() || !row["price"].isString()) continue;
        EXPECT_EQ(row["price"].asString(), "9999") << row["key"].asString();
        const std::optional<Point> at = rowLabel(opened, row["text"].asString());
        // On screen, clear of the bottom bar.
        if (!label && at && at->y > 120.0 && at->y < 380.0) {
            label = at;
            key = row["key"].asString();
        }
    }
    ASSERT_TRUE(label.has_value());
    const int buy = 20 + kSlideFrames + 2;
    session.script += tap(buy, insideRow(*label, true));
    session.dumpAt(buy + 60);
    // Ends normally (the session expects exit status 0) in the middle of the countdown.
    session.run(buy + 120);
    unsetenv("ARENA_RESOURCE_DIR");

    EXPECT_EQ(session.at(buy + 60)["game"]["saved_diamonds"].asInt(), balance - 9999);
    // A second into the countdown the row shows a count below the price: one
    // of the counts of some 50 steps a second, whatever the exact one.
    bool counting = false;
    for (int shown = 9998; shown > 9900 && !counting; --shown) {
        counting = rowLabel(session.at(buy + 60), std::to_string(shown)).has_value();
    }
    EXPECT_TRUE(counting);
    session.inSave([&](GameSaveData& save) {
        EXPECT_TRUE(save.isOwnedProduct(std::string(kAppId) + "." + key));
        EXPECT_EQ(save.getDiamonds(), balance - 9999);
    });
}

TEST(StoreRunnerTest, APurchaseShortOfDiamondsLeavesTheRowLockedAndTheBalanceWhole) {
    for (const std::string store : {"skins", "worlds"}) {
        SCOPED_TRACE(store);
        StoreSession session("snakes", 3);
        session.openStore(20, store);
        const Json::Value opened = session.run(20 + kSlideFrames);
        const Json::Value* row = cheapestLocked(opened["game"]["store"]);
        ASSERT_NE(row, nullptr);
        ASSERT_GT(std::stoi((*row)["price"].asString()), 3);
        const std::string name = (*row)["text"].asString();
        const std::optional<Point> label = rowLabel(opened, name);
        ASSERT_TRUE(label.has_value());
        session.script += tap(50, insideRow(*label, store == "skins"));
        const Json::Value game = session.run(120)["game"];
        EXPECT_EQ(game["saved_diamonds"].asInt(), 3);
        EXPECT_EQ(game["home"]["store_open"].asString(), store);
        bool stillLocked = false;
        for (const Json::Value& r : game["store"]["rows"]) {
            if (r["text"].asString() == name) stillLocked = r["locked"].asBool();
        }
        EXPECT_TRUE(stillLocked);
    }
}

TEST(StoreRunnerTest, RowsClimbFromTheBottomInSortOrderOnACardOfWholeRows) {
    StoreSession session("snakes", 0);
    session.openStore(20, "worlds");
    const Json::Value dump = session.run(20 + kSlideFrames);
    const Json::Value& store = dump["game"]["store"];
    const Json::Value& rows = store["rows"];
    ASSERT_GE(rows.size(), 2u);
    // The card is as high as the rows it shows, so no blank space above
    // them; the list at rest on its bottom end.
    EXPECT_EQ(store["filler_height"].asDouble(), 0.0);
    EXPECT_EQ(store["offset_y"].asDouble(), 0.0);
    // Top to bottom on screen is the dump's order, and the catalogue's sort
    // order read backwards: the first world sits at the bottom of the card.
    const Json::Value catalogue =
        parse(readFile(std::string(ARENA_SOURCE_DIR) + "/content/background_skins.json"));
    double above = 1e9;
    int sortingAbove = 1 << 30;
    int inView = 0;
    for (const Json::Value& row : rows) {
        // Rows above the card's top wait a scroll away.
        const std::optional<Point> label = rowLabel(dump, row["text"].asString());
        if (!label.has_value()) {
            EXPECT_EQ(inView, 0) << row["text"].asString() << " is missing between rows in view";
            continue;
        }
        ++inView;
        EXPECT_LT(label->y, above) << row["text"].asString();
        above = label->y;
        const int sorting = catalogue[row["key"].asString()]["sorting"].asInt();
        EXPECT_LE(sorting, sortingAbove) << row["text"].asString();
        sortingAbove = sorting;
    }
    EXPECT_GE(inView, 2);
}

TEST(StoreRunnerTest, NoStoreOpensWhileTheKeyboardOrTheSettingsAreUp) {
    const struct {
        const char* what;
        Point at;           // tapped at frame 20 to put the guard up
        const char* shown;  // the dump's member that says it is up
    } cases[] = {{"keyboard", {142.2, 204.8}, "keyboard_open"}, {"settings", {17.1, 17.1}, "settings_shown"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StoreSession session("snakes", 0);
        session.script += tap(20, c.at);
        session.dumpAt(30);
        // This tap lands on the skins button but only takes the guard down
        // (a touch outside closes the keyboard and the panel).
        session.openStore(40, "skins");
        session.dumpAt(70);
        session.openStore(120, "skins");
        const Json::Value after = session.run(120 + kSlideFrames)["game"];
        const Json::Value up = session.at(30)["game"];
        EXPECT_TRUE((std::string(c.shown) == "keyboard_open" ? up["home"][c.shown] : up[c.shown]).asBool());
        const Json::Value refused = session.at(70)["game"];
        EXPECT_TRUE(refused["home"]["store_open"].isNull());
        EXPECT_TRUE(refused["store"].isNull());
        // Once it is down, the same button opens the store.
        EXPECT_EQ(after["home"]["store_open"].asString(), "skins");
    }
}

TEST(StoreRunnerTest, ColoursWorldsAndSkinsChosenSurviveARestartAndAModeSwitch) {
    StoreSession session("snakes", 1000);
    // A world bought in the snake mode is owned in both modes but worn in this one only.
    session.openStore(20, "worlds");
    const Json::Value worlds = session.run(20 + kSlideFrames);
    const Json::Value* world = cheapestLocked(worlds["game"]["store"]);
    ASSERT_NE(world, nullptr);
    const std::string worldName = (*world)["text"].asString();
    const std::optional<Point> worldLabel = rowLabel(worlds, worldName);
    ASSERT_TRUE(worldLabel.has_value()) << worldName;
    session.script += tap(50, insideRow(*worldLabel, false));
    // Then a colour.
    session.openStore(330, "colors");
    const Json::Value colours = session.run(330 + kSlideFrames);
    ASSERT_EQ(colours["game"]["home"]["store_open"].asString(), "colors");
    const Json::Value& colourRows = colours["game"]["store"]["rows"];
    ASSERT_GE(colourRows.size(), 2u);
    EXPECT_EQ(colourRows[colourRows.size() - 1]["text"].asString(), "RANDOM");
    const std::string colourName = colourRows[colourRows.size() - 2]["text"].asString();
    const std::optional<Point> colourLabel = rowLabel(colours, colourName);
    ASSERT_TRUE(colourLabel.has_value()) << colourName;
    session.script += tap(360, insideRow(*colourLabel, false));
    session.run(460);

    // A restart: the same data folder, a new process.
    session.freshData = false;
    session.script.clear();
    session.openStore(20, "worlds");
    session.dumpAt(20 + kSlideFrames);
    session.openStore(60, "worlds");
    session.openStore(100, "colors");
    session.dumpAt(100 + kSlideFrames);
    session.run(100 + kSlideFrames + 1);
    const Json::Value worldsAgain = session.at(20 + kSlideFrames);
    const Json::Value coloursAgain = session.at(100 + kSlideFrames);
    const Json::Value* wornWorld = activeRow(worldsAgain["game"]["store"]);
    ASSERT_NE(wornWorld, nullptr);
    EXPECT_EQ((*wornWorld)["text"].asString(), worldName);
    const Json::Value* wornColour = activeRow(coloursAgain["game"]["store"]);
    ASSERT_NE(wornColour, nullptr);
    EXPECT_EQ((*wornColour)["text"].asString(), colourName);

    // The next game wears the colour.
    session.script.clear();
    session.script += tap(20, {142.2, 252.8});
    const Json::Value playing = session.run(60)["game"];
    ASSERT_EQ(playing["state"].asInt(), 2);
    std::string skinKey;
    session.inSave([&](GameSaveData& save) { skinKey = save.getActiveSkin(true); });
    const Json::Value skins = parse(readFile(std::string(ARENA_SOURCE_DIR) + "/content/snake_skins.json"));
    Json::Value expectedColour;
    for (const Json::Value& entry : skins[skinKey]["colors"]) {
        if (entry["name"].asString() == colourName) expectedColour = entry["color"];
    }
    ASSERT_TRUE(expectedColour.isArray()) << skinKey << " " << colourName;
    EXPECT_EQ(playing["player"]["color"], expectedColour);

    // The cells mode: the world is unlocked there too, but not worn.
    session.script.clear();
    session.script += tap(20, session.named("switchToCellsButton"));
    session.script += tap(100, session.named("worldsStoreButton"));
    session.dumpAt(100 + kSlideFrames);
    session.run(100 + kSlideFrames + 1);
    const Json::Value cells = session.at(100 + kSlideFrames)["game"];
    EXPECT_EQ(cells["mode"].asString(), "cells");
    bool listed = false;
    for (const Json::Value& row : cells["store"]["rows"]) {
        if (row["text"].asString() != worldName) continue;
        listed = true;
        EXPECT_FALSE(row["locked"].asBool());
        EXPECT_FALSE(row["active"].asBool());
    }
    EXPECT_TRUE(listed) << worldName;
    // Less the price, plus what the game picked up on its way.
    const int pickedUp = playing["player"]["diamonds_this_game"].asInt();
    session.inSave([&](GameSaveData& save) {
        EXPECT_EQ(save.getDiamonds(), 1000 - std::stoi((*world)["price"].asString()) + pickedUp);
    });
}

}  // namespace
