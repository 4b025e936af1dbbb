#pragma once

#include <cstddef>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Value.h"
#include "engine/scene/Node.h"
#include "engine/ui/TableView.h"
#include "engine/ui/TableViewDataSource.h"
#include "engine/ui/TableViewDelegate.h"

namespace eng {
class EventListenerTouchOneByOne;
class Label;
class RoundedRect;
class Sprite;
namespace ui {
class Button;
}  // namespace ui
}  // namespace eng

class HomeGui;

/// What every store list of the home screen shares: rows of one fixed height
/// filled from the top, the first row at the bottom, and a blank filler on top
/// when the rows do not fill the area, so short lists sit on the bottom bar.
/// Subclasses own the rows and fill the cells.
///
/// On the home screen the list sits on a card (`frameOnCard`): no wider than
/// a portrait phone's screen whatever the window, so a row's name, picture,
/// price and lock stay together; under a title band with the store's name
/// and a close mark; as many whole rows high as fit, the rest a scroll away.
/// The card covers what lies behind it, and a touch beside it closes the store.
class StoreListBase : public eng::Node,
                      public eng::ui::TableViewDataSource,
                      public eng::ui::TableViewDelegate {
public:
    static constexpr float kRowHeight = 65.0f;

    static constexpr int kTagPrice = 1001;
    static constexpr int kTagLock = 1002;
    static constexpr int kTagPicture = 1003;
    static constexpr int kTagRing = 1004;
    static constexpr int kTagName = 1005;
    static constexpr int kTagDiamond = 1006;

    static constexpr const char* kRingImage = "button_circle.png";
    static constexpr const char* kNameFont = "Arial_Rounded_MT_Bold.fnt";

    /// The card: at most this wide (a portrait phone's screen) less its margins.
    static constexpr float kCardWidestScreen = 284.4f;
    static constexpr float kCardMargin = 8.0f;
    static constexpr float kTitleBandHeight = 36.0f;
    static constexpr float kCardPadding = 6.0f;
    static constexpr float kTitleScale = 0.6f;
    static constexpr eng::RGB8 kCardColor{248, 249, 251};
    static constexpr eng::RGB8 kMessageColor{186, 28, 44};
    static constexpr const char* kCloseImage = "store_close.png";
    /// How long a message keeps the title band.
    static constexpr float kMessageSeconds = 1.6f;

    /// `sender` is ignored.
    void reloadMenuData(eng::Ref* sender);
    /// Puts the list on a card inside the store's area (its content size),
    /// anchored to the area's bottom edge, and keeps it there through every
    /// rebuild. Until called the list fills the whole area.
    void frameOnCard();
    [[nodiscard]] bool isFramed() const { return m_card != nullptr; }
    /// The card in the store's own space; empty until framed.
    [[nodiscard]] eng::Rect getCardRect() const;
    /// The store's name, the card's title.
    [[nodiscard]] virtual const char* getTitle() const = 0;
    /// Row names and the title: the mode's GUI colour at a lightness that
    /// reads on the card.
    [[nodiscard]] eng::RGB8 textColor() const;
    /// Says why a touch did nothing: the title band shows `text` for
    /// `kMessageSeconds`, then the title again.
    void showMessage(const std::string& text);
    /// The message on show, "" when the title is.
    [[nodiscard]] const std::string& getMessage() const { return m_message; }
    /// Scrolls the list by `rows` rows, positive towards its top end.
    void scrollRows(float rows);
    /// Rebuilds the rows, reloads the list and shows its bottom end.
    void populateRowsData();

    [[nodiscard]] eng::Size2 tableCellSizeForIndex(eng::ui::TableView* table, std::size_t idx) override;
    /// A free cell refilled, or a new one built for the slot.
    [[nodiscard]] eng::ui::TableViewCell* tableCellAtIndex(eng::ui::TableView* table,
                                                           std::size_t idx) override;
    [[nodiscard]] std::size_t numberOfCellsInTableView(eng::ui::TableView* table) override;

    [[nodiscard]] eng::ui::TableView* getTableView() const { return m_list.get(); }
    [[nodiscard]] HomeGui* getHomeGui() const { return m_home; }
    [[nodiscard]] eng::Size2 getStoreSize() const { return m_size; }
    [[nodiscard]] float getRowHeight() const { return m_rowHeight; }
    /// The mode the home screen shows (true: Snakes).
    [[nodiscard]] bool isSnakeMode() const;
    [[nodiscard]] virtual std::size_t getRowCount() const = 0;
    /// The height of the blank cell above rows that do not fill the area; 0 when they do.
    [[nodiscard]] float getFillerHeight() const;
    /// The row index a cell index shows, or -1 for the filler and past the end.
    [[nodiscard]] long rowForCell(std::size_t idx) const;
    /// The rows as the user sees them, top to bottom: {text, locked, price, active},
    /// and the catalogue key where a row has one.
    [[nodiscard]] eng::ValueVector describeRows() const;

    StoreListBase();
    ~StoreListBase() override;

protected:
    bool initList(eng::Size2 size, HomeGui* home);
    virtual void rebuildRows() = 0;
    /// A cell with its children, built once and refilled by `fillCell` ever after.
    [[nodiscard]] virtual eng::ui::TableViewCell* buildCell(eng::Size2 cellSize) = 0;
    /// Shows the row of cell `idx` (or hides everything for the filler).
    virtual void fillCell(eng::ui::TableViewCell* cell, std::size_t idx) = 0;
    /// Row `row` for the state dump: {text, locked, price (null when none), active}.
    [[nodiscard]] virtual eng::ValueMap describeRow(std::size_t row) const = 0;

private:
    [[nodiscard]] std::size_t cellCount() const;
    void layoutCard();
    /// Closes the store unless it is sliding or a purchase holds it.
    void closeFromCard();
    void onArrowKeys(eng::Point2 direction);

    eng::RefPtr<eng::ui::TableView> m_list;
    eng::RefPtr<eng::RoundedRect> m_cardShadow;
    eng::RefPtr<eng::RoundedRect> m_card;
    eng::RefPtr<eng::Sprite> m_titleRule;
    eng::RefPtr<eng::Label> m_titleLabel;
    eng::RefPtr<eng::ui::Button> m_closeButton;
    std::string m_message;
    float m_arrowHeld = 0.0f;
    HomeGui* m_home = nullptr;  // not retained: the home screen holds the store
    eng::Size2 m_size;
    float m_rowHeight = kRowHeight;
};
