/*
 * Drives a text field through touches, the shared keyboard focus and direct calls, and checks its
 * text, its attachment and the order of its events. Typing goes through the focus singleton, which
 * passes it to the attached field, so a test must attach a field before it inserts or deletes
 * text. Detaching after a touch elsewhere waits for a step after the release, which is why several
 * tests call step() before they look. The later tests cover what is drawn: placeholder, alignment,
 * clipping to a maximum width and the caret.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/core/FileUtils.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/scene/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextField.h"

namespace eng::ui::test {
namespace {

using Events = std::vector<TextFieldEventType>;
using FE = TextFieldEventType;

constexpr Point2 kFieldCentre{160.0f, 240.0f};
// Well outside the field, which is 120 x 20 around kFieldCentre.
constexpr Point2 kElsewhere{40.0f, 60.0f};

class TextFieldTest : public UiTest {
protected:
    TextField* makeField(Node* parent = nullptr) {
        TextField* field = TextField::create("Type in your nick", "Arial-Rounded", 14.0f);
        field->setPosition(kFieldCentre);
        // Fonts may be missing where the test runs; give the field a size of its own.
        field->setContentSize({120.0f, 20.0f});
        // Every field made here reports to the same `events` list. A test that needs a field to
        // stay out of that list creates it directly.
        field->addEventListener([this](Ref*, TextFieldEventType type) { events.push_back(type); });
        (parent ? parent : scene())->addChild(field);
        return field;
    }

    static KeyboardFocus& focus() { return KeyboardFocus::getInstance(); }

    Events events;
};

TEST_F(TextFieldTest, TouchAttachesAndReturnDetaches) {
    TextField* field = makeField();
    tap(kFieldCentre);
    // The field's own state, the focus's current field and the text input must agree; the keyboard
    // is up only while a field holds the focus.
    EXPECT_TRUE(field->isAttached());
    EXPECT_EQ(focus().current(), field);
    EXPECT_TRUE(focus().isTextInputActive());
    EXPECT_EQ(events, (Events{FE::ATTACH_WITH_IME}));

    focus().pressReturn();
    EXPECT_FALSE(field->isAttached());
    EXPECT_FALSE(focus().isTextInputActive());
    EXPECT_EQ(events, (Events{FE::ATTACH_WITH_IME, FE::DETACH_WITH_IME}));
}

TEST_F(TextFieldTest, TouchOnTheAttachedFieldKeepsItAttached) {
    TextField* field = makeField();
    tap(kFieldCentre);
    tap(kFieldCentre);
    // A detach would come in a step after the release, so checking at once could miss it.
    step(2);
    EXPECT_TRUE(field->isAttached());
    EXPECT_EQ(events, (Events{FE::ATTACH_WITH_IME}));
}

struct ElsewhereCase {
    // Used in failure output and as the suffix of the test's name, so it must be unique and made
    // of letters, digits or underscores.
    std::string name;
    bool onSwallowingButton;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ElsewhereCase& c, std::ostream* os) { *os << c.name; }

class TextFieldElsewhereTest : public TextFieldTest, public ::testing::WithParamInterface<ElsewhereCase> {};

TEST_P(TextFieldElsewhereTest, TouchElsewhereDetachesAfterItIsReleased) {
    addFrame("test_field_button.png", 40, 40);
    TextField* field = makeField();
    // Whether the field was still attached at each event the button received. A button that reads
    // the field when pressed or released relies on this being true.
    std::vector<bool> attachedWhenButtonHeard;
    if (GetParam().onSwallowingButton) {
        // Added after the field, so it is in front and takes the touch first.
        Button* button = Button::create("test_field_button.png", "", "", TextureResType::Plist);
        button->setPosition(kElsewhere);
        button->addTouchEventListener(
            [&](Ref*, TouchEventType) { attachedWhenButtonHeard.push_back(field->isAttached()); });
        scene()->addChild(button);
    }
    tap(kFieldCentre);
    ASSERT_TRUE(field->isAttached());

    down(kElsewhere);
    // Time passing with the finger down must not detach the field; the release is what counts.
    step();
    EXPECT_TRUE(field->isAttached());  // still down
    up(kElsewhere);
    EXPECT_TRUE(field->isAttached());  // the release itself still sees the keyboard
    step();
    EXPECT_FALSE(field->isAttached());
    EXPECT_FALSE(focus().isTextInputActive());
    EXPECT_EQ(events, (Events{FE::ATTACH_WITH_IME, FE::DETACH_WITH_IME}));
    if (GetParam().onSwallowingButton) {
        // One entry for the press and one for the release: the field sees the touch although the
        // button swallows it, but gives the keyboard up only afterwards.
        EXPECT_EQ(attachedWhenButtonHeard, (std::vector<bool>{true, true}));
    }
}

// The lambda names the instances after their cases, such as
// Touches/TextFieldElsewhereTest.TouchElsewhereDetachesAfterItIsReleased/OnNothing, instead of a
// bare index.
INSTANTIATE_TEST_SUITE_P(Touches, TextFieldElsewhereTest,
                         ::testing::Values(ElsewhereCase{"OnNothing", false},
                                           ElsewhereCase{"OnSwallowingButton", true}),
                         [](const ::testing::TestParamInfo<ElsewhereCase>& p) { return p.param.name; });

TEST_F(TextFieldTest, TypingInsertsAndDeletesWholeCharacters) {
    TextField* field = makeField();
    field->attachWithIME();
    focus().insertText("Zo");
    focus().insertText("\xC3\xA9");  // é, two bytes
    EXPECT_EQ(field->getString(), "Zo\xC3\xA9");
    // Counts characters, not bytes: the string has four bytes but three characters. The first
    // delete must take both bytes of the last one, or broken UTF-8 would remain.
    EXPECT_EQ(field->getStringLength(), 3);
    focus().deleteBackward();
    EXPECT_EQ(field->getString(), "Zo");
    focus().deleteBackward();
    focus().deleteBackward();
    focus().deleteBackward();  // nothing left: no event
    EXPECT_EQ(field->getString(), "");
    // Two inserts, whatever their length, and three deletes for the three characters.
    EXPECT_EQ(events, (Events{FE::ATTACH_WITH_IME, FE::INSERT_TEXT, FE::INSERT_TEXT, FE::DELETE_BACKWARD,
                              FE::DELETE_BACKWARD, FE::DELETE_BACKWARD}));
}

TEST_F(TextFieldTest, LineBreakInTypedTextActsAsReturn) {
    TextField* field = makeField();
    field->attachWithIME();
    // The part before the break is inserted first, then the field detaches; what follows the break
    // is dropped.
    focus().insertText("Ann\nignored");
    EXPECT_EQ(field->getString(), "Ann");
    EXPECT_FALSE(field->isAttached());
    EXPECT_EQ(events, (Events{FE::ATTACH_WITH_IME, FE::INSERT_TEXT, FE::DETACH_WITH_IME}));
}

// `before` is set from code and `typed` comes through the keyboard. The limit counts characters,
// so with a maximum of 2 the third case keeps two of three characters, four bytes in all. With the
// limit disabled `max` has no effect.
struct MaxLengthCase {
    bool enabled;
    int max;
    std::string before;
    std::string typed;
    std::string after;
};

TEST_F(TextFieldTest, MaximumLengthCutsTypedText) {
    const MaxLengthCase cases[] = {
        {true, 5, "abc", "defg", "abcde"},
        {true, 3, "abc", "d", "abc"},
        {true, 2, "", "\xC3\xA9\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9"},
        {false, 2, "abc", "def", "abcdef"},
    };
    for (const MaxLengthCase& c : cases) {
        TextField* field = makeField();
        field->setMaxLengthEnabled(c.enabled);
        field->setMaxLength(c.max);
        field->setString(c.before);
        field->attachWithIME();
        // Text that does not fit is cut, not refused as a whole: "abc" with a maximum of 5 takes
        // "de" out of "defg".
        focus().insertText(c.typed);
        EXPECT_EQ(field->getString(), c.after) << c.before << " + " << c.typed;
        field->detachWithIME();
        // Takes the field away, so the next case starts with one field at this spot.
        field->removeFromParent();
    }
}

TEST_F(TextFieldTest, PlaceholderShowsOnlyWhileEmpty) {
    // Created directly, since makeField() gives the field a fixed size and this test needs the
    // size that follows from the text.
    TextField* field = TextField::create("Type in your nick", "Arial-Rounded", 14.0f);
    scene()->addChild(field);
    EXPECT_EQ(field->stateText(), std::optional<std::string>(""));
    const Size2 emptySize = field->getContentSize();
    field->setString("Al");
    EXPECT_EQ(field->stateText(), std::optional<std::string>("Al"));
    // The field stays at least as large as its placeholder, so it can be tapped where it was.
    EXPECT_GE(field->getContentSize().width, emptySize.width);
    EXPECT_GE(field->getContentSize().height, 14.0f);
    // Exactly one label may be visible, and it must carry the typed text; otherwise the
    // placeholder would show through it.
    int labelsShown = 0;
    for (Node* child : field->getChildren()) {
        if (auto* label = dynamic_cast<Label*>(child); label && label->isVisible()) {
            ++labelsShown;
            EXPECT_EQ(label->getString(), "Al");
        }
    }
    EXPECT_EQ(labelsShown, 1);
}

struct AlignmentCase {
    TextHAlignment h;
    TextVAlignment v;
    // Expected values for the labels in a 120 x 20 field with y going up. Left and top give anchor
    // (0, 1) at (0, 20), which pins the text's top left corner to the field's.
    Point2 anchor;
    Point2 position;
};

TEST_F(TextFieldTest, AlignmentPlacesTheTextWithinTheField) {
    const AlignmentCase cases[] = {
        {TextHAlignment::Center, TextVAlignment::Center, {0.5f, 0.5f}, {60.0f, 10.0f}},
        {TextHAlignment::Left, TextVAlignment::Top, {0.0f, 1.0f}, {0.0f, 20.0f}},
        {TextHAlignment::Right, TextVAlignment::Bottom, {1.0f, 0.0f}, {120.0f, 0.0f}},
    };
    TextField* field = makeField();  // 120 x 20
    field->setString("Al");
    for (const AlignmentCase& c : cases) {
        field->setTextHorizontalAlignment(c.h);
        field->setTextVerticalAlignment(c.v);
        // Goes through the placeholder's label as well as the text's, so both must follow the
        // alignment and the text does not jump when typing starts.
        for (Node* child : field->getChildren()) {
            ASSERT_NE(dynamic_cast<Label*>(child), nullptr);
            EXPECT_EQ(child->getAnchorPoint(), c.anchor);
            EXPECT_EQ(child->getPosition(), c.position);
        }
    }
}

TEST_F(TextFieldTest, AttachingAnotherFieldDetachesTheFirst) {
    TextField* first = makeField();
    // Not made by makeField(), so its events are not recorded and the list below holds those of
    // the first field alone.
    TextField* second = TextField::create();
    scene()->addChild(second);
    first->attachWithIME();
    second->attachWithIME();
    EXPECT_FALSE(first->isAttached());
    EXPECT_TRUE(second->isAttached());
    EXPECT_EQ(focus().current(), second);
    EXPECT_EQ(events, (Events{FE::ATTACH_WITH_IME, FE::DETACH_WITH_IME}));
}

TEST_F(TextFieldTest, FieldLeavingTheSceneGivesTheKeyboardUp) {
    TextField* field = makeField();
    field->attachWithIME();
    // Leaving the scene clears the focus without a detach event, as the final check shows.
    field->removeFromParent();
    EXPECT_EQ(focus().current(), nullptr);
    // Draining destroys the field, so a pointer to it still held by the focus or the touch
    // handling would dangle in the calls below.
    AutoreleasePool::instance().drain();  // the field is gone
    focus().insertText("x");              // must not reach it
    tap(kElsewhere);
    step();
    EXPECT_EQ(events, (Events{FE::ATTACH_WITH_IME}));
}

TEST_F(TextFieldTest, DisabledFieldIgnoresTouches) {
    TextField* field = makeField();
    field->setTouchEnabled(false);
    tap(kFieldCentre);
    EXPECT_FALSE(field->isAttached());
    // Turned back on, so that the second tap is refused because of setEnabled() alone.
    field->setTouchEnabled(true);
    field->setEnabled(false);
    tap(kFieldCentre);
    EXPECT_FALSE(field->isAttached());
    EXPECT_TRUE(events.empty());
}

/// The built resources on the search path while it lives.
class BuiltResourcesOnPath {
public:
    // Copies the search paths before the body adds one, so the saved list is the state to go back
    // to.
    BuiltResourcesOnPath() : m_saved(FileUtils::getInstance()->getSearchPaths()) {
        FileUtils::getInstance()->addSearchPath(ARENA_RESOURCE_DIR, true);
    }
    // Puts the whole list back, even when a failed assertion or a skip leaves the test early.
    ~BuiltResourcesOnPath() { FileUtils::getInstance()->setSearchPaths(m_saved); }
    // Not copyable, because a copy would restore the paths when it ends, while the original still
    // needs them.
    BuiltResourcesOnPath(const BuiltResourcesOnPath&) = delete;
    BuiltResourcesOnPath& operator=(const BuiltResourcesOnPath&) = delete;

private:
    std::vector<std::string> m_saved;
};

TEST_F(TextFieldTest, AMaximumWidthClipsLongTextShowingItsEndWhileTyping) {
    // Needs a name: an unnamed temporary would take the path away again before the field is
    // created.
    const BuiltResourcesOnPath resources;
    TextField* field = TextField::create("nick", "Arial-Rounded", 14.0f);
    field->setTextHorizontalAlignment(TextHAlignment::Center);
    field->setPosition(kFieldCentre);
    scene()->addChild(field);
    field->setString("Al");
    const float shortWidth = field->getContentSize().width;
    // A width of zero means the text could not be measured, and the rest of the test depends on
    // real widths.
    if (shortWidth <= 0.0f) GTEST_SKIP() << "the font Arial-Rounded is not installed";
    const float maxWidth = 4.0f * shortWidth;
    field->setMaxWidth(maxWidth);

    // Draws just the field with an identity transform and returns the clip in force at each draw
    // call, empty where nothing was clipped.
    const auto clipsOfADraw = [field] {
        RecordingRenderer renderer{{320.0f, 480.0f}};
        renderer.beginFrame({0, 0, 0, 255});
        field->visit(renderer, AffineTransform{});
        std::vector<std::optional<Rect>> clips;
        for (const auto& call : renderer.getCalls()) clips.push_back(call.clip);
        return clips;
    };
    const Label* text = nullptr;
    for (Node* child : field->getChildren()) {
        auto* label = dynamic_cast<Label*>(child);
        // Found by its string while that is still "Al", which tells it from the "nick"
        // placeholder. The pointer is kept, as later setString() calls change this same label.
        if (label && label->getString() == field->getString()) text = label;
    }
    ASSERT_NE(text, nullptr);

    // Short text: the field follows it as before, nothing is clipped.
    EXPECT_FLOAT_EQ(field->getContentSize().width, shortWidth);
    EXPECT_FALSE(field->isClippingText());
    for (const auto& clip : clipsOfADraw()) EXPECT_FALSE(clip.has_value());

    // Sixty wide letters exceed four times the width of "Al", so the field stops at maxWidth while
    // the label inside it is wider.
    field->setString(std::string(60, 'W'));
    EXPECT_FLOAT_EQ(field->getContentSize().width, maxWidth);
    EXPECT_TRUE(field->isClippingText());
    EXPECT_GT(text->getContentSize().width, maxWidth);
    // At rest the start shows; while typing the end shows, the caret inside the field.
    EXPECT_EQ(text->getAnchorPoint().x, 0.0f);
    EXPECT_EQ(text->getPositionX(), 0.0f);
    field->attachWithIME();
    EXPECT_EQ(text->getAnchorPoint().x, 1.0f);
    // The text's right edge stops less than 3 units short of the field's, which leaves the caret
    // room inside the clip.
    EXPECT_GT(text->getPositionX(), maxWidth - 3.0f);
    EXPECT_LT(text->getPositionX(), maxWidth);
    const Rect box = field->getBoundingBox();
    const std::vector<std::optional<Rect>> clips = clipsOfADraw();
    ASSERT_FALSE(clips.empty());
    for (const auto& clip : clips) {
        ASSERT_TRUE(clip.has_value());
        // The clip can be compared with the bounding box directly, since the draw used no
        // transform of its own.
        EXPECT_NEAR(clip->minX(), box.minX(), 0.01f);
        EXPECT_NEAR(clip->maxX(), box.maxX(), 0.01f);
        EXPECT_NEAR(clip->size.height, box.size.height, 0.01f);
    }
    field->detachWithIME();
    EXPECT_EQ(text->getAnchorPoint().x, 0.0f);

    // Without a maximum the field grows with its text, as before.
    field->setMaxWidth(0.0f);
    EXPECT_FLOAT_EQ(field->getContentSize().width, text->getContentSize().width);
    EXPECT_FALSE(field->isClippingText());
}

TEST_F(TextFieldTest, CaretBlinksWhileAttached) {
    TextField* field = makeField();
    EXPECT_FALSE(field->isCaretShown());
    field->attachWithIME();
    EXPECT_TRUE(field->isCaretShown());
    // Hidden after 31 steps and shown again after 61 in all, so the caret changes once within each
    // stretch.
    step(31);
    EXPECT_FALSE(field->isCaretShown());
    step(30);
    EXPECT_TRUE(field->isCaretShown());
    field->detachWithIME();
    // Checked with no step in between: detaching hides the caret at once, even in the shown half
    // of a blink.
    EXPECT_FALSE(field->isCaretShown());
}

}  // namespace
}  // namespace eng::ui::test
