#include "snakes/HudNode.h"

#include <algorithm>
#include <vector>

#include "catalogue/GameData.h"
#include "catalogue/GlobalLeaderboardManager.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateTo.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/core/BoxedValue.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "framework/JoypadNode.h"
#include "frontend/SettingsNode.h"
#include "persistence/GameSaveData.h"
#include "snakes/EnemyPlayerNode.h"
#include "snakes/GameLayer.h"
#include "snakes/GameNode.h"
#include "snakes/LocalPlayerNode.h"

namespace {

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
constexpr float kRankArrowGap = 14.0f;
constexpr float kMargin = 5.0f;
constexpr float kActionButtonY = 40.0f;
constexpr float kTutorialScale = 0.8f;
constexpr float kTutorialPulseLow = 0.7f;
constexpr float kTutorialPulseSeconds = 0.3f;
const eng::RGB8 kPureGreen{0, 255, 0};
const eng::RGB8 kPureRed{255, 0, 0};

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
    const float width = row->getContentSize().width;
    row->setScale(width * kRowScale > maxWidth ? maxWidth / width : kRowScale);
}

eng::Sprite* frameSprite(const std::string& frame, eng::Point2 anchor) {
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(frame);
    if (!sprite) sprite = eng::Sprite::create();
    sprite->setAnchorPoint(anchor);
    return sprite;
}

void moveTo(eng::Node* node, eng::Point2 target, float seconds) {
    if (node) node->runAction(eng::MoveTo::create(seconds, target));
}

}  // namespace

HudNode* HudNode::createWithNodeGameLayer(eng::Node* parent, GameLayer* layer) {
    return eng::createAutoreleased<HudNode>(parent, layer);
}

HudNode::HudNode() = default;

HudNode::~HudNode() { eng::NotificationCenter::getInstance()->removeAllObservers(this); }

GameLayer* HudNode::snakeLayer() const { return static_cast<GameLayer*>(m_gameLayer); }

bool HudNode::isPlaying() const {
    return m_gameLayer && m_gameLayer->getState() == GameLayerBase::kStatePlaying;
}

bool HudNode::init(eng::Node* parent, GameLayer* layer) {
    const eng::Director* director = eng::Director::getInstance();
    const eng::Size2 visible = director->getVisibleSize();
    const float W = visible.width;
    const float banner = W * kBannerStripRatio;
    const float H = visible.height - banner;
    m_visibleWidth = W;
    m_displayHeight = H;
    setContentSize({W, H});
    setAnchorPoint({0.5f, 0.5f});
    setPosition(W / 2.0f, visible.height / 2.0f + W * 25.0f / 320.0f);

    auto* center = eng::NotificationCenter::getInstance();
    center->removeObserver(this, "orientationChanged");
    center->addObserver(this, "orientationChanged", [this](eng::Ref* object) {
        const auto* boxed = dynamic_cast<const eng::BoxedValue*>(object);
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
    m_rankArrow->setColor(kPureGreen);
    m_rankArrow->setVisible(false);
    addChild(m_rankArrow.get());

    const int saved = GameSaveData::getInstance()->getDiamonds();
    m_diamondsLabel = makeLabel(saved > 0 ? "Diamonds: " + std::to_string(saved) : std::string("Diamonds: -"),
                                {4.0f, H - 38.0f}, {0.0f, 1.0f}, kInfoScale);
    m_diamondsLabel->setColor(m_guiColor);
    m_diamondsLabel->setOpacity(guiOpacity);
    addChild(m_diamondsLabel.get());

    m_leaderboardContainer = eng::Node::create();
    m_leaderboardContainer->setPosition(W - 2.0f, H - 1.0f);
    addChild(m_leaderboardContainer.get());

    m_leaderboardExpanded = eng::Node::create();
    m_leaderboardContainer->addChild(m_leaderboardExpanded.get());

    eng::ui::Button* leaderboardButton = eng::ui::Button::create("1px.png");
    leaderboardButton->setAnchorPoint({1.0f, 1.0f});
    leaderboardButton->setScale(kLeaderboardButtonScale);
    leaderboardButton->setColor(kPureRed);
    leaderboardButton->setOpacity(0);
    m_leaderboardContainer->addChild(leaderboardButton);
    m_leaderboardButton = leaderboardButton;

    m_leaderboardCollapsed = frameSprite("leaderboard_on.png", {1.0f, 1.0f});
    m_leaderboardCollapsed->setColor(m_guiColor);
    m_leaderboardCollapsed->setVisible(false);
    m_leaderboardContainer->addChild(m_leaderboardCollapsed.get());

    m_leaderboardOpenArrow = frameSprite("leaderboard_on_arrow.png", {1.0f, 1.0f});
    m_leaderboardOpenArrow->setVisible(false);
    m_leaderboardContainer->addChild(m_leaderboardOpenArrow.get());

    m_leaderboardBackground = frameSprite("leaderboard_off.png", {1.0f, 1.0f});
    m_leaderboardBackground->setColor(m_guiColor);
    m_leaderboardExpanded->addChild(m_leaderboardBackground.get());

    m_leaderboardExpanded->addChild(frameSprite("leaderboard_off_numbers.png", {1.0f, 1.0f}));

    m_leaderboardTitle = makeLabel("Leaderboard", {-kLeaderboardInset, -1.0f}, {1.0f, 1.0f}, kInfoScale);
    m_leaderboardTitle->setColor(m_guiColor);
    m_leaderboardTitle->setOpacity(guiOpacity);
    m_leaderboardContainer->addChild(m_leaderboardTitle.get());

    for (int i = 0; i < kLeaderboardRows; ++i) {
        const float y = -kRowHeight * (static_cast<float>(i) + 0.5f) - kRowsTop;
        eng::Label* row = makeLabel("0", {-kLeaderboardInset, y}, {1.0f, 1.0f}, kRowScale);
        row->setColor(m_guiColor);
        row->setOpacity(guiOpacity);
        m_leaderboardExpanded->addChild(row);
        m_rowLabels.pushBack(row);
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

    m_actionTutorialLabel =
        makeLabel("Double tap to hyperspeed", {W / 2.0f, m_settingsButton->getPositionY() + kMargin},
                  {0.5f, 0.0f}, kTutorialScale);
    m_actionTutorialLabel->setColor(m_guiColor);
    m_actionTutorialLabel->setOpacity(guiOpacity);
    m_actionTutorialLabel->setVisible(false);
    addChild(m_actionTutorialLabel.get());

    leaderboardButton->addTouchEventListener(
        [this](eng::Ref* sender, eng::ui::TouchEventType type) { buttonLeaderboardHandler(sender, type); });
    m_actionButton->addTouchEventListener(
        [this](eng::Ref* sender, eng::ui::TouchEventType type) { buttonHyperspeedHandler(sender, type); });
    m_settingsButton->addTouchEventListener(
        [this](eng::Ref* sender, eng::ui::TouchEventType type) { buttonAudioHandler(sender, type); });

    m_joypad = JoypadNode::createWithNode(layer);
    if (m_joypad) m_joypad->deactivate();

    if (parent) parent->addChild(this);
    setVisible(false);

    center->removeObserver(this, "didChangeWorldSkin");
    center->addObserver(this, "didChangeWorldSkin",
                        [this](eng::Ref* sender) { handleWorldSkinChange(sender); });
    center->removeObserver(this, "increaseDiamonds");
    center->addObserver(this, "increaseDiamonds", [this](eng::Ref* sender) { increaseDiamondCount(sender); });
    return true;
}

bool HudNode::compareScores(const void* a, const void* b) {
    return static_cast<const PlayerNode*>(a)->getMass() > static_cast<const PlayerNode*>(b)->getMass();
}

void HudNode::updateLeaderboard() {
    m_sortedPlayers.clear();
    GameLayer* layer = snakeLayer();
    GameNode* world = layer ? layer->getGameNode() : nullptr;
    if (!world) return;
    for (EnemyPlayerNode* enemy : world->getEnemies()) m_sortedPlayers.pushBack(enemy);
    LocalPlayerNode* user = world->getLocalPlayer();
    if (isPlaying() && user) m_sortedPlayers.pushBack(user);

    std::vector<PlayerNode*> order(m_sortedPlayers.begin(), m_sortedPlayers.end());
    std::stable_sort(order.begin(), order.end(),
                     [](const PlayerNode* a, const PlayerNode* b) { return compareScores(a, b); });
    m_sortedPlayers.clear();
    for (PlayerNode* player : order) m_sortedPlayers.pushBack(player);

    const float rowWidth = m_leaderboardBackground ? m_leaderboardBackground->getContentSize().width -
                                                         kLeaderboardInset - kRowEdgeMargin
                                                   : 0.0f;
    for (int i = 0; i < kLeaderboardRows; ++i) {
        eng::Label* row = m_rowLabels.at(static_cast<std::size_t>(i));
        if (static_cast<std::size_t>(i) < order.size()) {
            PlayerNode* player = order[static_cast<std::size_t>(i)];
            if (row->getString() != player->getName()) {
                row->setString(player->getName());
                if (rowWidth > 0.0f) fitRowToWidth(row, rowWidth);
            }
            row->setColor(player == user ? kUserRowColor : m_guiColor);
        } else if (!row->getString().empty()) {
            row->setString("");
        }
        if (i == 0 && !isPlaying()) world->updatePlayerToObserve(order.empty() ? nullptr : order.front());
    }
}

void HudNode::buttonLeaderboardHandler(eng::Ref* /*sender*/, eng::ui::TouchEventType type) {
    if (type != eng::ui::TouchEventType::Ended) return;
    const bool expanded = m_leaderboardExpanded->isVisible();
    m_leaderboardExpanded->setVisible(!expanded);
    m_leaderboardOpenArrow->setVisible(expanded);
    m_leaderboardCollapsed->setVisible(expanded);
}

void HudNode::buttonHyperspeedHandler(eng::Ref* /*sender*/, eng::ui::TouchEventType type) {
    GameLayer* layer = snakeLayer();
    GameNode* world = layer ? layer->getGameNode() : nullptr;
    LocalPlayerNode* user = world ? world->getLocalPlayer() : nullptr;
    if (!user) return;
    if (type == eng::ui::TouchEventType::Began) {
        user->hyperspeed();
    } else if (type == eng::ui::TouchEventType::Ended || type == eng::ui::TouchEventType::Canceled) {
        user->stopHyperSpeed();
    }
}

void HudNode::buttonAudioHandler(eng::Ref* /*sender*/, eng::ui::TouchEventType type) {
    if (type == eng::ui::TouchEventType::Ended && m_gameLayer) m_gameLayer->showSettings(true);
}

void HudNode::updateActionButtonColor() {
    GameLayer* layer = snakeLayer();
    GameNode* world = layer ? layer->getGameNode() : nullptr;
    LocalPlayerNode* user = world ? world->getLocalPlayer() : nullptr;
    if (!user || !m_actionButton) return;
    if (user->getMass() > kBoostMass) {
        m_actionButton->loadTextureNormal("boost_button.png", eng::ui::TextureResType::Plist);
        m_actionButton->setColor(m_guiColor);
    } else {
        m_actionButton->loadTextureNormal("boost_button_off.png", eng::ui::TextureResType::Plist);
    }
}

void HudNode::updateActionButtonVisibility() {
    const bool enabled = eng::UserDefault::getInstance()->getBoolForKey("action_button_enabled", true);
    if (m_actionButton) m_actionButton->setVisible(isPlaying() && enabled);
    updateSettingsButtonPosition();
}

void HudNode::showActionTutorial() {
    if (!m_actionTutorialLabel) return;
    m_actionTutorialLabel->setVisible(true);
    m_actionTutorialLabel->runAction(eng::RepeatForever::create(
        eng::Sequence::create({eng::ScaleTo::create(kTutorialPulseSeconds, kTutorialScale),
                               eng::ScaleTo::create(kTutorialPulseSeconds, kTutorialPulseLow)})));
}

void HudNode::hideActionTutorial() {
    if (!m_actionTutorialLabel) return;
    m_actionTutorialLabel->stopAllActions();
    m_actionTutorialLabel->setVisible(false);
}

eng::Point2 HudNode::getSettingsButtonPosition() const {
    const float W = m_visibleWidth;
    const float h = (m_displayHeight - W) / 2.0f;
    const float w = m_actionButton ? m_actionButton->getContentSize().width : 0.0f;
    const bool enabled = eng::UserDefault::getInstance()->getBoolForKey("action_button_enabled", true);
    if (enabled && m_actionButtonLeft && isPlaying()) {
        return m_rotated ? eng::Point2{W + h - kMargin - w / 2.0f, h + kMargin}
                         : eng::Point2{W - w / 2.0f - kMargin, kMargin};
    }
    return m_rotated ? eng::Point2{kMargin - h, h + kMargin} : eng::Point2{kMargin, kMargin};
}

void HudNode::updateSettingsButtonPosition() {
    if (!m_settingsButton) return;
    m_settingsButton->stopAllActions();
    m_settingsButton->setPosition(getSettingsButtonPosition());
}

eng::Point2 HudNode::actionButtonPosition(bool left, bool rotated) const {
    const float W = m_visibleWidth;
    const float h = (m_displayHeight - W) / 2.0f;
    const eng::Size2 size = m_actionButton ? m_actionButton->getContentSize() : eng::Size2{};
    const float w = size.width;
    const float hb = size.height;
    if (left) {
        return rotated ? eng::Point2{w / 2.0f + kMargin - h, h + kMargin + hb / 2.0f}
                       : eng::Point2{w / 2.0f + kMargin, kActionButtonY};
    }
    return rotated ? eng::Point2{W + h - w / 2.0f - kMargin, h + kMargin + hb / 2.0f}
                   : eng::Point2{W - w / 2.0f - kMargin, kActionButtonY};
}

void HudNode::moveActionButton(bool left) {
    if (left != m_actionButtonLeft && m_actionButton) {
        m_actionButtonLeft = left;
        m_actionButton->stopAllActions();
        m_actionButton->setPosition(actionButtonPosition(left, m_rotated));
    }
    updateSettingsButtonPosition();
}

void HudNode::resetScore() {
    m_score = 0;
    m_lastGlobalRank = 0;
    GlobalLeaderboardManager::getInstance()->reset(GlobalLeaderboardManager::kModeSnakes);
    updateScoreLabel();
    updateGlobalRankLabel();
}

void HudNode::startSpectateMode() {
    HudNodeBase::startSpectateMode();
    GameLayer* layer = snakeLayer();
    if (layer && layer->getGameNode()) layer->getGameNode()->updatePlayerToObserve();
}

void HudNode::orientationChanged(const eng::ValueMap& parameters) {
    // A report without an orientation says nothing about the device.
    const auto found = parameters.find("orientation");
    if (found == parameters.end()) return;
    if (!eng::UserDefault::getInstance()->getBoolForKey("auto_orientation_enabled", false)) return;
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

void HudNode::updateUIRotation(bool rotated) {
    m_rotated = rotated;
    const auto angle = static_cast<float>(m_rotationAngle);
    runAction(eng::RotateTo::create(kRotateSeconds, angle));
    SettingsNode* settings = m_gameLayer ? m_gameLayer->getSettingsNode() : nullptr;
    if (settings) settings->runAction(eng::RotateTo::create(kRotateSeconds, angle));

    const float W = m_visibleWidth;
    const float H = m_displayHeight;
    const float h = (H - W) / 2.0f;
    const float rankWidth = m_globalRankLabel->getContentSize().width * m_globalRankLabel->getScale();
    const eng::Point2 settingsTarget = getSettingsButtonPosition();

    moveTo(m_scoreLabel.get(), rotated ? eng::Point2{4.0f - h, W + h - 1.0f} : eng::Point2{4.0f, H - 2.0f},
           kRotateSeconds);
    moveTo(m_globalRankLabel.get(),
           rotated ? eng::Point2{4.0f - h, W + h - 20.0f} : eng::Point2{4.0f, H - 20.0f}, kRotateSeconds);
    moveTo(m_rankArrow.get(),
           rotated ? eng::Point2{rankWidth + kRankArrowGap - h, W + h - 29.0f}
                   : eng::Point2{rankWidth + kRankArrowGap, H - 29.0f},
           kRotateSeconds);
    moveTo(m_leaderboardContainer.get(),
           rotated ? eng::Point2{W + h - 2.0f, W + h - 1.0f} : eng::Point2{W - 2.0f, H - 1.0f},
           kRotateSeconds);
    moveTo(m_settingsButton.get(), settingsTarget, kRotateSeconds);
    moveTo(m_actionTutorialLabel.get(), {W / 2.0f, settingsTarget.y + kMargin}, kRotateSeconds);
    moveTo(m_actionButton.get(), actionButtonPosition(m_actionButtonLeft, rotated), kRotateSeconds);

    if (eng::Node* canvas = settings ? settings->getCanvas() : nullptr) {
        const eng::Size2 c = canvas->getContentSize();
        const eng::Size2 visible = eng::Director::getInstance()->getVisibleSize();
        moveTo(canvas,
               rotated ? eng::Point2{-H + c.width / 2.0f, W / 2.0f - c.height / 2.0f}
                       : eng::Point2{visible.width / 2.0f - c.width / 2.0f,
                                     visible.height / 2.0f - c.height / 2.0f},
               kRotateSeconds);
    }
    moveTo(m_diamondsLabel.get(),
           rotated ? eng::Point2{4.0f - h, W + h - 38.0f} : eng::Point2{4.0f, H - 38.0f}, kRotateSeconds);
}
