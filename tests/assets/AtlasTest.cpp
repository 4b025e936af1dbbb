// The built atlases: the property-list form texture packers write, page images
// that match their description, frames that never bleed into each other.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "BuiltResources.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/FileUtils.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

namespace assets_test {
namespace {

constexpr int kPad = 2;  // the packer's padding, filled by extruding each frame's edges

class AtlasTest : public ::testing::TestWithParam<std::string> {
protected:
    // What the frame loop would do at the end of a frame, and at the scene's end.
    void TearDown() override {
        eng::SpriteFrameCache::getInstance()->removeSpriteFrames();
        eng::AutoreleasePool::instance().drain();
    }
};

TEST_P(AtlasTest, DescribesItsPageInFormatTwo) {
    auto atlas = loadAtlas(GetParam());
    ASSERT_TRUE(atlas) << GetParam() << " is missing or not a property list";
    const std::string page = GetParam().substr(0, GetParam().size() - 6) + ".png";
    EXPECT_EQ(atlas->format, 2);
    EXPECT_EQ(atlas->textureFile, page);
    EXPECT_EQ(atlas->realTextureFile, page);
    EXPECT_FALSE(atlas->frames.empty());
    for (const auto& [frame, problem] : atlas->problems) {
        ADD_FAILURE() << GetParam() << ": " << frame << ": " << problem;
    }
    auto image = eng::readPng((resourceDir() / page).string());
    ASSERT_TRUE(image) << page;
    EXPECT_EQ(image->width, atlas->width);
    EXPECT_EQ(image->height, atlas->height);
}

TEST_P(AtlasTest, FramesLieInsideThePageWithPaddingBetweenThem) {
    auto atlas = loadAtlas(GetParam());
    ASSERT_TRUE(atlas);
    std::vector<std::pair<std::string, FrameRect>> frames(atlas->frames.begin(), atlas->frames.end());
    for (const auto& [name, r] : frames) {
        EXPECT_GT(r.width, 0) << name;
        EXPECT_GT(r.height, 0) << name;
        EXPECT_GE(r.x, kPad) << name;
        EXPECT_GE(r.y, kPad) << name;
        EXPECT_LE(r.x + r.width + kPad, atlas->width) << name;
        EXPECT_LE(r.y + r.height + kPad, atlas->height) << name;
    }
    // Each frame owns a ring of kPad texels around it; two rings never overlap.
    for (std::size_t i = 0; i < frames.size(); ++i) {
        for (std::size_t j = i + 1; j < frames.size(); ++j) {
            const FrameRect& a = frames[i].second;
            const FrameRect& b = frames[j].second;
            const bool apart = a.x + a.width + kPad <= b.x - kPad || b.x + b.width + kPad <= a.x - kPad ||
                               a.y + a.height + kPad <= b.y - kPad || b.y + b.height + kPad <= a.y - kPad;
            EXPECT_TRUE(apart) << frames[i].first << " and " << frames[j].first << " touch";
        }
    }
}

TEST_P(AtlasTest, PaddingRepeatsEachFramesEdge) {
    auto atlas = loadAtlas(GetParam());
    ASSERT_TRUE(atlas);
    auto page = eng::readPng((resourceDir() / atlas->textureFile).string());
    ASSERT_TRUE(page);
    auto texel = [&](int x, int y) {
        const std::uint8_t* p = &page->pixels[(static_cast<std::size_t>(y) * page->width + x) * 4];
        return std::array<std::uint8_t, 4>{p[0], p[1], p[2], p[3]};
    };
    for (const auto& [name, r] : atlas->frames) {
        int mismatches = 0;
        for (int d = 1; d <= kPad; ++d) {
            for (int x = r.x; x < r.x + r.width; ++x) {
                mismatches += texel(x, r.y - d) != texel(x, r.y);
                mismatches += texel(x, r.y + r.height - 1 + d) != texel(x, r.y + r.height - 1);
            }
            for (int y = r.y; y < r.y + r.height; ++y) {
                mismatches += texel(r.x - d, y) != texel(r.x, y);
                mismatches += texel(r.x + r.width - 1 + d, y) != texel(r.x + r.width - 1, y);
            }
            mismatches += texel(r.x - d, r.y - d) != texel(r.x, r.y);
            mismatches += texel(r.x + r.width - 1 + d, r.y + r.height - 1 + d) !=
                          texel(r.x + r.width - 1, r.y + r.height - 1);
        }
        EXPECT_EQ(mismatches, 0) << name << " in " << GetParam();
    }
}

TEST_P(AtlasTest, EngineFrameCacheFindsEveryFrameWithItsRectangle) {
    eng::FileUtils::getInstance()->addSearchPath(resourceDir().string(), true);
    auto* cache = eng::SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile(GetParam()));
    auto atlas = loadAtlas(GetParam());
    ASSERT_TRUE(atlas);
    for (const auto& [name, r] : atlas->frames) {
        eng::SpriteFrame* frame = cache->getSpriteFrameByName(name);
        ASSERT_NE(frame, nullptr) << name;
        const eng::Rect& px = frame->getRectInPixels();
        EXPECT_FLOAT_EQ(px.origin.x, static_cast<float>(r.x)) << name;
        EXPECT_FLOAT_EQ(px.origin.y, static_cast<float>(r.y)) << name;
        EXPECT_FLOAT_EQ(px.size.width, static_cast<float>(r.width)) << name;
        EXPECT_FLOAT_EQ(px.size.height, static_cast<float>(r.height)) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(BuiltAtlases, AtlasTest, ::testing::ValuesIn(atlasNames()),
                         [](const auto& p) { return p.param.substr(0, p.param.size() - 6); });

// The frame cache keeps one frame per name and does not reload an atlas it has
// seen: a name in two atlases would leave sprites of a batch pointing at the
// other atlas's page after a mode switch.
TEST(Atlases, NoFrameNameIsInTwoAtlases) {
    std::map<std::string, std::string> owner;
    for (const std::string& name : atlasNames()) {
        auto atlas = loadAtlas(name);
        ASSERT_TRUE(atlas) << name;
        for (const auto& [frame, rect] : atlas->frames) {
            auto [it, fresh] = owner.emplace(frame, name);
            EXPECT_TRUE(fresh) << frame << " is in " << it->second << " and " << name;
        }
    }
}

}  // namespace
}  // namespace assets_test
