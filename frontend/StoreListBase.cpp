/*
 * Runs a list of store rows, drawn on a card once frameOnCard is called. initList makes the table
 * with this object as data source and delegate; populateRowsData then rebuilds the rows, refits
 * the card and reloads, in that order, since each step reads what the one before it set. The
 * table's cell indices run opposite to the row indices, and rowForCell turns one into the other.
 * m_size is the list's own area and shrinks to the card, while the content size stays the whole
 * area. While the list's touches are off, neither arrows nor the card's closing work.
 */
#include "frontend/StoreListBase.h"

#include <algorithm>
#include <cmath>

#include "catalogue/GameData.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/core/NotificationCenter.h"
#include "engine/input/Event.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerPlayerControl.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/RoundedRect.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/TableViewCell.h"
#include "frontend/HomeGui.h"
#include "frontend/TextInk.h"

namespace {

constexpr float kCardRadius = 14.0f;
constexpr float kCardRimWidth = 1.5f;
constexpr float kShadowDrop = 2.5f;
constexpr eng::RGBA8 kShadowColor{20, 28, 40, 60};
constexpr eng::RGB8 kRuleColor{214, 219, 226};
// A held arrow key moves on by a row this often after the first.
constexpr float kArrowRepeatSeconds = 0.18f;
// How far a stick must lean before it counts as an arrow.
constexpr float kArrowThreshold = 0.5f;
constexpr const char* kArrowRepeatKey = "storeArrowRepeat";
constexpr int kMessageActionTag = 0x5701;

eng::RGBA8 opaque(eng::RGB8 color) { return {color.r, color.g, color.b, 255}; }

}  // namespace

StoreListBase::StoreListBase() = default;

StoreListBase::~StoreListBase() { eng::NotificationCenter::getInstance()->removeAllObservers(this); }

bool StoreListBase::initList(eng::Size2 size, HomeGui* home) {
    m_size = size;
    m_home = home;
    m_rowHeight = kRowHeight;
    setContentSize(size);

    m_list = eng::ui::TableView::create(this, size);
    if (!m_list) return false;
    m_list->setDelegate(this);
    m_list->setVerticalFillOrder(eng::ui::TableView::VerticalFillOrder::TopDown);
    m_list->setBounceable(true);
    m_list->setTouchEnabled(true);
    addChild(m_list.get());
    return true;
}

bool StoreListBase::isSnakeMode() const { return m_home != nullptr && m_home->isSinuorSelected(); }

void StoreListBase::reloadMenuData(eng::Ref* /*sender*/) { populateRowsData(); }

void StoreListBase::populateRowsData() {
    rebuildRows();
    if (!m_list) return;
    // A key let go while the store was closed never reached it.
    m_arrowHeld = 0.0f;
    unschedule(kArrowRepeatKey);
    if (isFramed()) layoutCard();
    m_list->reloadData();
    m_list->setContentOffset({0.0f, 0.0f}, false);
}

// One cell more than the rows when they fall short of the list's height, for the blank filler.
// Three rows of 65 take 195: in a list 300 high that makes four cells, in one 195 high exactly
// three.
std::size_t StoreListBase::cellCount() const {
    const std::size_t rows = getRowCount();
    return rows + (static_cast<float>(rows) * m_rowHeight < m_size.height ? 1 : 0);
}

std::size_t StoreListBase::numberOfCellsInTableView(eng::ui::TableView* /*table*/) { return cellCount(); }

// The table fills from the top while row 0 belongs at the bottom, so the order is flipped. With
// three rows and a filler, cell 0 gives 4 - 1 - 0 = 3, which is no row and so -1, and cell 3 gives
// row 0. Without the filler, cell 0 is row 2.
long StoreListBase::rowForCell(std::size_t idx) const {
    const std::size_t count = cellCount();
    if (idx >= count) return -1;
    const std::size_t row = count - 1 - idx;
    return row < getRowCount() ? static_cast<long>(row) : -1;
}

// A list 300 high with 195 of rows leaves 105; the clamp keeps rows that overflow the list from
// giving a negative height.
float StoreListBase::getFillerHeight() const {
    return std::max(0.0f, m_size.height - static_cast<float>(getRowCount()) * m_rowHeight);
}

eng::Size2 StoreListBase::tableCellSizeForIndex(eng::ui::TableView* /*table*/, std::size_t idx) {
    return {m_size.width, rowForCell(idx) < 0 ? getFillerHeight() : m_rowHeight};
}

eng::ValueVector StoreListBase::describeRows() const {
    eng::ValueVector rows;
    // Counts down since the last row is the topmost on screen; testing before the decrement lets
    // the unsigned index stop at 0.
    for (std::size_t r = getRowCount(); r-- > 0;) rows.emplace_back(describeRow(r));
    return rows;
}

eng::ui::TableViewCell* StoreListBase::tableCellAtIndex(eng::ui::TableView* table, std::size_t idx) {
    eng::ui::TableViewCell* cell = table->dequeueCell();
    // A free cell may have been built for another height, the filler's for one, so fillCell has to
    // set whatever depends on the slot's height.
    if (!cell) cell = buildCell(tableCellSizeForIndex(table, idx));
    fillCell(cell, idx);
    return cell;
}

eng::RGB8 StoreListBase::textColor() const {
    return TextInk::readableOn(GameData::getInstance()->getActiveGuiColor(isSnakeMode()), kCardColor);
}

// The first line makes this work once, so the listeners below are not added twice.
void StoreListBase::frameOnCard() {
    if (isFramed() || !m_list) return;
    const eng::RGB8 gui = GameData::getInstance()->getActiveGuiColor(isSnakeMode());
    m_cardShadow = eng::RoundedRect::create(kShadowColor, kShadowColor, kCardRadius, 0.0f);
    m_card = eng::RoundedRect::create(opaque(kCardColor), opaque(gui), kCardRadius, kCardRimWidth);
    m_titleRule = eng::Sprite::create("1px.png");
    if (!m_cardShadow || !m_card || !m_titleRule) return;
    m_titleRule->setAnchorPoint({0.0f, 0.5f});
    m_titleRule->setColor(kRuleColor);
    // Under the list, which was added first.
    addChild(m_cardShadow.get(), -2);
    addChild(m_card.get(), -1);
    addChild(m_titleRule.get());

    m_titleLabel = eng::Label::createWithBMFont(kNameFont, getTitle(), eng::TextHAlignment::Center);
    if (m_titleLabel) {
        m_titleLabel->setName("storeTitle");
        m_titleLabel->setScale(kTitleScale);
        addChild(m_titleLabel.get());
    }
    m_closeButton = eng::ui::Button::create(kCloseImage);
    if (m_closeButton) {
        m_closeButton->setZoomScale(0.0f);
        m_closeButton->setPressedActionEnabled(false);
        m_closeButton->setSwallowTouches(true);
        m_closeButton->setName("storeCloseButton");
        m_closeButton->addTouchEventListener([this](eng::Ref* /*sender*/, eng::ui::TouchEventType type) {
            if (type == eng::ui::TouchEventType::Ended) closeFromCard();
        });
        addChild(m_closeButton.get());
    }

    eng::EventDispatcher& events = eng::Director::getInstance()->getEventDispatcher();
    // The card takes its own touches (the title band, the margins round the
    // rows); one beside it closes the store, as a tap beside a phone's sheet does.
    eng::EventListenerTouchOneByOne* touches = eng::EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [this](eng::Touch* touch, eng::Event* /*event*/) {
        if (!getCardRect().containsPoint(convertToNodeSpace(touch->getLocation()))) closeFromCard();
        // Claimed wherever it lands, so a touch beside the card closes the store without also
        // reaching the listeners behind it.
        return true;
    };
    events.addEventListenerWithSceneGraphPriority(touches, this);
    eng::EventListenerPlayerControl* arrows = eng::EventListenerPlayerControl::create();
    arrows->onDirection = [this](eng::Point2 direction, eng::Event* event) {
        onArrowKeys(direction);
        event->stopPropagation();
    };
    events.addEventListenerWithSceneGraphPriority(arrows, this);
    layoutCard();
}

// Fits the card to the area and the row count. In an area 320 by 480 the card is 284.4 - 16 =
// 268.4 wide and starts at x 25.8; the room for rows is 480 - 16 - 36 - 6 = 422, so at most six of
// 65 show, 390 high, and further rows scroll.
void StoreListBase::layoutCard() {
    const eng::Size2 area = getContentSize();
    const float cardWidth = std::min(area.width, kCardWidestScreen) - 2.0f * kCardMargin;
    const float x = (area.width - cardWidth) / 2.0f;
    const float room = area.height - 2.0f * kCardMargin - kTitleBandHeight - kCardPadding;
    // Whole rows only: a row cut by the card's edge reads as a mistake.
    const auto fit = std::max<std::size_t>(1, static_cast<std::size_t>(std::floor(room / m_rowHeight)));
    // An empty store still gets the height of one row, which the filler then takes up.
    const std::size_t shown = std::clamp<std::size_t>(getRowCount(), 1, fit);
    const float listHeight = static_cast<float>(shown) * m_rowHeight;
    // True for any change of width, wider too. An unchanged area gives the same float again, so
    // the exact comparison does not discard cells needlessly.
    const bool narrower = cardWidth != m_size.width;
    m_size = {cardWidth, listHeight};
    m_list->setPosition(x, kCardMargin + kCardPadding);
    m_list->setViewSize(m_size);
    // The cells place their children across the width they were built for.
    if (narrower) m_list->discardCells();

    const eng::Size2 card{cardWidth, kCardPadding + listHeight + kTitleBandHeight};
    m_card->setContentSize(card);
    m_card->setPosition(x, kCardMargin);
    m_cardShadow->setContentSize(card);
    m_cardShadow->setPosition(x, kCardMargin - kShadowDrop);
    const float bandY = kCardMargin + kCardPadding + listHeight;
    const eng::Size2 pixel = m_titleRule->getContentSize();
    if (pixel.width > 0.0f && pixel.height > 0.0f) {
        m_titleRule->setScale((cardWidth - 2.0f * kCardRadius) / pixel.width, 1.0f / pixel.height);
    }
    m_titleRule->setPosition(x + kCardRadius, bandY);

    const float titleY = bandY + kTitleBandHeight / 2.0f;
    const eng::RGB8 ink = textColor();
    m_card->setRim(opaque(GameData::getInstance()->getActiveGuiColor(isSnakeMode())));
    if (m_titleLabel) {
        m_titleLabel->setPosition(area.width / 2.0f, titleY);
        // A rebuild can come while a message is up; the label then keeps the message's colour
        // until the message ends.
        m_titleLabel->setColor(m_message.empty() ? ink : kMessageColor);
    }
    if (m_closeButton) {
        m_closeButton->setPosition(x + cardWidth - kTitleBandHeight / 2.0f, titleY);
        m_closeButton->setColor(ink);
    }
}

eng::Rect StoreListBase::getCardRect() const {
    if (!m_card) return {};
    return {m_card->getPosition(), m_card->getContentSize()};
}

void StoreListBase::closeFromCard() {
    // Touches of the list are off while the store slides and while a
    // purchase plays out: then the store stays.
    if (!m_home || !m_list || !m_list->isTouchEnabled() || !m_home->isShopOpen()) return;
    m_home->hideShop();
}

// The title label serves for both texts. A new message stops the running countdown, so it gets its
// full time and the old one cannot wipe it early.
void StoreListBase::showMessage(const std::string& text) {
    m_message = text;
    if (m_titleLabel) {
        m_titleLabel->setString(text);
        m_titleLabel->setColor(kMessageColor);
    }
    // On the store itself, so that the message ends whether or not a card shows it.
    stopActionByTag(kMessageActionTag);
    eng::Action* back =
        eng::Sequence::create({eng::DelayTime::create(kMessageSeconds), eng::CallFunc::create([this] {
                                   m_message.clear();
                                   if (!m_titleLabel) return;
                                   m_titleLabel->setString(getTitle());
                                   m_titleLabel->setColor(textColor());
                               })});
    back->setTag(kMessageActionTag);
    runAction(back);
}

void StoreListBase::scrollRows(float rows) {
    if (m_list) m_list->scrollBy(rows * m_rowHeight);
}

// Turns a direction into up, down or nothing; only y counts, and a lean of exactly 0.5 is still
// nothing. A repeated event in the same direction is dropped, so a held stick does not restart the
// timer.
void StoreListBase::onArrowKeys(eng::Point2 direction) {
    const float way = direction.y > kArrowThreshold ? 1.0f : (direction.y < -kArrowThreshold ? -1.0f : 0.0f);
    if (way == m_arrowHeld) return;
    // Stored before the check below, so a direction pressed while the list's touches are off must
    // be let go, or the rows reloaded, before it scrolls.
    m_arrowHeld = way;
    unschedule(kArrowRepeatKey);
    if (way == 0.0f || !m_list || !m_list->isTouchEnabled()) return;
    scrollRows(way);
    schedule(
        [this](float /*dt*/) {
            if (m_list && m_list->isTouchEnabled()) scrollRows(m_arrowHeld);
        },
        kArrowRepeatKey, kArrowRepeatSeconds);
}
