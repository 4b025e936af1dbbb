// Every picture the code and the catalogues ask for exists after the build, in
// the atlas (or as the plain file) that the asking code loads it from, at the
// size its layout relies on.

#include <gtest/gtest.h>
#include <json/json.h>

#include <cmath>
#include <filesystem>
#include <map>

#include "BuiltResources.h"

namespace assets_test {
namespace {

constexpr double kContentScale = 2.5;

struct Found {
    std::string atlas;  // empty: a plain file
    FrameRect rect;
};

class ArtNames : public ::testing::Test {
protected:
    void SetUp() override {
        for (const std::string& name : atlasNames()) {
            auto atlas = loadAtlas(name);
            ASSERT_TRUE(atlas) << name;
            for (const auto& [frame, rect] : atlas->frames) {
                m_frames[frame] = {name, rect};
            }
        }
    }

    const Found* frame(const std::string& name) const {
        auto it = m_frames.find(name);
        return it == m_frames.end() ? nullptr : &it->second;
    }

    static Json::Value catalogue(const std::string& file) {
        Json::Value root;
        Json::Reader reader;
        EXPECT_TRUE(reader.parse(readText(sourceDir() / "content" / file), root)) << file;
        return root;
    }

    static std::optional<eng::Image> plainImage(const std::string& name) {
        return eng::readPng((resourceDir() / name).string());
    }

    std::map<std::string, Found> m_frames;
};

TEST_F(ArtNames, EveryManifestNameIsAFrameOrAFile) {
    const auto names = manifestNames();
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        EXPECT_TRUE(frame(name) || std::filesystem::is_regular_file(resourceDir() / name))
            << name << " (assets/manifest) is neither a frame of a built atlas nor a built file";
    }
}

// Segments are children of the world's snake batch, which draws the page
// "tp_snakes.png": their frames must come from that atlas.
TEST_F(ArtNames, SnakeSkinFramesAreInTheSnakeAtlas) {
    const Json::Value skins = catalogue("snake_skins.json");
    ASSERT_TRUE(skins.isObject());
    for (const std::string& key : skins.getMemberNames()) {
        const Json::Value& skin = skins[key];
        std::vector<std::string> names;
        for (const Json::Value& entry : skin["pattern"]) {
            names.push_back(entry["image"].asString());
        }
        names.push_back(skin["head"]["image"].asString());
        names.push_back(skin["eyes"]["image"].asString());
        for (const std::string& name : names) {
            const Found* f = frame(name);
            ASSERT_NE(f, nullptr) << key << ": " << name;
            EXPECT_EQ(f->atlas, "tp_snakes.plist") << key << ": " << name;
        }
        // The eyes sit at the centre of the head and scale with it; only frames
        // of the same size keep them where they are drawn.
        const Found* head = frame(skin["head"]["image"].asString());
        const Found* eyes = frame(skin["eyes"]["image"].asString());
        ASSERT_TRUE(head && eyes) << key;
        EXPECT_EQ(head->rect.width, eyes->rect.width) << key;
        EXPECT_EQ(head->rect.height, eyes->rect.height) << key;
    }
}

TEST_F(ArtNames, CellSkinFramesAreInTheCellsAtlasAndTwoHundredPixelsAcross) {
    const Json::Value skins = catalogue("cell_skins.json");
    ASSERT_TRUE(skins.isObject());
    for (const std::string& key : skins.getMemberNames()) {
        const Json::Value& skin = skins[key];
        const Found* base = frame(skin["base"]["image"].asString());
        ASSERT_NE(base, nullptr) << key;
        EXPECT_EQ(base->atlas, "tp_cells.plist") << key;
        // A cell's scale is its radius / 100 x content scale: the base must be
        // 200 pixels across to be drawn with the cell's diameter.
        EXPECT_EQ(base->rect.width, 200) << key;
        EXPECT_EQ(base->rect.height, 200) << key;
        if (skin.isMember("core")) {
            const Found* core = frame(skin["core"]["image"].asString());
            ASSERT_NE(core, nullptr) << key;
            EXPECT_EQ(core->atlas, "tp_cells.plist") << key;
            EXPECT_LT(core->rect.width, base->rect.width) << key;
        }
    }
}

// Store pictures lie under the ring "button_circle.png": on the home screen the
// ring is anchored at the picture's corner, so a snake or world picture must be
// exactly the ring's size; a cell picture, drawn at 0.55 inside the ring scaled
// by 1.81 and moved by (-10.5, -10.5), must come out centred in it.
TEST_F(ArtNames, StorePicturesFitTheirRing) {
    auto ring = plainImage("button_circle.png");
    ASSERT_TRUE(ring);
    struct Case {
        const char* file;
        bool cells;
    };
    for (const Case& c : {Case{"snake_skins.json", false}, Case{"background_skins.json", false},
                          Case{"cell_skins.json", true}}) {
        const Json::Value records = catalogue(c.file);
        for (const std::string& key : records.getMemberNames()) {
            const std::string icon = records[key]["icon"].asString();
            const Found* f = frame(icon);
            ASSERT_NE(f, nullptr) << c.file << " " << key << ": " << icon;
            EXPECT_EQ(f->atlas, "tp_skin_icons.plist") << icon;
            if (!c.cells) {
                EXPECT_EQ(f->rect.width, ring->width) << icon;
                EXPECT_EQ(f->rect.height, ring->height) << icon;
            } else {
                const double pictureHalf = f->rect.width / kContentScale / 2;
                const double ringCentre = -10.5 + 1.81 * ring->width / kContentScale / 2;
                EXPECT_NEAR(pictureHalf, ringCentre, 1.0) << icon;
            }
        }
    }
    for (const char* swatch : {"shop_color.png", "shop_color_random.png"}) {
        const Found* f = frame(swatch);
        ASSERT_NE(f, nullptr) << swatch;
        EXPECT_EQ(f->rect.width, ring->width) << swatch;
    }
}

// A world's ground tile is drawn with repeat wrapping, which needs a texture of
// its own, not a frame of a shared page.
TEST_F(ArtNames, WorldTilesArePlainImages) {
    const Json::Value worlds = catalogue("background_skins.json");
    ASSERT_TRUE(worlds.isObject());
    for (const std::string& key : worlds.getMemberNames()) {
        const std::string tile = worlds[key]["tile"].asString();
        auto image = plainImage(tile);
        ASSERT_TRUE(image) << key << ": " << tile;
        EXPECT_GT(image->width, 1) << tile;
        // Every texel opaque: the floor must hide whatever lies behind the world.
        bool opaque = true;
        for (std::size_t i = 3; i < image->pixels.size(); i += 4) {
            opaque = opaque && image->pixels[i] == 255;
        }
        EXPECT_TRUE(opaque) << tile;
    }
}

// The settings panel scales the frame "pin.png" by H / 35 x content scale as the
// invisible backdrop that closes it: p pixels become p x H / 35 design units, so
// the backdrop covers a W x H screen when p >= 35 x max(W, H) / H. Checked for
// portrait screens and for a 16:9 landscape window.
TEST_F(ArtNames, SettingsBackdropFrameCoversTheScreen) {
    const Found* pin = frame("pin.png");
    ASSERT_NE(pin, nullptr);
    for (double aspect : {1.0, 16.0 / 9.0}) {
        EXPECT_GE(pin->rect.height, 35 * aspect) << "W / H = " << aspect;
        EXPECT_GE(pin->rect.width, 35 * aspect) << "W / H = " << aspect;
    }
}

// The veil and the stencil stretch one pixel; both need it opaque white.
TEST_F(ArtNames, OnePixelImagesAreOpaqueWhite) {
    for (const char* name : {"1px.png", "pixel.png"}) {
        auto image = plainImage(name);
        ASSERT_TRUE(image) << name;
        ASSERT_EQ(image->width, 1);
        ASSERT_EQ(image->height, 1);
        EXPECT_EQ(image->pixels, (std::vector<std::uint8_t>{255, 255, 255, 255})) << name;
    }
}

// The mode switch clips its sliding track to a plain rectangle, so whatever
// the track pictures hold at the rectangle's edges shows as square corners
// around the round switch; their pixels must all be clear.
TEST_F(ArtNames, ModeSwitchTrackPicturesAreClear) {
    for (const char* name : {"switch_on.png", "switch_off.png"}) {
        auto image = plainImage(name);
        ASSERT_TRUE(image) << name;
        std::size_t opaque = 0;
        for (std::size_t i = 3; i < image->pixels.size(); i += 4) opaque += image->pixels[i] != 0 ? 1 : 0;
        EXPECT_EQ(opaque, 0u) << name;
    }
}

}  // namespace
}  // namespace assets_test
