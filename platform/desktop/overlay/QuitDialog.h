#pragma once

#include <optional>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/input/TouchPhase.h"

namespace eng {
class Node;
class Renderer;
class Sprite;
}  // namespace eng

namespace desktop {

/// The host's "Quit the game?" dialog: a card over the dimmed frame with a
/// Cancel and a Quit button. It only shows and reads taps; what a choice does
/// is its owner's business. A tap chooses a button when it begins and ends on
/// it (the button looks pressed meanwhile, while the touch is over it), as
/// buttons do; every other touch is simply taken. Main thread only.
class QuitDialog {
public:
    enum class Button { None, Cancel, Quit };

    QuitDialog();
    ~QuitDialog();
    QuitDialog(const QuitDialog&) = delete;
    QuitDialog& operator=(const QuitDialog&) = delete;

    void open();
    void close();
    [[nodiscard]] bool isOpen() const { return m_open; }

    /// A phase of a touch that the dialog's owner gave it, in design units;
    /// the button that the touch's end chose, if any.
    Button touch(eng::TouchPhase phase, int id, eng::Point2 designPoint, eng::Size2 visible);

    /// Where the card and its buttons sit for the visible size `visible`.
    [[nodiscard]] static eng::Rect cardRect(eng::Size2 visible);
    [[nodiscard]] static eng::Rect buttonRect(Button button, eng::Size2 visible);
    [[nodiscard]] static Button buttonAt(eng::Point2 designPoint, eng::Size2 visible);

    /// Draws the dialog over the frame just drawn, if it is open.
    void draw(eng::Renderer& renderer);

private:
    void build();
    void layout(eng::Size2 visible);

    bool m_open = false;
    /// The touch that began on a button, and that button.
    std::optional<int> m_pressId;
    Button m_pressed = Button::None;
    /// Whether that touch is over its button now.
    bool m_pressedOver = false;

    eng::RefPtr<eng::Node> m_root;
    eng::RefPtr<eng::Node> m_veil;
    eng::RefPtr<eng::Sprite> m_card;
    eng::RefPtr<eng::Node> m_title;
    eng::RefPtr<eng::Node> m_body;
    eng::RefPtr<eng::Sprite> m_cancel;
    eng::RefPtr<eng::Sprite> m_quit;
};

}  // namespace desktop
