/*
 * Renders a scene of widgets offscreen and checks sample points and areas of the pixels read back.
 * SetUp must succeed in order: environment, base fixture, search path, director sizes, then the
 * renderer; a skip leaves the renderer null, which TearDown uses as its sign that there is nothing
 * to undo. The test builds the widgets, drawFrame returns the frame as bytes, and pixelAt and
 * countDrawn look these up by design coordinates. Anything that differs from kClear counts as
 * drawn, so clipping is proved by areas that still hold the clear colour.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/core/FileUtils.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ControlSwitch.h"
#include "engine/ui/Layout.h"
#include "engine/ui/TableView.h"
#include "engine/ui/TableViewDataSource.h"
#include "engine/ui/TextField.h"
#include "support/ScopedEnvironment.h"

namespace eng::ui::test {
namespace {

constexpr int kFrameWidth = 540;
constexpr int kFrameHeight = 960;
// A widget pixel of exactly this colour would count as not drawn, so test art must differ from it
// where it is sampled.
const RGBA8 kClear{20, 24, 32, 255};

class NameRows : public TableViewDataSource {
public:
    std::size_t numberOfCellsInTableView(TableView*) override { return 8; }
    Size2 tableCellSizeForIndex(TableView*, std::size_t) override { return {200.0f, 30.0f}; }
    TableViewCell* tableCellAtIndex(TableView* table, std::size_t idx) override {
        TableViewCell* cell = table->dequeueCell();
        if (!cell) {
            cell = TableViewCell::create();
            // The label is built once per cell with no text; the name is set further down, for new
            // and reused cells alike.
            Label* label = Label::createWithBMFont("Arial_Rounded_MT_Bold.fnt", "");
            label->setAnchorPoint({0.0f, 0.5f});
            // Anchored at its left middle and placed at y 15, the label is centred in the 30 unit
            // row.
            label->setPosition(10.0f, 15.0f);
            label->setScale(0.5f);
            label->setTag(1);
            cell->addChild(label);
        }
        // A reused cell still carries the name of its former row, so the text is set on each
        // request. The tag finds the label without keeping a pointer to it.
        static_cast<Label*>(cell->getChildByTag(1))->setString("Row " + std::to_string(idx));
        return cell;
    }
};

/// Draws one of each widget from the game's built art through the offscreen
/// renderer, at the game's content scale.
class WidgetsDrawingTest : public UiTest {
protected:
    void SetUp() override {
#ifdef __SANITIZE_ADDRESS__
        // The GL and video drivers keep allocations past exit that LeakSanitizer
        // reports, with no frame of ours in them; the widget logic is covered elsewhere.
        GTEST_SKIP() << "drawing through the SDL drivers is not checked under the leak sanitizer";
#endif
        // One file stands for the whole set of built art; without it the test is skipped, not
        // failed.
        if (!std::filesystem::exists(std::string(ARENA_RESOURCE_DIR) + "/switch_mask.png")) {
            GTEST_SKIP() << "built art not found in " << ARENA_RESOURCE_DIR;
        }
        // A driver already chosen in the environment is respected. The override sits in a member
        // so that it lasts beyond SetUp.
        if (!std::getenv("SDL_VIDEODRIVER")) m_videoDriver.emplace("SDL_VIDEODRIVER", "offscreen");
        UiTest::SetUp();
        // The search paths belong to a singleton shared with other tests, so the old list is kept
        // for TearDown to put back.
        m_savedPaths = FileUtils::getInstance()->getSearchPaths();
        FileUtils::getInstance()->addSearchPath(ARENA_RESOURCE_DIR, true);
        Director* director = Director::getInstance();
        director->setFrameSize({static_cast<float>(kFrameWidth), static_cast<float>(kFrameHeight)});
        // 540 / 320 and 960 / 568.9 are both about 1.6875, so a design unit covers nearly the same
        // number of pixels in both directions.
        director->setDesignResolutionSize(320.0f, 568.9f);
        director->setContentScaleFactor(2.5f);
        m_renderer = SdlRenderer::createHeadless(kFrameWidth, kFrameHeight);
        ASSERT_NE(m_renderer, nullptr);
    }
    void TearDown() override {
        // TearDown also runs after a skip in SetUp. Then the base SetUp was never called, so the
        // base TearDown must not be called either.
        if (!m_renderer) return;
        UiTest::TearDown();
        m_renderer.reset();
        // Both caches are singletons that outlive the fixture; emptying them keeps textures from
        // this run out of later tests.
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        TextureCache::getInstance()->removeAllTextures();
        FileUtils::getInstance()->setSearchPaths(m_savedPaths);
    }

    std::vector<std::uint8_t> drawFrame() {
        m_renderer->beginFrame(kClear);
        Director::getInstance()->drawScene(*m_renderer);
        // The pixels are copied out while the frame is still open, before endFrame closes it.
        std::vector<std::uint8_t> pixels = m_renderer->readPixels();
        m_renderer->endFrame();
        return pixels;
    }

    static RGBA8 pixelAt(const std::vector<std::uint8_t>& pixels, Point2 design) {
        const Point2 p = Director::getInstance()->convertDesignToFrame(design);
        // Four bytes per pixel, rows stored one after another. Frame pixel (405, 217) gives (217 *
        // 540 + 405) * 4 = 470340. Nothing checks the index, so the design point must lie inside
        // the frame.
        const std::size_t i =
            (static_cast<std::size_t>(p.y) * kFrameWidth + static_cast<std::size_t>(p.x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    }

    /// Pixels inside `design` that differ from the clear colour.
    static int countDrawn(const std::vector<std::uint8_t>& pixels, const Rect& design) {
        int drawn = 0;
        // Half a design unit is about 0.84 pixels, so no pixel inside is stepped over but some are
        // counted twice. The result is therefore good for telling zero from more than zero, not as
        // an exact area.
        for (float y = design.minY(); y <= design.maxY(); y += 0.5f) {
            for (float x = design.minX(); x <= design.maxX(); x += 0.5f) {
                if (pixelAt(pixels, {x, y}) != kClear) ++drawn;
            }
        }
        return drawn;
    }

    std::unique_ptr<SdlRenderer> m_renderer;
    std::vector<std::string> m_savedPaths;
    std::optional<testsupport::ScopedEnvironment> m_videoDriver;
    // The table in the scene points at this object; as a member it still exists while TearDown
    // runs.
    NameRows m_rows;
};

TEST_F(WidgetsDrawingTest, DrawsEveryWidgetAndClipsTheSwitchTrack) {
    Layout* card = Layout::create();
    card->setBackGroundImage("options_canvas.png");
    card->setContentSize(card->getBackGroundImageTextureSize());
    card->setPosition(10.0f, 280.0f);
    card->setColor({90, 160, 230});
    card->setTouchEnabled(true);
    scene()->addChild(card);

    Button* play = Button::create("home_button_play.png");
    play->setPosition(240.0f, 440.0f);
    play->setColor({255, 200, 60});
    scene()->addChild(play);

    Button* counter = Button::create("button_diamond_base.png");
    counter->setPosition(240.0f, 360.0f);
    counter->setTitleText("1234");
    counter->setTitleColor({40, 40, 200});
    counter->setTitleFontSize(counter->getContentSize().height * 0.5f);
    scene()->addChild(counter);

    // Two fields cover both looks: this one is left empty and shows its placeholder, the next one
    // receives typed text.
    TextField* field = TextField::create("Type in your nick", "Arial-Rounded", 14.0f);
    field->setPlaceHolderColor(RGBA8{255, 255, 255, 255});
    field->setTextColor(RGBA8{255, 255, 255, 255});
    field->setTextHorizontalAlignment(TextHAlignment::Center);
    field->setTextVerticalAlignment(TextVAlignment::Center);
    field->setPosition(160.0f, 260.0f);
    scene()->addChild(field);
    TextField* typed = TextField::create("", "Arial-Rounded", 14.0f);
    typed->setPosition(160.0f, 235.0f);
    scene()->addChild(typed);
    // The field must take the keyboard focus before text is inserted, since the text goes to the
    // focus and names no field.
    typed->attachWithIME();
    KeyboardFocus::getInstance().insertText("Ziggy");

    auto caption = [](const char* text) {
        Label* label = Label::createWithBMFont("Arial_Rounded_MT_Bold.fnt", text);
        label->setScale(0.45f);
        label->setColor({40, 40, 40});
        return label;
    };
    ControlSwitch* control = ControlSwitch::create(
        Sprite::create("switch_mask.png"), Sprite::create("switch_on.png"), Sprite::create("switch_off.png"),
        Sprite::create("switch_button_bg.png"), caption("Snakes"), caption("Cells"));
    // The control is used right below, so a null here has to end the test.
    ASSERT_NE(control, nullptr);
    control->setPosition(160.0f, 540.0f);
    scene()->addChild(control);

    TableView* table = TableView::create(&m_rows, {200.0f, 100.0f});
    table->setVerticalFillOrder(TableView::VerticalFillOrder::TopDown);
    table->setPosition(60.0f, 40.0f);
    scene()->addChild(table);
    table->reloadData();
    // The content is 8 * 30 = 240 units high. With this offset and the table at y 40, row 7 spans
    // 20 to 50 and row 6 spans 50 to 80.
    table->setContentOffset({0.0f, -20.0f});

    const std::vector<std::uint8_t> pixels = drawFrame();
    // The lookups below index the vector unchecked, so a wrong size must stop the test here.
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(kFrameWidth * kFrameHeight * 4));
    // The picture is written before the colour checks, so it is there to look at even when they
    // fail.
    if (const char* shot = std::getenv("ARENA_UI_SHOT")) {
        ASSERT_TRUE(writePng(shot, kFrameWidth, kFrameHeight, pixels.data()));
    }

    // The switch is a direct child of the scene, so its box can be used as design coordinates.
    const Rect track = control->getBoundingBox();
    EXPECT_NE(pixelAt(pixels, {track.minX() + control->getThumbPositionX(), track.midY()}),
              kClear);  // the thumb
    EXPECT_NE(pixelAt(pixels, {play->getPositionX(), play->getPositionY()}), kClear);
    // Right of the mask, where the off side would still be drawn without the clip.
    EXPECT_EQ(
        countDrawn(pixels, Rect(track.maxX() + 1.0f, track.minY() + 2.0f, 20.0f, track.size.height - 4.0f)),
        0);
    // Row 7 is scrolled half below the list's bottom edge (y 40): cut away there...
    EXPECT_EQ(countDrawn(pixels, Rect(60.0f, 22.0f, 200.0f, 16.0f)), 0);
    // ...while row 6 above it shows its name.
    EXPECT_GT(countDrawn(pixels, Rect(60.0f, 58.0f, 200.0f, 14.0f)), 0);
}

}  // namespace
}  // namespace eng::ui::test
