/*
 * Checks that typed text goes to the one delegate holding the focus, and how that focus is handed
 * over, released or dropped. The focus object is a single shared instance, so the fixture clears
 * it before and after each test to keep one test's holder out of the next.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/input/KeyboardFocus.h"
#include "engine/input/KeyboardFocusDelegate.h"

namespace {

class Field : public eng::KeyboardFocusDelegate {
public:
    void insertText(const std::string& utf8) override { text += utf8; }
    void deleteBackward() override {
        // Calling pop_back on an empty string is undefined, so deleting with nothing typed is
        // ignored.
        if (!text.empty()) text.pop_back();
    }
    void didDetach() override { ++detaches; }

    std::string text;
    int detaches = 0;
};

class KeyboardFocusTest : public ::testing::Test {
protected:
    void SetUp() override { focus().forget(focus().current()); }
    void TearDown() override { focus().forget(focus().current()); }
    static eng::KeyboardFocus& focus() { return eng::KeyboardFocus::getInstance(); }
};

TEST_F(KeyboardFocusTest, TypingGoesToTheFieldThatHasTheFocus) {
    Field first;
    Field second;
    focus().insertText("lost");  // nobody has the focus
    focus().attach(&first);
    EXPECT_TRUE(focus().isTextInputActive());
    focus().insertText("ab");
    focus().deleteBackward();
    // Attaching another delegate takes the focus from the first, which is told so once.
    focus().attach(&second);
    focus().insertText("\xC3\xA9");
    EXPECT_EQ(first.text, "a");
    EXPECT_EQ(first.detaches, 1);
    EXPECT_EQ(second.text, "\xC3\xA9");
    EXPECT_EQ(second.detaches, 0);
}

TEST_F(KeyboardFocusTest, ReturnReleasesTheFocus) {
    Field field;
    focus().attach(&field);
    focus().attach(&field);  // attaching the holder again changes nothing
    focus().pressReturn();
    // One detach in all: attaching the holder again was not a handover.
    EXPECT_EQ(field.detaches, 1);
    EXPECT_FALSE(focus().isTextInputActive());
    EXPECT_EQ(focus().current(), nullptr);
    focus().insertText("x");
    EXPECT_EQ(field.text, "");
}

TEST_F(KeyboardFocusTest, ForgettingOnlyDropsTheGivenHolder) {
    Field holder;
    Field other;
    focus().attach(&holder);
    focus().forget(&other);
    EXPECT_EQ(focus().current(), &holder);
    focus().forget(&holder);
    EXPECT_EQ(focus().current(), nullptr);
    // Unlike pressReturn(), forget() drops the holder without calling didDetach().
    EXPECT_EQ(holder.detaches, 0);
}

}  // namespace
