/*
 * Builds the display over a running game and keeps it up to date: the score, rank and diamond
 * lines, the leaderboard, the corner buttons, the kill feed, the minimap and the spectating card.
 * layOut comes first, since it creates what the other methods change; attachWorld then adds the
 * minimap and listens for ended players. Each showStandings call stores the list, fills the rows,
 * settles whom spectating follows and marks the minimap. Positions follow from the shared width,
 * height and turned flag, so a turn and a resize both set these first and then run placeElements.
 */
#include "framework/HudNodeBase.h"

#include <algorithm>
#include <cstdio>

#include "catalogue/GameData.h"
#include "catalogue/GlobalLeaderboardManager.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/core/BoxedValue.h"
#include "engine/core/Clock.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/RoundedRect.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "framework/GameLayerBase.h"
#include "framework/GameNodeBase.h"
#include "framework/JoypadNode.h"
#include "framework/KillFeed.h"
#include "framework/Minimap.h"
#include "frontend/SettingsNode.h"
#include "host/NativeUtils.h"
#include "host/NotificationNames.h"
#include "persistence/GameSaveData.h"

namespace {

const eng::RGB8 kRankWorse{255, 0, 0};
const eng::RGB8 kRankBetter{0, 255, 0};
// From the right end of the rank text to the arrow's position. fitGlobalRankLabel adds half the
// arrow's width beyond that when it works out the room left for the text.
constexpr float kRankArrowGap = 14.0f;
constexpr const char* kFont = "Arial_Rounded_MT_Bold.fnt";
constexpr float kTimerStripHeight = 50.0f;
constexpr float kInfoScale = 0.6f;
constexpr float kRowScale = 0.5f;
constexpr float kRowHeight = 15.0f;
constexpr float kRowsTop = 15.0f;
constexpr float kLeaderboardInset = 25.0f;
constexpr float kRowEdgeMargin = 4.0f;
constexpr float kLeaderboardButtonScale = 60.0f;
constexpr float kRankArrowScale = 0.9f;
constexpr float kMargin = 5.0f;
constexpr float kActionButtonY = 40.0f;
constexpr float kTutorialScale = 0.8f;
constexpr float kTutorialPulseLow = 0.7f;
constexpr float kTutorialPulseSeconds = 0.3f;
constexpr int kTutorialPulseTag = 7301;
const eng::RGB8 kPureRed{255, 0, 0};
// The leaderboard's columns: names from the left, scores right-aligned
// before the place numbers.
constexpr float kNameInset = 7.0f;
constexpr float kScoreColumn = 32.0f;
constexpr float kScoreRight = 27.0f;
constexpr float kScoreScale = 0.45f;
// What the panel's width leaves for names: 7 before them, 32 for the scores and 27 for the place
// numbers go off, 66 in all.
constexpr float kNameColumn = HudNodeBase::kLeaderboardWidth - kNameInset - kScoreRight - kScoreColumn;
constexpr float kBackingRadius = 8.0f;
constexpr float kUserBarHeight = 13.5f;
// The row of the user's own place below the ten.
constexpr float kOwnRowGap = 3.0f;
constexpr float kOwnRowHeight = 16.0f;
// The genre's elements around the edges, design units.
constexpr float kMinimapBottom = 78.0f;
constexpr float kFeedBottom = 80.0f;
// Used when the feed fits between the corner buttons; otherwise kFeedBottom lifts it above them.
constexpr float kFeedBottomLow = 30.0f;
// What the settings and action buttons take of each bottom corner.
constexpr float kCornerButtonsWidth = 70.0f;
constexpr float kSpectateCardWidth = 150.0f;
constexpr float kSpectateCardHeight = 40.0f;
constexpr float kSpectateHintScale = 0.42f;
constexpr float kSpectateNameScale = 0.55f;
constexpr float kSpectateHintBottom = 14.0f;
// Spectating steps through the players the panel lists and no further, so the followed one has a
// row there.
constexpr int kSpectatedPlayers = HudNodeBase::kLeaderboardRows;

eng::Label* makeLabel(const std::string& text, eng::Point2 position, eng::Point2 anchor, float scale) {
    eng::Label* label = eng::Label::createWithBMFont(kFont, text, eng::TextHAlignment::Left);
    label->setPosition(position);
    label->setAnchorPoint(anchor);
    label->setScale(scale);
    return label;
}

/// Shrinks a row below its usual scale when its name would run past the panel's
/// left edge; nicknames have no length limit.
void fitRowToWidth(eng::Label* row, float maxWidth) {
    // The content size leaves the label's scale out, so a row already shrunk is measured afresh.
    // With 100 units of room, a name 250 wide would take 125 at the scale of 0.5 and gets 100 /
    // 250 = 0.4 instead.
    const float width = row->getContentSize().width;
    row->setScale(width * kRowScale > maxWidth ? maxWidth / width : kRowScale);
}

eng::Sprite* frameSprite(const std::string& frame, eng::Point2 anchor) {
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(frame);
    // A missing frame gives an empty sprite, so callers can set colour and position without a null
    // check.
    if (!sprite) sprite = eng::Sprite::create();
    sprite->setAnchorPoint(anchor);
    return sprite;
}

// The score, rank and diamond lines sit straight on the world, where a bright
// body may pass behind them: each carries a dark backing under its glyphs,
// fitted again whenever its text changes. Label units: the label's scale
// applies to it.
constexpr int kInfoBackingTag = 7303;
constexpr float kInfoBackingPadX = 3.0f;
constexpr float kInfoBackingPadY = 1.5f;

void fitInfoBacking(eng::Label* label) {
    if (!label) return;
    // Looked up by tag so that later calls resize the one backing instead of adding another.
    eng::Node* backing = label->getChildByTag(kInfoBackingTag);
    if (!backing) {
        backing = eng::RoundedRect::create(HudNodeBase::kBackingFill, {0, 0, 0, 0}, 4.0f / kInfoScale, 0.0f);
        if (!backing) return;
        backing->setTag(kInfoBackingTag);
        // The negative order draws it behind the label's glyphs.
        label->addChild(backing, -1);
    }
    const eng::Size2 text = label->getContentSize();
    // Divided by the label's usual scale because that scale is applied to the backing again: 3 /
    // 0.6 = 5 label units, which show as 3 on the display. The sides are widened while top and
    // bottom are trimmed: a text 20 high gets a backing 15 high, raised by 2.5.
    const float padX = kInfoBackingPadX / kInfoScale;
    const float padY = kInfoBackingPadY / kInfoScale;
    backing->setContentSize({text.width + 2.0f * padX, std::max(text.height - 2.0f * padY, 0.0f)});
    backing->setPosition(-padX, padY);
}

void tint(eng::Node* node, eng::RGB8 color, std::uint8_t opacity) {
    if (!node) return;
    node->setColor(color);
    node->setOpacity(opacity);
}

}  // namespace

HudNodeBase::HudNodeBase() = default;

float HudNodeBase::bannerStripHeight(eng::Size2 visible) {
    if (!NativeUtils::getInstance()->reservesBannerStrip()) return 0.0f;
    // A banner is as tall as the screen's shorter side makes it: a strip of
    // the width would take over a quarter of a landscape screen.
    return std::min(visible.width, visible.height) * kBannerStripRatio;
}

// The observers registered in layOut hold a bare pointer to this display, so they must be gone
// from the center before it is.
HudNodeBase::~HudNodeBase() { eng::NotificationCenter::getInstance()->removeAllObservers(this); }

// False as well before layOut has been given a layer.
bool HudNodeBase::isPlaying() const {
    return m_gameLayer && m_gameLayer->getState() == GameLayerBase::kStatePlaying;
}

bool HudNodeBase::shouldShowActionButton() const {
    return isPlaying() && eng::UserDefault::getInstance()->getBoolForKey("action_button_enabled", true);
}

bool HudNodeBase::layOut(eng::Node* parent, GameLayerBase* layer, const std::string& tutorialText) {
    const eng::Director* director = eng::Director::getInstance();
    const eng::Size2 visible = director->getVisibleSize();
    const float W = visible.width;
    const float banner = bannerStripHeight(visible);
    // The display's height leaves out the banner strip, and the position below centres it in the
    // space above. With 600 visible and a strip of 60, it is 540 high with its centre at 330, and
    // so covers 60 to 600.
    const float H = visible.height - banner;
    m_visibleWidth = W;
    m_displayHeight = H;
    setContentSize({W, H});
    setAnchorPoint({0.5f, 0.5f});
    setPosition(W / 2.0f, visible.height / 2.0f + banner / 2.0f);

    auto* center = eng::NotificationCenter::getInstance();
    // Removed before it is added, so that a second layout does not leave two subscriptions. The
    // two notifications at the end of this method are handled in the same way.
    center->removeObserver(this, NotificationNames::kOrientationChanged);
    center->addObserver(this, NotificationNames::kOrientationChanged, [this](eng::Ref* object) {
        const auto* boxed = dynamic_cast<const eng::BoxedValue*>(object);
        // A notification that carries no map is ignored.
        if (boxed && boxed->value().getType() == eng::Value::Type::Map) {
            orientationChanged(boxed->value().asValueMap());
        }
    });

    m_gameLayer = layer;
    GameData* data = GameData::getInstance();
    m_guiColor = data->getActiveGuiColor(true);
    m_guiOpacity = data->getGuiOpacity();
    const auto guiOpacity = static_cast<std::uint8_t>(m_guiOpacity);

    m_timerStrip = eng::Sprite::create("1px.png", eng::Rect(0.0f, 0.0f, W, kTimerStripHeight));
    // The empty sprite stands in for a missing texture because the lines below use the pointer
    // unchecked.
    if (!m_timerStrip) m_timerStrip = eng::Sprite::create();
    m_timerStrip->setPosition(W / 2.0f, 0.0f);
    m_timerStrip->setAnchorPoint({0.5f, 0.0f});
    m_timerStrip->setColor(m_guiColor);
    m_timerStrip->setOpacity(guiOpacity);
    m_timerStrip->setVisible(false);
    addChild(m_timerStrip.get());

    m_timerLabel =
        makeLabel("next update in 24:00!", {W / 2.0f, kTimerStripHeight / 2.0f}, {0.5f, 0.5f}, 0.5f);
    m_timerStrip->addChild(m_timerLabel.get());

    m_scoreLabel = makeLabel("Score: 0", {4.0f, H - 2.0f}, {0.0f, 1.0f}, kInfoScale);
    m_scoreLabel->setColor(m_guiColor);
    m_scoreLabel->setOpacity(guiOpacity);
    addChild(m_scoreLabel.get());

    m_globalRankLabel = makeLabel("Global Rank: -", {4.0f, H - 20.0f}, {0.0f, 1.0f}, kInfoScale);
    m_globalRankLabel->setColor(m_guiColor);
    m_globalRankLabel->setOpacity(guiOpacity);
    addChild(m_globalRankLabel.get());

    m_rankArrow = eng::Sprite::create("global_rank_up.png");
    if (!m_rankArrow) m_rankArrow = eng::Sprite::create();
    m_rankArrow->setPosition(m_globalRankLabel->getContentSize().width * kInfoScale + kRankArrowGap,
                             H - 29.0f);
    m_rankArrow->setScale(kRankArrowScale);
    m_rankArrow->setColor(kRankBetter);
    m_rankArrow->setVisible(false);
    addChild(m_rankArrow.get());

    const int saved = GameSaveData::getInstance()->getDiamonds();
    // The label's text doubles as the running count: increaseDiamondCount reads the number back
    // from its end. The dash has no digits and so counts as 0.
    m_diamondsLabel = makeLabel(saved > 0 ? "Diamonds: " + std::to_string(saved) : std::string("Diamonds: -"),
                                {4.0f, H - 38.0f}, {0.0f, 1.0f}, kInfoScale);
    m_diamondsLabel->setColor(m_guiColor);
    m_diamondsLabel->setOpacity(guiOpacity);
    addChild(m_diamondsLabel.get());
    // Fitted after the texts are set, since the backings take their size from them.
    fitInfoBacking(m_scoreLabel.get());
    fitInfoBacking(m_globalRankLabel.get());
    fitInfoBacking(m_diamondsLabel.get());

    m_leaderboardContainer = eng::Node::create();
    // The container sits at the top right corner, so its children lie at negative coordinates,
    // leftwards and downwards from there. Moving this one node moves the whole panel.
    m_leaderboardContainer->setPosition(W - 2.0f, H - 1.0f);
    addChild(m_leaderboardContainer.get());

    // Holds the parts that vanish when the panel is folded. The title and the touch button are
    // added to the container instead, so that they stay when this node is hidden.
    m_leaderboardExpanded = eng::Node::create();
    m_leaderboardContainer->addChild(m_leaderboardExpanded.get());

    eng::ui::Button* leaderboardButton = eng::ui::Button::create("1px.png");
    leaderboardButton->setAnchorPoint({1.0f, 1.0f});
    leaderboardButton->setScale(kLeaderboardButtonScale);
    leaderboardButton->setColor(kPureRed);
    // Fully transparent: it gives the panel's corner a touch area without drawing anything.
    leaderboardButton->setOpacity(0);
    m_leaderboardContainer->addChild(leaderboardButton);
    m_leaderboardButton = leaderboardButton;

    m_leaderboardCollapsed = frameSprite("leaderboard_on.png", {1.0f, 1.0f});
    m_leaderboardCollapsed->setColor(m_guiColor);
    m_leaderboardCollapsed->setVisible(false);
    m_leaderboardContainer->addChild(m_leaderboardCollapsed.get());
    // The folded band keeps its title readable too; beneath the band's art, shown with it.
    const eng::Size2 band = m_leaderboardCollapsed->getContentSize();
    eng::RoundedRect* bandBacking =
        eng::RoundedRect::create(kBackingFill, {0, 0, 0, 0}, band.height / 2.0f - 1.0f, 0.0f);
    bandBacking->setContentSize(band);
    m_leaderboardCollapsed->addChild(bandBacking, -1);

    m_leaderboardOpenArrow = frameSprite("leaderboard_on_arrow.png", {1.0f, 1.0f});
    m_leaderboardOpenArrow->setVisible(false);
    m_leaderboardContainer->addChild(m_leaderboardOpenArrow.get());

    // Under the glass art: keeps the rows readable over whatever the world
    // shows behind the panel.
    m_leaderboardBacking = eng::RoundedRect::create(kBackingFill, {0, 0, 0, 0}, kBackingRadius, 0.0f);
    m_leaderboardBacking->setContentSize({kLeaderboardWidth, kLeaderboardHeight});
    m_leaderboardBacking->setPosition(-kLeaderboardWidth, -kLeaderboardHeight);
    m_leaderboardExpanded->addChild(m_leaderboardBacking.get());

    m_leaderboardBackground = frameSprite("leaderboard_off.png", {1.0f, 1.0f});
    m_leaderboardBackground->setColor(m_guiColor);
    m_leaderboardExpanded->addChild(m_leaderboardBackground.get());

    m_leaderboardExpanded->addChild(frameSprite("leaderboard_off_numbers.png", {1.0f, 1.0f}));

    m_userBar = eng::RoundedRect::create(kUserBarFill, {0, 0, 0, 0}, kUserBarHeight / 2.0f, 0.0f);
    m_userBar->setContentSize({kLeaderboardWidth - kLeaderboardInset - 4.0f, kUserBarHeight});
    m_userBar->setVisible(false);
    m_leaderboardExpanded->addChild(m_userBar.get());

    m_leaderboardTitle = makeLabel("Leaderboard", {-kLeaderboardInset, -1.0f}, {1.0f, 1.0f}, kInfoScale);
    m_leaderboardTitle->setColor(m_guiColor);
    m_leaderboardTitle->setOpacity(guiOpacity);
    m_leaderboardContainer->addChild(m_leaderboardTitle.get());

    for (int i = 0; i < kLeaderboardRows; ++i) {
        // The labels are anchored at their top, so y is a row's upper edge: row 0 lies at -15 *
        // 0.5 - 15 = -22.5, row 1 at -37.5.
        const float y = -kRowHeight * (static_cast<float>(i) + 0.5f) - kRowsTop;
        eng::Label* row = makeLabel("0", {kNameInset - kLeaderboardWidth, y}, {0.0f, 1.0f}, kRowScale);
        row->setColor(m_guiColor);
        row->setOpacity(guiOpacity);
        m_leaderboardExpanded->addChild(row);
        m_rowLabels.pushBack(row);
        // Scores sit a little lower so that their smaller digits share the names' baseline.
        eng::Label* score = makeLabel("", {-kScoreRight, y - 0.9f}, {1.0f, 1.0f}, kScoreScale);
        score->setColor(m_guiColor);
        score->setOpacity(guiOpacity);
        m_leaderboardExpanded->addChild(score);
        m_rowScoreLabels.pushBack(score);
    }

    m_actionButton = eng::ui::Button::create("1px.png");
    m_actionButton->setPosition(W - m_actionButton->getContentSize().width / 2.0f - kMargin, kActionButtonY);
    m_actionButton->setVisible(false);
    addChild(m_actionButton.get());

    m_settingsButton = eng::ui::Button::create("options.png");
    m_settingsButton->setPosition(kMargin, kMargin);
    m_settingsButton->setAnchorPoint({0.0f, 0.0f});
    m_settingsButton->setColor(m_guiColor);
    m_settingsButton->setOpacity(guiOpacity);
    addChild(m_settingsButton.get());

    m_actionTutorialLabel = makeLabel(tutorialText, {W / 2.0f, m_settingsButton->getPositionY() + kMargin},
                                      {0.5f, 0.0f}, kTutorialScale);
    m_actionTutorialLabel->setColor(m_guiColor);
    m_actionTutorialLabel->setOpacity(guiOpacity);
    m_actionTutorialLabel->setVisible(false);
    addChild(m_actionTutorialLabel.get());

    leaderboardButton->addTouchEventListener(
        [this](eng::Ref* sender, eng::ui::TouchEventType type) { buttonLeaderboardHandler(sender, type); });
    m_actionButton->addTouchEventListener(
        [this](eng::Ref* sender, eng::ui::TouchEventType type) { buttonActionHandler(sender, type); });
    m_settingsButton->addTouchEventListener(
        [this](eng::Ref* sender, eng::ui::TouchEventType type) { buttonAudioHandler(sender, type); });

    // Needs the GUI colour, the opacity and the expanded leaderboard node, all set above.
    createGenreElements();

    m_joypad = JoypadNode::createWithNode(layer);
    if (m_joypad) m_joypad->deactivate();

    if (parent) parent->addChild(this);
    setVisible(false);

    center->removeObserver(this, NotificationNames::kWorldSkinChanged);
    center->addObserver(this, NotificationNames::kWorldSkinChanged,
                        [this](eng::Ref* sender) { handleWorldSkinChange(sender); });
    center->removeObserver(this, NotificationNames::kIncreaseDiamonds);
    center->addObserver(this, NotificationNames::kIncreaseDiamonds,
                        [this](eng::Ref* sender) { increaseDiamondCount(sender); });
    return true;
}

std::string HudNodeBase::scoreText() const {
    // While spectating the score line serves as the title. The score itself stays in m_score and
    // shows again once the flag is cleared.
    if (m_spectating) return "Spectate";
    char text[48];
    std::snprintf(text, sizeof text, "Score: %lld", m_score);
    return text;
}

void HudNodeBase::addScore(long long points) {
    m_score += points;
    updateScoreLabel();
}

void HudNodeBase::updateScoreLabel() {
    if (m_scoreLabel) m_scoreLabel->setString(scoreText());
    fitInfoBacking(m_scoreLabel.get());
}

// A rank given twice would reach updateGlobalRankLabel as equal rather than greater and turn a red
// arrow green, so only a change goes through. An empty value brings back the rank estimated from
// the score.
void HudNodeBase::showRoomRank(std::optional<int> rank) {
    // The arrow tells the last change, as the estimate's does.
    if (rank == m_roomRank) return;
    m_roomRank = rank;
    updateGlobalRankLabel();
}

void HudNodeBase::updateGlobalRankLabel() {
    // While spectating the line is hidden, and returning here keeps the arrow from being shown
    // again by a periodic update.
    if (m_spectating || !m_globalRankLabel || !m_rankArrow) return;
    const std::string title = m_roomRank ? "Room Rank: " : "Global Rank: ";
    // No rank to tell: a room rank of 0 or less, or, without a room, a score still at 0. The last
    // rank is kept, so the next real one is compared with it.
    if (m_roomRank ? *m_roomRank <= 0 : m_score == 0) {
        m_globalRankLabel->setString(title + "-");
        fitInfoBacking(m_globalRankLabel.get());
        m_rankArrow->setVisible(false);
        return;
    }
    if (!m_rankArrow->isVisible()) m_rankArrow->setVisible(true);
    const int rank =
        m_roomRank ? *m_roomRank : GlobalLeaderboardManager::getInstance()->getRankForScore(m_score);
    // A larger number is a worse place: 12 after 10 points the arrow down in red, 8 after 10
    // points it up in green. An unchanged rank counts as better.
    if (rank > m_lastGlobalRank) {
        m_rankArrow->setRotation(180.0f);
        m_rankArrow->setColor(kRankWorse);
    } else {
        m_rankArrow->setRotation(0.0f);
        m_rankArrow->setColor(kRankBetter);
    }
    m_globalRankLabel->setString(title + std::to_string(rank));
    // The order matters from here on: the text sets the width, the fit sets the scale, and the
    // arrow's place needs both.
    fitInfoBacking(m_globalRankLabel.get());
    fitGlobalRankLabel();
    m_lastGlobalRank = rank;

    float x = m_globalRankLabel->getContentSize().width * m_globalRankLabel->getScale() + kRankArrowGap;
    // The same shift as in placeElements: with a height of 800 and a width of 400 the screen's
    // left edge lies at -200 in the turned display.
    if (m_rotated) x += (m_displayHeight - m_visibleWidth) * -0.5f;
    m_rankArrow->setPositionX(x);
}

void HudNodeBase::fitGlobalRankLabel() {
    if (!m_globalRankLabel) return;
    // Measured without the scale, so the result does not depend on an earlier shrink.
    const float natural = m_globalRankLabel->getContentSize().width;
    if (natural <= 0.0f) return;
    const float arrow = m_rankArrow ? m_rankArrow->getContentSize().width * kRankArrowScale / 2.0f : 0.0f;
    // The room between the left margin and the leaderboard, less the gap and half the arrow.
    // screenBox gives the width as the user sees it, so a turned display counts its long side.
    const float room =
        screenBox().size.width - 2.0f - kLeaderboardWidth - 4.0f - kRankArrowGap - arrow - 2.0f;
    // A text 300 wide takes 180 at the usual 0.6; with room for 150 it is scaled to 0.5. If no
    // room is left at all, the usual scale stays, as a zero or negative one would be useless.
    m_globalRankLabel->setScale(natural * kInfoScale > room && room > 0.0f ? room / natural : kInfoScale);
}

void HudNodeBase::updateTimerLabel() {
    if (!m_timerLabel) return;
    const long long now = static_cast<long long>(eng::Clock::now());
    const long long remaining = static_cast<long long>(m_nextUpdateMoment) - now;
    std::string text;
    // The exact moment still prints 00:00:00; the other text starts one second later.
    if (remaining < 0) {
        text = "next update coming soon";
    } else {
        // 3725 seconds give 1 hour, then 125 / 60 = 2 minutes, then 5 seconds: "next update in
        // 01:02:05".
        const long long hours = remaining / 3600;
        const long long minutes = (remaining - hours * 3600) / 60;
        const long long seconds = remaining - hours * 3600 - minutes * 60;
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "next update in %02lld:%02lld:%02lld", hours, minutes, seconds);
        text = buffer;
    }
    // The label is laid out again on every change: skip the frames where the
    // text stays the same.
    if (m_timerLabel->getString() != text) m_timerLabel->setString(text);
}

void HudNodeBase::setDiamondCount(int count) {
    if (m_diamondsLabel) m_diamondsLabel->setString("Diamonds: " + std::to_string(count));
    fitInfoBacking(m_diamondsLabel.get());
}

void HudNodeBase::increaseDiamondCount() {
    if (!m_diamondsLabel) return;
    const std::string& text = m_diamondsLabel->getString();
    // Walks back over the digits at the end of the text. "Diamonds: 41" leaves start at the 4 and
    // leads to 42; "Diamonds: -" has no digits, so the count becomes 1.
    std::size_t start = text.size();
    while (start > 0 && text[start - 1] >= '0' && text[start - 1] <= '9') --start;
    int count = 1;
    if (start < text.size()) {
        // A run too long for an int cannot come from a real balance; count on
        // from the largest value rather than overflow.
        long long shown = 0;
        // The limit is tested before each multiplication, so the value stays below about 21.5
        // billion and cannot overflow a long long, however many digits follow.
        for (std::size_t i = start; i < text.size() && shown < 2147483647LL; ++i)
            shown = shown * 10 + (text[i] - '0');
        count = shown >= 2147483647LL ? 2147483647 : static_cast<int>(shown) + 1;
    }
    setDiamondCount(count);
}

// The notification form: whatever the sender carries, one notification adds one diamond.
void HudNodeBase::increaseDiamondCount(eng::Ref* /*sender*/) { increaseDiamondCount(); }

void HudNodeBase::handleWorldSkinChange(eng::Ref* /*sender*/) {
    GameData* data = GameData::getInstance();
    m_guiColor = data->getActiveGuiColor(true);
    m_guiOpacity = data->getGuiOpacity();
    const auto opacity = static_cast<std::uint8_t>(m_guiOpacity);
    tint(m_scoreLabel.get(), m_guiColor, opacity);
    tint(m_globalRankLabel.get(), m_guiColor, opacity);
    tint(m_settingsButton.get(), m_guiColor, opacity);
    tint(m_actionTutorialLabel.get(), m_guiColor, opacity);
    tint(m_leaderboardTitle.get(), m_guiColor, opacity);
    tint(m_leaderboardBackground.get(), m_guiColor, opacity);
    tint(m_leaderboardCollapsed.get(), m_guiColor, opacity);
    tint(m_diamondsLabel.get(), m_guiColor, opacity);
    // The name rows are left out because setLeaderboardRow colours a filled row on every call.
    // That call also gives the user's own row its special colour back.
    for (eng::Label* score : m_rowScoreLabels) score->setColor(m_guiColor);
    if (m_minimap) m_minimap->setGuiColor(m_guiColor);
    if (m_killFeed) m_killFeed->setGoodColor(m_guiColor);
    tint(m_spectateHint.get(), m_guiColor, opacity);
    if (m_spectateCaption) m_spectateCaption->setColor(m_guiColor);
    if (m_spectateScore) m_spectateScore->setColor(m_guiColor);
    if (m_spectateCard) m_spectateCard->setRim({m_guiColor.r, m_guiColor.g, m_guiColor.b, 150});
    if (m_ownRankLabel) m_ownRankLabel->setColor(m_guiColor);
}

void HudNodeBase::startSpectateMode() {
    if (m_gameLayer) m_gameLayer->setStaticMode(false);
    // Set before the updates below, which read it: it turns the score line into the title and lets
    // the spectating card show.
    m_spectating = true;
    // Starts with the heaviest; the next leaderboard update names it.
    m_spectateTarget = m_standings.empty() ? nullptr : m_standings.front().player;
    clearKillFeed();
    updateSpectateCard();
    updateScoreLabel();
    // These lines tell of the user's own game, which is not being played now. stopSpectateMode
    // shows the rank and the diamonds again.
    if (m_globalRankLabel) m_globalRankLabel->setVisible(false);
    if (m_rankArrow) m_rankArrow->setVisible(false);
    if (m_diamondsLabel) m_diamondsLabel->setVisible(false);
}

void HudNodeBase::stopSpectateMode() {
    if (m_gameLayer) m_gameLayer->setStaticMode(true);
    // Cleared first, so that the card hides and the score line shows the score again. The arrow is
    // not shown here: updateGlobalRankLabel does that once there is a rank to compare.
    m_spectating = false;
    m_spectateTarget = nullptr;
    updateSpectateCard();
    updateScoreLabel();
    if (m_globalRankLabel) m_globalRankLabel->setVisible(true);
    if (m_diamondsLabel) m_diamondsLabel->setVisible(true);
    // Told last, when the display has already left the spectating state.
    if (m_gameLayer) {
        m_gameLayer->hideHudNode();
        m_gameLayer->homeDidStopSpectating();
    }
}

void HudNodeBase::buttonLeaderboardHandler(eng::Ref* /*sender*/, eng::ui::TouchEventType type) {
    // One tap sends several events; acting on its end alone toggles the panel once.
    if (type != eng::ui::TouchEventType::Ended) return;
    // Read before the switch: the folded band and its arrow take the old state, so exactly one of
    // the two forms is visible afterwards.
    const bool expanded = m_leaderboardExpanded->isVisible();
    m_leaderboardExpanded->setVisible(!expanded);
    m_leaderboardOpenArrow->setVisible(expanded);
    m_leaderboardCollapsed->setVisible(expanded);
}

void HudNodeBase::buttonAudioHandler(eng::Ref* /*sender*/, eng::ui::TouchEventType type) {
    if (type == eng::ui::TouchEventType::Ended && m_gameLayer) m_gameLayer->showSettings(true);
}

void HudNodeBase::showActionTutorial() {
    if (!m_actionTutorialLabel) return;
    m_actionTutorialLabel->setVisible(true);
    // Shown again with every pellet eaten while it is due: one pulse is enough.
    if (m_actionTutorialLabel->getActionByTag(kTutorialPulseTag)) return;
    // Swings between 0.8 and 0.7 of full size, 0.3 seconds each way. The tag set below is how the
    // check above finds a pulse already running.
    eng::Action* pulse = m_actionTutorialLabel->runAction(eng::RepeatForever::create(
        eng::Sequence::create({eng::ScaleTo::create(kTutorialPulseSeconds, kTutorialScale),
                               eng::ScaleTo::create(kTutorialPulseSeconds, kTutorialPulseLow)})));
    if (pulse) pulse->setTag(kTutorialPulseTag);
}

void HudNodeBase::hideActionTutorial() {
    if (!m_actionTutorialLabel) return;
    // The pulse ends here together with its tag, so the next showActionTutorial starts a new one.
    m_actionTutorialLabel->stopAllActions();
    m_actionTutorialLabel->setVisible(false);
}

eng::Point2 HudNodeBase::getSettingsButtonPosition() const {
    const float W = m_visibleWidth;
    // Half the difference between height and width. In a display turned about its centre the
    // screen's bottom left corner lies at (-h, h).
    const float h = (m_displayHeight - W) / 2.0f;
    const float w = m_actionButton ? m_actionButton->getContentSize().width : 0.0f;
    const bool enabled = eng::UserDefault::getInstance()->getBoolForKey("action_button_enabled", true);
    // The action button has taken the left corner, so the settings button moves to the right one.
    // When no game is played or the action button is switched off, the left corner is free again.
    if (enabled && m_actionButtonLeft && isPlaying()) {
        return m_rotated ? eng::Point2{W + h - kMargin - w / 2.0f, h + kMargin}
                         : eng::Point2{W - w / 2.0f - kMargin, kMargin};
    }
    // With a width of 400 and a height of 800, h is 200 and the turned place is (-195, 205): 5
    // units in from the screen's corner at (-200, 200).
    return m_rotated ? eng::Point2{kMargin - h, h + kMargin} : eng::Point2{kMargin, kMargin};
}

void HudNodeBase::updateSettingsButtonPosition() {
    if (!m_settingsButton) return;
    // A move still running would carry the button on to its old target.
    m_settingsButton->stopAllActions();
    m_settingsButton->setPosition(getSettingsButtonPosition());
}

eng::Point2 HudNodeBase::actionButtonPosition(bool left, bool rotated) const {
    const float W = m_visibleWidth;
    const float h = (m_displayHeight - W) / 2.0f;
    // Without a button the size is zero, and the result is a point at the margin.
    const eng::Size2 size = m_actionButton ? m_actionButton->getContentSize() : eng::Size2{};
    const float w = size.width;
    const float hb = size.height;
    // The points are the button's centre. On a display 400 wide a button 60 wide gets x = 35 on
    // the left and 365 on the right. Upright the height is fixed; turned, it is worked out from
    // the button's own height above the screen's lower edge.
    if (left) {
        return rotated ? eng::Point2{w / 2.0f + kMargin - h, h + kMargin + hb / 2.0f}
                       : eng::Point2{w / 2.0f + kMargin, kActionButtonY};
    }
    return rotated ? eng::Point2{W + h - w / 2.0f - kMargin, h + kMargin + hb / 2.0f}
                   : eng::Point2{W - w / 2.0f - kMargin, kActionButtonY};
}

void HudNodeBase::moveActionButton(bool left) {
    if (left != m_actionButtonLeft && m_actionButton) {
        // Stored before the settings button is placed, since getSettingsButtonPosition reads the
        // side to choose the free corner.
        m_actionButtonLeft = left;
        m_actionButton->stopAllActions();
        m_actionButton->setPosition(actionButtonPosition(left, m_rotated));
    }
    // Runs even when the side is unchanged, because the settings button's place also depends on
    // the preference and on whether a game is played.
    updateSettingsButtonPosition();
}

void HudNodeBase::orientationChanged(const eng::ValueMap& parameters) {
    // A report without an orientation says nothing about the device.
    const auto found = parameters.find("orientation");
    if (found == parameters.end()) return;
    // Off unless the preference was switched on; the display then ignores reports and keeps its
    // present angle.
    if (!eng::UserDefault::getInstance()->getBoolForKey("auto_orientation_enabled", false)) return;
    // Values 1 and 2 stand the display upright, 3 and 4 turn it by 90 degrees either way, and any
    // other value leaves it alone. The angle is set before updateUIRotation, which reads it.
    switch (found->second.asInt()) {
        case 1:
        case 2:
            m_rotationAngle = 0;
            updateUIRotation(false);
            break;
        case 3:
            m_rotationAngle = 90;
            updateUIRotation(true);
            break;
        case 4:
            m_rotationAngle = -90;
            updateUIRotation(true);
            break;
        default:
            break;
    }
}

void HudNodeBase::updateUIRotation(bool rotated) {
    // Set before placeElements, whose targets depend on it.
    m_rotated = rotated;
    const auto angle = static_cast<float>(m_rotationAngle);
    // The whole display turns as one node while its elements move to their turned places in the
    // same time, so both finish together.
    runAction(eng::RotateTo::create(kRotateSeconds, angle));
    SettingsNode* settings = m_gameLayer ? m_gameLayer->getSettingsNode() : nullptr;
    if (settings) settings->runAction(eng::RotateTo::create(kRotateSeconds, angle));
    placeElements(kRotateSeconds);
}

void HudNodeBase::fitToVisibleArea() {
    const eng::Size2 visible = eng::Director::getInstance()->getVisibleSize();
    const float W = visible.width;
    const float banner = bannerStripHeight(visible);
    // Upright, the score label keeps its distance from the top edge: a mode's
    // display may put it a unit apart from where a turn back upright does.
    const float scoreBelowTop = m_scoreLabel ? m_displayHeight - m_scoreLabel->getPositionY() : 0.0f;
    // From here on the height is the new one, so the distance above had to be measured first. A
    // label at 599 of 600 is 1 below the top and lands at 499 of 500.
    m_visibleWidth = W;
    m_displayHeight = visible.height - banner;
    setContentSize({W, m_displayHeight});
    setPosition(W / 2.0f, visible.height / 2.0f + banner / 2.0f);
    if (m_timerStrip) {
        m_timerStrip->setTextureRect(eng::Rect(0.0f, 0.0f, W, kTimerStripHeight));
        m_timerStrip->setPosition(W / 2.0f, 0.0f);
    }
    if (m_timerLabel) m_timerLabel->setPosition(W / 2.0f, kTimerStripHeight / 2.0f);
    // Zero seconds: the elements jump to their places, without a visible slide after a resize.
    placeElements(0.0f);
    // Has to follow placeElements, which has just put the label 2 below the top whatever its
    // distance was. Turned, that method's place stands.
    if (m_scoreLabel && !m_rotated) m_scoreLabel->setPositionY(m_displayHeight - scoreBelowTop);
}

void HudNodeBase::placeElement(eng::Node* node, eng::Point2 target, float seconds) {
    if (!node) return;
    // A placement replaces the one under way, and nothing else the node runs
    // (the hint's pulse).
    node->stopActionByTag(kPlacementTag);
    if (seconds > 0.0f) {
        eng::Action* move = node->runAction(eng::MoveTo::create(seconds, target));
        if (move) move->setTag(kPlacementTag);
    } else {
        node->setPosition(target);
    }
}

void HudNodeBase::placeElements(float seconds) {
    SettingsNode* settings = m_gameLayer ? m_gameLayer->getSettingsNode() : nullptr;
    const bool rotated = m_rotated;
    const float W = m_visibleWidth;
    const float H = m_displayHeight;
    // Turned, the screen spans H by W with its corner at (-h, h), so its left edge is -h, while W
    // + h is both its right and its top edge. With W = 400 and H = 800 that is x from -200 to 600
    // and y from 200 to 600, and a line at (4, 780) upright goes to (-196, 580).
    const float h = (H - W) / 2.0f;
    // Fitted before the width is taken, because the scale depends on the screen's present width
    // and the arrow stands at the end of the scaled text.
    fitGlobalRankLabel();
    const float rankWidth = m_globalRankLabel->getContentSize().width * m_globalRankLabel->getScale();
    // Worked out once for two elements: the hint sits one margin above the settings button's
    // height.
    const eng::Point2 settingsTarget = getSettingsButtonPosition();

    placeElement(m_scoreLabel.get(), scoreLabelRotationTarget(rotated), seconds);
    placeElement(m_globalRankLabel.get(),
                 rotated ? eng::Point2{4.0f - h, W + h - 20.0f} : eng::Point2{4.0f, H - 20.0f}, seconds);
    placeElement(m_rankArrow.get(),
                 rotated ? eng::Point2{rankWidth + kRankArrowGap - h, W + h - 29.0f}
                         : eng::Point2{rankWidth + kRankArrowGap, H - 29.0f},
                 seconds);
    placeElement(m_leaderboardContainer.get(),
                 rotated ? eng::Point2{W + h - 2.0f, W + h - 1.0f} : eng::Point2{W - 2.0f, H - 1.0f},
                 seconds);
    placeElement(m_settingsButton.get(), settingsTarget, seconds);
    placeElement(m_actionTutorialLabel.get(), {W / 2.0f, settingsTarget.y + kMargin}, seconds);
    placeElement(m_actionButton.get(), actionButtonPosition(m_actionButtonLeft, rotated), seconds);

    if (eng::Node* canvas = settings ? settings->getCanvas() : nullptr) {
        const eng::Size2 c = canvas->getContentSize();
        const eng::Size2 visible = eng::Director::getInstance()->getVisibleSize();
        placeElement(canvas,
                     rotated ? eng::Point2{-H + c.width / 2.0f, W / 2.0f - c.height / 2.0f}
                             : eng::Point2{visible.width / 2.0f - c.width / 2.0f,
                                           visible.height / 2.0f - c.height / 2.0f},
                     seconds);
    }
    placeElement(m_diamondsLabel.get(),
                 rotated ? eng::Point2{4.0f - h, W + h - 38.0f} : eng::Point2{4.0f, H - 38.0f}, seconds);
    // These take no duration: they are set in place at once, even while the others are still
    // sliding.
    placeGenreElements();
}

eng::Point2 HudNodeBase::scoreLabelRotationTarget(bool rotated) const {
    const float W = m_visibleWidth;
    const float H = m_displayHeight;
    const float h = (H - W) / 2.0f;
    // Turned, the line sits 1 below the top edge, upright 2 below it. With W = 400 and H = 800
    // these are (-196, 599) and (4, 798).
    return rotated ? eng::Point2{4.0f - h, W + h - 1.0f} : eng::Point2{4.0f, H - 2.0f};
}

void HudNodeBase::setLeaderboardRow(int index, const std::string& name, bool isUser) {
    // The index must be that of an existing row; at() does not accept one beyond the list.
    eng::Label* row = m_rowLabels.at(static_cast<std::size_t>(index));
    if (row->getString() != name) {
        row->setString(name);
        fitRowToWidth(row, kNameColumn - kRowEdgeMargin);
    }
    // Set even when the text is unchanged, since the user may have taken or left this row and the
    // world's GUI colour may have changed.
    row->setColor(isUser ? kUserRowColor : m_guiColor);
    if (!m_userBar) return;
    // One bar serves all rows, and m_userBarRow tells which one has it. When the user climbs from
    // row 3 to row 1, row 1 takes the bar, and row 3 then finds it is no longer its own and leaves
    // it shown. On the way down, row 1 hides it and row 3 shows it again.
    if (isUser) {
        // Behind the user's row, clear of the place numbers.
        m_userBar->setPosition(kRowEdgeMargin - kLeaderboardWidth,
                               row->getPositionY() - kUserBarHeight + 1.6f);
        m_userBar->setVisible(true);
        m_userBarRow = index;
    } else if (m_userBarRow == index) {
        m_userBar->setVisible(false);
        m_userBarRow = -1;
    }
}

void HudNodeBase::setLeaderboardRow(int index, const std::string& name, long long score, bool isUser) {
    setLeaderboardRow(index, name, isUser);
    if (static_cast<std::size_t>(index) >= m_rowScoreLabels.size()) return;
    eng::Label* label = m_rowScoreLabels.at(static_cast<std::size_t>(index));
    const std::string text = std::to_string(score);
    if (label->getString() != text) label->setString(text);
    label->setColor(isUser ? kUserRowColor : m_guiColor);
}

void HudNodeBase::clearLeaderboardRow(int index) {
    eng::Label* row = m_rowLabels.at(static_cast<std::size_t>(index));
    if (!row->getString().empty()) row->setString("");
    // An emptied row gives up the bar if it had it, or the bar would stay behind a blank line.
    if (m_userBar && m_userBarRow == index) {
        m_userBar->setVisible(false);
        m_userBarRow = -1;
    }
    if (static_cast<std::size_t>(index) < m_rowScoreLabels.size()) {
        eng::Label* score = m_rowScoreLabels.at(static_cast<std::size_t>(index));
        if (!score->getString().empty()) score->setString("");
    }
}

// ---- the genre's elements ---------------------------------------------------------

void HudNodeBase::createGenreElements() {
    const auto guiOpacity = static_cast<std::uint8_t>(m_guiOpacity);

    // The user's own place when it is below the ten: one more row under the
    // panel, on the user's light bar.
    m_ownRow = eng::Node::create();
    m_ownRow->setVisible(false);
    // Part of the expanded panel, so folding the leaderboard hides this row too.
    m_leaderboardExpanded->addChild(m_ownRow.get());
    eng::RoundedRect* ownBacking =
        eng::RoundedRect::create(kBackingFill, {0, 0, 0, 0}, kOwnRowHeight / 2.0f, 0.0f);
    ownBacking->setContentSize({kLeaderboardWidth, kOwnRowHeight});
    m_ownRow->addChild(ownBacking);
    eng::RoundedRect* ownBar =
        eng::RoundedRect::create(kUserBarFill, {0, 0, 0, 0}, kUserBarHeight / 2.0f, 0.0f);
    ownBar->setContentSize({kLeaderboardWidth - kLeaderboardInset - 4.0f, kUserBarHeight});
    ownBar->setPosition(kRowEdgeMargin, (kOwnRowHeight - kUserBarHeight) / 2.0f);
    m_ownRow->addChild(ownBar);
    const float textTop = kOwnRowHeight - 2.2f;
    // Positions here count from the row's own left edge. placeGenreElements sets that edge on the
    // panel's, so the columns line up with those of the rows above, which count back from the
    // right.
    m_ownNameLabel = makeLabel("", {kNameInset, textTop}, {0.0f, 1.0f}, kRowScale);
    m_ownNameLabel->setColor(kUserRowColor);
    m_ownRow->addChild(m_ownNameLabel.get());
    m_ownScoreLabel =
        makeLabel("", {kLeaderboardWidth - kScoreRight, textTop - 0.9f}, {1.0f, 1.0f}, kScoreScale);
    m_ownScoreLabel->setColor(kUserRowColor);
    m_ownRow->addChild(m_ownScoreLabel.get());
    m_ownRankLabel = makeLabel("", {kLeaderboardWidth - 13.5f, textTop - 0.9f}, {0.5f, 1.0f}, kScoreScale);
    m_ownRankLabel->setColor(m_guiColor);
    m_ownRankLabel->setOpacity(guiOpacity);
    m_ownRow->addChild(m_ownRankLabel.get());

    m_killFeed = KillFeed::create();
    m_killFeed->setGoodColor(m_guiColor);
    addChild(m_killFeed.get());

    // Whom spectating follows, under the "Spectate" title, and how to change it.
    m_spectateCard =
        eng::RoundedRect::create(kBackingFill, {m_guiColor.r, m_guiColor.g, m_guiColor.b, 150}, 7.0f, 1.0f);
    m_spectateCard->setContentSize({kSpectateCardWidth, kSpectateCardHeight});
    m_spectateCard->setCascadeOpacityEnabled(true);
    m_spectateCard->setVisible(false);
    addChild(m_spectateCard.get());
    m_spectateCaption = makeLabel("Watching", {7.0f, kSpectateCardHeight - 4.0f}, {0.0f, 1.0f}, 0.36f);
    m_spectateCaption->setColor(m_guiColor);
    m_spectateCard->addChild(m_spectateCaption.get());
    m_spectateName = makeLabel("", {7.0f, kSpectateCardHeight - 12.5f}, {0.0f, 1.0f}, kSpectateNameScale);
    m_spectateName->setColor({255, 255, 255});
    m_spectateCard->addChild(m_spectateName.get());
    m_spectateScore =
        makeLabel("", {kSpectateCardWidth - 7.0f, kSpectateCardHeight - 4.0f}, {1.0f, 1.0f}, 0.36f);
    m_spectateScore->setColor(m_guiColor);
    m_spectateCard->addChild(m_spectateScore.get());

    // On a pill of its own: it sits over the world, where a bright body may pass.
    m_spectateHint =
        makeLabel("Tab, arrows or click: next player    Esc: home", {}, {0.5f, 0.5f}, kSpectateHintScale);
    m_spectateHint->setColor(m_guiColor);
    m_spectateHint->setOpacity(guiOpacity);
    // The content size ignores the scale, so it is applied by hand, plus 7 units at each end: a
    // text 500 wide gives 500 * 0.42 + 14 = 224.
    const eng::Size2 hint{m_spectateHint->getContentSize().width * kSpectateHintScale + 14.0f, 14.0f};
    m_spectateHintPill = eng::RoundedRect::create(kBackingFill, {0, 0, 0, 0}, hint.height / 2.0f, 0.0f);
    m_spectateHintPill->setContentSize(hint);
    m_spectateHintPill->setCascadeOpacityEnabled(true);
    m_spectateHintPill->setVisible(false);
    m_spectateHint->setPosition(hint.width / 2.0f, hint.height / 2.0f);
    m_spectateHintPill->addChild(m_spectateHint.get());
    addChild(m_spectateHintPill.get());
}

void HudNodeBase::attachWorld(GameNodeBase* world) {
    if (!world) return;
    // Made once, with the size of the first world attached; a later call keeps it.
    if (!m_minimap) {
        m_minimap = Minimap::create({world->getWorldWidth(), world->getWorldHeight()}, m_guiColor);
        if (m_minimap) {
            m_minimap->setVisible(eng::UserDefault::getInstance()->getBoolForKey(kMinimapPreference, true));
            addChild(m_minimap.get());
        }
    }
    // Added on every call, so attach a world once: a second call would put each of its ended
    // players in the feed twice.
    world->addPlayerEndedObserver([this](const PlayerEnd& end) { playerEnded(end); });
    // Placed again because the feed's position depends on where the new minimap ends.
    placeGenreElements();
}

eng::Rect HudNodeBase::screenBox() const {
    const float W = m_visibleWidth;
    const float H = m_displayHeight;
    if (!m_rotated) return {0.0f, 0.0f, W, H};
    // Turned, the display's own box stands across the screen: the screen's
    // bottom-left is (-h, h) of it and its size is H x W.
    const float h = (H - W) / 2.0f;
    // With W = 400 and H = 800 this is 800 x 400 from (-200, 200). Its centre is (200, 400), the
    // same as the upright box's, since the display turns about its middle.
    return {-h, h, H, W};
}

void HudNodeBase::placeGenreElements() {
    const eng::Rect box = screenBox();
    const float left = box.origin.x;
    const float bottom = box.origin.y;
    const float width = box.size.width;
    const float top = bottom + box.size.height;

    // Without a minimap the feed may reach to the left edge. A hidden minimap still counts with
    // its width, so toggling it does not shift the feed.
    float minimapRight = left;
    if (m_minimap) {
        m_minimap->setPosition(left + kMargin, bottom + kMinimapBottom);
        minimapRight = left + kMargin + m_minimap->getContentSize().width;
    }
    if (m_killFeed) {
        // Centred on the screen, or as near as the minimap leaves room for;
        // low between the corner buttons where the screen is wide enough,
        // above them where it is not.
        const float centre = std::min(std::max(left + width / 2.0f, minimapRight + 4.0f + kFeedHalfWidth),
                                      left + width - kFeedHalfWidth);
        // Both ends must clear the buttons. A feed pushed right by the minimap may therefore have
        // to go up, although its width alone would fit.
        const bool clearOfButtons = centre - kFeedHalfWidth > left + kCornerButtonsWidth &&
                                    centre + kFeedHalfWidth < left + width - kCornerButtonsWidth;
        m_killFeed->setPosition(centre, bottom + (clearOfButtons ? kFeedBottomLow : kFeedBottom));
    }
    if (m_ownRow) {
        // Counted from the panel's top right corner: the row starts at the panel's left edge, and
        // its lower edge lies 3 + 16 = 19 under the panel's.
        m_ownRow->setPosition(-kLeaderboardWidth, -kLeaderboardHeight - kOwnRowGap - kOwnRowHeight);
    }
    if (m_spectateCard) {
        // As wide as the space left of the leaderboard allows.
        const float panelLeft = left + width - 2.0f - kLeaderboardWidth;
        // The space between 4 units from the left edge and 4 before the panel, held between 60 and
        // 150: a panel starting at 130 on an upright display leaves 122.
        const float cardWidth = std::clamp(panelLeft - 4.0f - (left + 4.0f), 60.0f, kSpectateCardWidth);
        m_spectateCard->setContentSize({cardWidth, kSpectateCardHeight});
        m_spectateCard->setPosition(left + 4.0f, top - 24.0f - kSpectateCardHeight);
        // The score is anchored at its right end, so it has to follow the card's right edge.
        m_spectateScore->setPositionX(cardWidth - 7.0f);
    }
    if (m_spectateHintPill) {
        m_spectateHintPill->setPosition(left + (width - m_spectateHintPill->getContentSize().width) / 2.0f,
                                        bottom + kSpectateHintBottom - 3.0f);
    }
}

// An own rank of 0 means not given: the user's place is then taken from the list.
void HudNodeBase::showStandings(const std::vector<Standing>& standings) { showStandings(standings, 0); }

void HudNodeBase::showStandings(const std::vector<Standing>& standings, int ownRank) {
    // Kept for spectating, which looks up and steps through players between two updates.
    m_standings = standings;
    m_rowsShown.clear();
    const Standing* user = nullptr;
    int userRank = 0;
    // Goes through the whole list, not just the rows shown, because the user may stand further
    // down.
    for (std::size_t i = 0; i < standings.size(); ++i) {
        if (standings[i].self) {
            user = &standings[i];
            // A rank given by the caller wins over the position in the list: at index 10 the user
            // is 11th, but with an own rank of 37 the row says 37.
            userRank = ownRank > 0 ? ownRank : static_cast<int>(i) + 1;
        }
    }
    for (int i = 0; i < kLeaderboardRows; ++i) {
        const auto index = static_cast<std::size_t>(i);
        if (index < standings.size()) {
            const Standing& standing = standings[index];
            setLeaderboardRow(i, standing.name, standing.score, standing.self);
            m_rowsShown.push_back({i + 1, standing.name, standing.score, standing.self});
        } else {
            clearLeaderboardRow(i);
        }
    }
    // Without a user in the list the rank is still 0, which hides the extra row. Within the ten
    // the user already has a row, so it is hidden then too.
    showOwnRank(userRank > kLeaderboardRows ? user : nullptr, userRank);
    if (user && userRank > kLeaderboardRows) m_rowsShown.push_back({userRank, user->name, user->score, true});

    if (m_spectating) {
        // A followed player who left the ten (or the world) hands over to the heaviest.
        const std::size_t count = std::min<std::size_t>(standings.size(), kSpectatedPlayers);
        const auto found =
            std::find_if(standings.begin(), standings.begin() + static_cast<std::ptrdiff_t>(count),
                         [this](const Standing& s) { return s.player == m_spectateTarget; });
        // The search covers the listed players only and compares addresses, so a player who is
        // gone is not read here.
        if (found == standings.begin() + static_cast<std::ptrdiff_t>(count)) {
            m_spectateTarget = standings.empty() ? nullptr : standings.front().player;
        }
    }
    // After the target is settled, so that the minimap and the card below agree on who is
    // followed.
    if (m_minimap) m_minimap->setMarks(standings, m_spectating ? m_spectateTarget : nullptr);
    updateSpectateCard();
}

void HudNodeBase::showOwnRank(const Standing* user, int rank) {
    if (!m_ownRow) return;
    m_ownRow->setVisible(user != nullptr);
    // With nobody to show, the old texts may stay: the row is hidden.
    if (!user) return;
    m_ownRankLabel->setString(std::to_string(rank));
    if (m_ownNameLabel->getString() != user->name) {
        m_ownNameLabel->setString(user->name);
        // Shrunk to the same width as the names of the ten, so that it stays clear of its score.
        fitRowToWidth(m_ownNameLabel.get(), kNameColumn - kRowEdgeMargin);
    }
    m_ownScoreLabel->setString(std::to_string(user->score));
}

std::size_t HudNodeBase::observedStanding() const {
    // 0 is also the answer when nobody is followed or the target is not listed, so callers must
    // first make sure that the standings are not empty.
    if (!m_spectating) return 0;
    const std::size_t count = std::min<std::size_t>(m_standings.size(), kSpectatedPlayers);
    for (std::size_t i = 0; i < count; ++i) {
        if (m_standings[i].player == m_spectateTarget) return i;
    }
    return 0;
}

void HudNodeBase::spectateNext(int step) {
    if (!m_spectating || m_standings.empty()) return;
    const auto count = static_cast<int>(std::min<std::size_t>(m_standings.size(), kSpectatedPlayers));
    const int current = static_cast<int>(observedStanding());
    // The remainder of a negative number is negative in C++, so count is added before the second
    // one: stepping back from the first of 10 gives -1, then 9, the last. Larger steps wrap as
    // well.
    const int next = ((current + step) % count + count) % count;
    m_spectateTarget = m_standings[static_cast<std::size_t>(next)].player;
    // The mode sorts afresh and points the camera at the new target.
    updateLeaderboard();
}

std::optional<LeaderboardRow> HudNodeBase::getSpectatingTarget() const {
    if (!m_spectating || m_standings.empty()) return std::nullopt;
    const std::size_t index = observedStanding();
    const Standing& target = m_standings[index];
    // The rank is the place in the stored list, counted from 1.
    return LeaderboardRow{static_cast<int>(index) + 1, target.name, target.score, target.self};
}

void HudNodeBase::updateSpectateCard() {
    if (!m_spectateCard) return;
    const std::optional<LeaderboardRow> target = getSpectatingTarget();
    m_spectateCard->setVisible(target.has_value());
    // The hint stays for as long as spectating lasts, even when there is nobody to watch and the
    // card is hidden.
    m_spectateHintPill->setVisible(m_spectating);
    if (!target) return;
    if (m_spectateName->getString() != target->name) {
        m_spectateName->setString(target->name);
        // Leaves 7 units at each side. On a card 150 wide that is 136, so a name 272 wide, which
        // would take 149.6 at 0.55, is scaled to 0.5.
        const float room = m_spectateCard->getContentSize().width - 14.0f;
        const float natural = m_spectateName->getContentSize().width;
        m_spectateName->setScale(natural * kSpectateNameScale > room ? room / natural : kSpectateNameScale);
    }
    m_spectateScore->setString("#" + std::to_string(target->rank) + "  " + std::to_string(target->score));
}

void HudNodeBase::toggleMinimap() {
    if (!m_minimap) return;
    const bool visible = !m_minimap->isVisible();
    m_minimap->setVisible(visible);
    eng::UserDefault* preferences = eng::UserDefault::getInstance();
    // Stored and flushed at once; attachWorld reads it when it makes the minimap, so the choice
    // holds for the next display.
    preferences->setBoolForKey(kMinimapPreference, visible);
    preferences->flush();
}

void HudNodeBase::playerEnded(const PlayerEnd& end) {
    if (!m_killFeed) return;
    // Only ends that involve the user and another player give a line. A user who ends with no
    // killer gets none, nor do computer players ending one another. The flag tells a line that is
    // bad for the user from a good one.
    if (end.victimIsUser && !end.killer.empty()) {
        m_killFeed->addLine(end.killer + " " + endVerb() + " you", false);
    } else if (end.killerIsUser && !end.victimIsUser) {
        m_killFeed->addLine("You " + endVerb() + " " + end.victim, true);
    }
}

void HudNodeBase::clearKillFeed() {
    if (m_killFeed) m_killFeed->clear();
}
