/*
 * Checks TextInk's contrast figures and the ink it picks for a tint on a given background. The
 * first test pins the contrast scale, the second runs chosen tints through readableOn, and the
 * last does the same for the colours in the game's own content file. The later tests judge the ink
 * with contrast itself, so they mean something only while the first one holds.
 */
#include <gtest/gtest.h>
#include <json/json.h>

#include <fstream>
#include <sstream>

#include "engine/core/Geometry.h"
#include "frontend/StoreListBase.h"
#include "frontend/TextInk.h"

namespace {

TEST(TextInkTest, ContrastRunsFromOneForEqualColoursToTwentyOneForBlackOnWhite) {
    EXPECT_NEAR(TextInk::contrast({0, 0, 0}, {255, 255, 255}), 21.0, 1e-9);
    EXPECT_NEAR(TextInk::contrast({90, 200, 250}, {90, 200, 250}), 1.0, 1e-9);
    // Swapping text and background must not change the figure.
    EXPECT_NEAR(TextInk::contrast({255, 255, 255}, {0, 0, 0}), TextInk::contrast({0, 0, 0}, {255, 255, 255}),
                1e-12);
    // The store names of old: the first world's colour on the veiled home screen.
    EXPECT_LT(TextInk::contrast({90, 200, 250}, {232, 235, 238}), 2.0);
}

TEST(TextInkTest, InkKeepsAReadableTintAndOtherwiseMovesAwayFromTheBackgroundJustEnough) {
    const struct {
        eng::RGB8 tint;
        eng::RGB8 background;
        bool kept;
    } cases[] = {
        {{90, 200, 250}, {248, 249, 251}, false},  // pastel on a light card: darkened
        {{255, 130, 190}, {248, 249, 251}, false}, {{20, 60, 120}, {248, 249, 251}, true},  // dark already
        {{40, 60, 90}, {20, 24, 30}, false},  // dark on dark: lightened
        {{255, 255, 255}, {20, 24, 30}, true},
    };
    for (const auto& c : cases) {
        const eng::RGB8 ink = TextInk::readableOn(c.tint, c.background);
        EXPECT_GE(TextInk::contrast(ink, c.background), TextInk::kMinimumContrast);
        // The ink equals the tint exactly when the case says the tint was readable already, so a
        // needless adjustment fails as well.
        EXPECT_EQ(ink == c.tint, c.kept);
        if (!c.kept) {
            // Hardly further than needed, so the world's hue still shows.
            EXPECT_LT(TextInk::contrast(ink, c.background), 5.2);
        }
    }
}

TEST(TextInkTest, EveryWorldsGuiColourReadsOnTheStoreCard) {
    std::ifstream file(std::string(ARENA_SOURCE_DIR) + "/content/background_skins.json");
    // Without the content file the loop below would have no worlds to check, so the test stops
    // here.
    ASSERT_TRUE(file);
    std::stringstream text;
    text << file.rdbuf();
    Json::Value worlds;
    ASSERT_TRUE(Json::Reader().parse(text.str(), worlds));
    for (const std::string& key : worlds.getMemberNames()) {
        const Json::Value& c = worlds[key]["gui_color"];
        // The colour is stored as an array of red, green and blue.
        const eng::RGB8 gui{static_cast<std::uint8_t>(c[0].asInt()), static_cast<std::uint8_t>(c[1].asInt()),
                            static_cast<std::uint8_t>(c[2].asInt())};
        EXPECT_GE(
            TextInk::contrast(TextInk::readableOn(gui, StoreListBase::kCardColor), StoreListBase::kCardColor),
            TextInk::kMinimumContrast)
            << key;
    }
}

}  // namespace
