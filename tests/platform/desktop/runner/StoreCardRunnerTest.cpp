// The stores on their card in windows of every shape, driven through the
// runner: a row's parts stay together, the card has a title and a close
// mark, and the back key, a tap beside the card, the wheel and the arrows do
// what a desktop player expects of them.

#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "persistence/GameSaveData.h"
#include "platform/desktop/support/SaveDataAccess.h"
#include "platform/desktop/support/ScriptSession.h"

namespace {

using platformtest::findNode;
using platformtest::Point;
using platformtest::withSaveData;

// A store slides in 0.4 s; a frame or two more and it takes touches.
constexpr int kOpenAt = 20;
constexpr int kOpened = kOpenAt + 26;

/// A session in a frame of `width` x `height` pixels, with points given in
/// that frame's design units.
class CardSession : public platformtest::ScriptSession {
public:
    CardSession(int width, int height, int balance = 0)
        : ScriptSession({}, 1, {"--size", std::to_string(width) + "x" + std::to_string(height)}),
          m_width(width),
          m_height(height) {
        prepareData = [balance](const std::string& dir) {
            withSaveData(dir, [balance](GameSaveData& save) {
                save.setDiamonds(balance);
                save.save(true);
            });
        };
    }

    /// The design size: the frame shown whole, at least 284.4 x 406.6.
    [[nodiscard]] Point design() const {
        const double scale = std::min(m_width / 284.4, m_height / 406.6);
        return {m_width / scale, m_height / scale};
    }
    [[nodiscard]] std::string at(Point p) const {
        char text[64];
        std::snprintf(text, sizeof text, "%.5f %.5f", p.x / design().x, 1.0 - p.y / design().y);
        return text;
    }
    void tap(int frame, Point p) {
        script += std::to_string(frame) + " down 0 " + at(p) + "\n" + std::to_string(frame + 1) + " up 0 " +
                  at(p) + "\n";
    }
    Point named(const std::string& name) {
        if (m_start.isNull()) m_start = run(1);
        const Json::Value* found =
            findNode(m_start["scene"], [&](const Json::Value& n) { return n["name"].asString() == name; });
        EXPECT_NE(found, nullptr) << name;
        return found ? platformtest::positionOf(*found) : Point{0.0, 0.0};
    }
    void openStore(const std::string& store) { tap(kOpenAt, named(store + "StoreButton")); }

private:
    int m_width;
    int m_height;
    Json::Value m_start;
};

struct Span {
    double left = 1e9;
    double right = -1e9;
};

/// How far the visible texts and pictures of the open store's rows spread across the screen.
Span rowSpan(const Json::Value& scene) {
    Span span;
    const Json::Value* store = findNode(scene, [](const Json::Value& n) {
        const std::string type = n["type"].asString();
        return n["visible"].asBool() && type.find("StoreTableView") != std::string::npos;
    });
    if (!store) return span;
    const Json::Value* list =
        findNode(*store, [](const Json::Value& n) { return n["type"].asString() == "TableView"; });
    if (!list) return span;
    std::vector<const Json::Value*> stack{list};
    while (!stack.empty()) {
        const Json::Value* node = stack.back();
        stack.pop_back();
        if (!(*node)["visible"].asBool()) continue;
        const std::string type = (*node)["type"].asString();
        const bool text = type == "Label" && !(*node)["text"].asString().empty();
        if (text || type == "Sprite") {
            span.left = std::min(span.left, (*node)["wx"].asDouble());
            span.right = std::max(span.right, (*node)["wx"].asDouble());
        }
        for (const Json::Value& child : (*node)["children"]) stack.push_back(&child);
    }
    return span;
}

TEST(StoreCardRunnerTest, EveryWindowShapeKeepsARowsPartsOnAPortraitWideCardUnderItsTitle) {
    const struct {
        int width;
        int height;
    } sizes[] = {{1920, 1080}, {1280, 720}, {540, 960}};
    for (const auto& size : sizes) {
        for (const std::string store : {"worlds", "skins", "colors"}) {
            SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) + " " + store);
            CardSession session(size.width, size.height);
            session.openStore(store);
            const Json::Value dump = session.run(kOpened);
            const Json::Value& open = dump["game"]["store"];
            ASSERT_TRUE(open.isObject());
            const Json::Value& card = open["card"];
            EXPECT_LE(card["width"].asDouble(), 284.4);
            // Centred, whole, and clear of the screen's edges.
            const Point design = session.design();
            EXPECT_NEAR(card["x"].asDouble() + card["width"].asDouble() / 2.0, design.x / 2.0, 0.5);
            EXPECT_GT(card["y"].asDouble(), 0.0);
            EXPECT_LT(card["y"].asDouble() + card["height"].asDouble(), design.y);
            // Whole rows: the list is a number of rows high, and the title band sits above them.
            const double rows = (card["height"].asDouble() - 6.0 - 36.0) / 65.0;
            EXPECT_NEAR(rows, std::round(rows), 1e-3);
            std::string title = store;
            title[0] = static_cast<char>(title[0] - 'a' + 'A');
            EXPECT_EQ(open["title"].asString(), title);

            const Span span = rowSpan(dump["scene"]);
            EXPECT_GE(span.left, card["x"].asDouble());
            EXPECT_LE(span.right, card["x"].asDouble() + card["width"].asDouble());
        }
    }
}

TEST(StoreCardRunnerTest, BackKeyCloseMarkAndATapBesideTheCardCloseTheStoreWithoutOfferingToQuit) {
    const struct {
        const char* name;
        bool key;
        bool closeMark;
    } ways[] = {{"back key", true, false}, {"close mark", false, true}, {"tap beside", false, false}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        CardSession session(1920, 1080);
        session.openStore("worlds");
        const Json::Value opened = session.run(kOpened);
        ASSERT_EQ(opened["game"]["home"]["store_open"].asString(), "worlds");
        const Json::Value* close = findNode(opened["scene"], [](const Json::Value& n) {
            return n["name"].asString() == "storeCloseButton" && n["visible"].asBool();
        });
        ASSERT_NE(close, nullptr);
        if (way.key) {
            session.script += std::to_string(kOpened) + " key back\n";
        } else if (way.closeMark) {
            session.tap(kOpened, platformtest::positionOf(*close));
        } else {
            const Json::Value& card = opened["game"]["store"]["card"];
            session.tap(kOpened,
                        {card["x"].asDouble() / 2.0, card["y"].asDouble() + card["height"].asDouble() / 2.0});
        }
        const Json::Value closed = session.run(kOpened + 40);
        EXPECT_TRUE(closed["game"]["home"]["store_open"].isNull());
        EXPECT_TRUE(closed["game"]["home_shown"].asBool());
        const std::vector<std::string> sent = session.sentMessages();
        EXPECT_EQ(std::count(sent.begin(), sent.end(), "backButtonReceiver"), 0);
    }
    // A second back key, with nothing open any more, goes to the host.
    CardSession session(1920, 1080);
    session.openStore("worlds");
    session.script += std::to_string(kOpened) + " key back\n" + std::to_string(kOpened + 40) + " key back\n";
    (void)session.run(kOpened + 42);
    const std::vector<std::string> sent = session.sentMessages();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "backButtonReceiver"), 1);
}

TEST(StoreCardRunnerTest, TheWheelAndTheArrowsScrollTheListRowByRow) {
    // 1280 x 720 holds three rows of the six worlds.
    CardSession session(1280, 720);
    session.openStore("worlds");
    const Json::Value opened = session.run(kOpened);
    const Json::Value& store = opened["game"]["store"];
    ASSERT_LT(store["min_offset_y"].asDouble(), 0.0);
    EXPECT_EQ(store["offset_y"].asDouble(), 0.0);
    const Json::Value& card = store["card"];
    const Point middle{card["x"].asDouble() + card["width"].asDouble() / 2.0,
                       card["y"].asDouble() + card["height"].asDouble() / 2.0};

    // Away from the user: towards the top end, and no further than it.
    session.script += std::to_string(kOpened) + " wheel " + session.at(middle) + " 1\n";
    const double oneNotch = session.run(kOpened + 20)["game"]["store"]["offset_y"].asDouble();
    EXPECT_LT(oneNotch, 0.0);
    session.script += std::to_string(kOpened + 20) + " wheel " + session.at(middle) + " 40\n";
    const Json::Value top = session.run(kOpened + 40)["game"]["store"];
    EXPECT_DOUBLE_EQ(top["offset_y"].asDouble(), top["min_offset_y"].asDouble());
    // Beside the card the wheel turns nothing.
    session.script += std::to_string(kOpened + 40) + " wheel " + session.at({20.0, middle.y}) + " -40\n";
    EXPECT_DOUBLE_EQ(session.run(kOpened + 60)["game"]["store"]["offset_y"].asDouble(),
                     top["min_offset_y"].asDouble());

    // The down arrow (the stick's y runs down like the frame) walks a row back.
    session.script +=
        std::to_string(kOpened + 60) + " stick 0 1\n" + std::to_string(kOpened + 62) + " stick 0 0\n";
    const double afterArrow = session.run(kOpened + 80)["game"]["store"]["offset_y"].asDouble();
    EXPECT_NEAR(afterArrow - top["min_offset_y"].asDouble(), 65.0, 1e-3);
}

TEST(StoreCardRunnerTest, ARowTheBalanceCannotPayForSaysSoAndKeepsTheDiamonds) {
    CardSession session(540, 960, 10);
    session.openStore("worlds");
    const Json::Value opened = session.run(kOpened);
    // The cheapest locked world costs more than 10.
    const Json::Value* label = findNode(opened["scene"], [](const Json::Value& n) {
        return n["type"].asString() == "Label" && n["visible"].asBool() && n["text"].asString() == "Meadow";
    });
    ASSERT_NE(label, nullptr);
    const Point row = platformtest::positionOf(*label);
    session.tap(kOpened, {row.x + 20.0, row.y});
    const Json::Value refused = session.run(kOpened + 10);
    EXPECT_EQ(refused["game"]["store"]["title"].asString(), "Not enough diamonds");
    EXPECT_EQ(refused["game"]["saved_diamonds"].asInt(), 10);
    EXPECT_EQ(refused["game"]["home"]["store_open"].asString(), "worlds");
    // The title comes back.
    EXPECT_EQ(session.run(kOpened + 120)["game"]["store"]["title"].asString(), "Worlds");
}

}  // namespace
