/*
 * Runs the panel shown after a game: it counts up the diamonds earned and offers a video that
 * doubles them. init builds the parts, subscribes to the ad notifications and starts a poll of
 * GameData::canShowAdsInit; the ready and not-ready notifications then switch the video button. A
 * press starts the video, and the reward notification credits the diamonds and restarts the count
 * at twice the amount. m_shownCount and m_multiplier carry the count between timed steps, while
 * m_videoReady and m_videoRequested decide whether the button may act. reset prepares the panel
 * for another game but does not start the count, which is updateCounter's job.
 */
#include "frontend/GameOverNode.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "catalogue/GameData.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/Saturating.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextField.h"
#include "framework/GameLayerBase.h"
#include "frontend/HomeGui.h"
#include "host/ZentrikFWHelper.h"
#include "persistence/GameSaveData.h"

namespace {

constexpr const char* kFontFile = "Arial_Rounded_MT_Bold.fnt";
constexpr const char* kRewardNotification = "unityAdsRewardCallback";
constexpr const char* kVideoReadyNotification = "incentVideoReady";
constexpr const char* kVideoNotReadyNotification = "incentVideoNotReady";
constexpr const char* kBackToHomeNotification = "GAME_OVER_BACK_TO_HOME";
constexpr float kIconRotation = -30.0f;
constexpr float kTitleScale = 0.8f;
constexpr float kOfferScale = 0.6f;
constexpr float kVideoIconScale = 0.6f;
// Marks the pending count-up step so that rewardCallback can find and stop it.
constexpr int kCountUpTag = 0x6a0e;

std::string countText(int count) {
    // Room for the longest int: a plus sign, ten digits and a minus sign if there is one, and the
    // terminator make 13 characters at most.
    char text[16];
    std::snprintf(text, sizeof text, "+%d", count);
    return text;
}

eng::ui::Button* makeButton(const std::string& image) {
    eng::ui::Button* button = eng::ui::Button::create(image);
    if (!button) return nullptr;
    button->setZoomScale(0.0f);
    button->setPressedActionEnabled(false);
    return button;
}

// Anchor and position are both at the origin, so once added to a button the outline starts at that
// button's bottom-left corner.
eng::Sprite* makeOutline(const std::string& image) {
    eng::Sprite* outline = eng::Sprite::create(image);
    if (!outline) return nullptr;
    outline->setAnchorPoint({0.0f, 0.0f});
    outline->setPosition(0.0f, 0.0f);
    return outline;
}

std::uint8_t lighten(std::uint8_t channel) {
    // The sum is formed in int and capped before narrowing; in eight bits a bright channel would
    // wrap round to a dark one.
    return static_cast<std::uint8_t>(std::min(255, channel + GameOverNode::kOutlineLighten));
}

}  // namespace

GameOverNode* GameOverNode::createWithHomeGui(HomeGui* home) {
    return eng::createAutoreleased<GameOverNode>(home);
}

GameOverNode::GameOverNode() = default;

// The observers hold a bare this, so they must be gone before the node is.
GameOverNode::~GameOverNode() { eng::NotificationCenter::getInstance()->removeAllObservers(this); }

// Fails without the panel, the count label or either button, which later code uses unchecked in
// places. The other parts may be null and are tested wherever they are used. Positions are
// fractions of the panel's size, so the layout follows the image.
bool GameOverNode::init(HomeGui* home) {
    m_home = home;
    m_panel = eng::Sprite::create("panel_base.png");
    if (!m_panel) return false;
    const eng::Size2 panel = m_panel->getContentSize();
    const float pw = panel.width;
    const float ph = panel.height;

    m_diamondIcon = eng::Sprite::create("icon_diamond.png");
    if (m_diamondIcon) {
        m_diamondIcon->setPosition(0.4f * pw, 0.67f * ph);
        m_diamondIcon->setRotation(kIconRotation);
    }

    m_countLabel = eng::Label::createWithBMFont(kFontFile, countText(0), eng::TextHAlignment::Left);
    if (!m_countLabel) return false;
    m_countLabel->setAnchorPoint({0.0f, 0.5f});
    m_countLabel->setPosition(0.6f * pw, 0.67f * ph);

    m_titleLabel = eng::Label::createWithBMFont(kFontFile, "Game Over", eng::TextHAlignment::Center);
    if (m_titleLabel) {
        m_titleLabel->setPosition(0.5f * pw, 0.9f * ph);
        m_titleLabel->setScale(kTitleScale);
    }

    m_offerLabel = eng::Label::createWithBMFont(kFontFile, "Double your diamonds\nwith a video",
                                                eng::TextHAlignment::Center);
    if (m_offerLabel) {
        m_offerLabel->setPosition(0.5f * pw, 0.45f * ph);
        m_offerLabel->setScale(kOfferScale);
    }

    m_homeButton = makeButton("button_home_base.png");
    m_videoButton = makeButton("button_video_base.png");
    if (!m_homeButton || !m_videoButton) return false;
    m_homeButton->setPosition(0.2f * pw, 0.2f * ph);
    m_homeButton->addTouchEventListener(
        [this](eng::Ref* sender, eng::ui::TouchEventType type) { homeButtonPressed(sender, type); });
    m_homeOutline = makeOutline("button_home_stroke.png");
    if (m_homeOutline) m_homeButton->addChild(m_homeOutline.get());

    m_videoButton->setPosition(0.65f * pw, 0.2f * ph);
    // Lets the outline, the "x2" label and the icon dim together with the button when
    // disableVideoButton lowers its opacity.
    m_videoButton->setCascadeOpacityEnabled(true);
    m_videoButton->addTouchEventListener(
        [this](eng::Ref* sender, eng::ui::TouchEventType type) { incentButtonPressed(sender, type); });
    const eng::Size2 video = m_videoButton->getContentSize();
    m_videoOutline = makeOutline("button_video_stroke.png");
    if (m_videoOutline) m_videoButton->addChild(m_videoOutline.get());
    if (eng::Label* times = eng::Label::createWithBMFont(kFontFile, "x2", eng::TextHAlignment::Center)) {
        // refreshWithColor looks the label up by this name, as no member keeps it.
        times->setName("x2");
        times->setPosition(0.35f * video.width, 0.5f * video.height);
        m_videoButton->addChild(times);
    }
    if (eng::Sprite* icon = eng::Sprite::create("icon_diamond.png")) {
        icon->setScale(kVideoIconScale);
        icon->setPosition(0.125f * video.width, 0.5f * video.height);
        m_videoButton->addChild(icon);
    }
    // Stays off until a ready notification arrives.
    disableVideoButton();

    addChild(m_panel.get());
    for (eng::Node* part :
         {static_cast<eng::Node*>(m_diamondIcon.get()), static_cast<eng::Node*>(m_titleLabel.get()),
          static_cast<eng::Node*>(m_offerLabel.get()), static_cast<eng::Node*>(m_countLabel.get()),
          static_cast<eng::Node*>(m_homeButton.get()), static_cast<eng::Node*>(m_videoButton.get())}) {
        if (part) m_panel->addChild(part);
    }
    // The game layer fades this node in; the whole panel has to follow.
    setCascadeOpacityEnabled(true);
    m_panel->setCascadeOpacityEnabled(true);

    eng::NotificationCenter* center = eng::NotificationCenter::getInstance();
    // Each observer is removed before it is added so that a repeated init leaves just one. A
    // second reward observer would credit the diamonds twice.
    center->removeObserver(this, kRewardNotification);
    center->addObserver(this, kRewardNotification, [this](eng::Ref* sender) { rewardCallback(sender); });
    center->removeObserver(this, kVideoReadyNotification);
    center->addObserver(this, kVideoReadyNotification,
                        [this](eng::Ref* sender) { onIncentVideoReady(sender); });
    center->removeObserver(this, kVideoNotReadyNotification);
    center->addObserver(this, kVideoNotReadyNotification,
                        [this](eng::Ref* sender) { onIncentVideoNotReady(sender); });

    // Comes after the parts exist, since reset tints them and dims the video button.
    reset();
    schedulePolling(kPollSeconds);
    return true;
}

// Read from the owning layer on each call and not cached, so the count-up, the button and the
// reward all use the current total. Without a home screen or an owner it is 0.
int GameOverNode::getEarnedDiamonds() const {
    const GameLayerBase* owner = m_home ? m_home->getOwner() : nullptr;
    return owner ? owner->getDiamondsThisGame() : 0;
}

void GameOverNode::reset() {
    GameData::getInstance()->canShowAdsInit();
    m_videoRequested = false;
    const bool snakes = m_home && m_home->isSinuorSelected();
    refreshWithColor(GameData::getInstance()->getActiveGuiColor(snakes));
    // The button ends up disabled even if m_videoReady is still true; the next ready notification
    // enables it again.
    disableVideoButton();
}

void GameOverNode::refreshWithColor(eng::RGB8 color) {
    if (m_panel) m_panel->setColor(color);
    const eng::RGB8 lighter{lighten(color.r), lighten(color.g), lighten(color.b)};
    if (m_homeOutline) m_homeOutline->setColor(lighter);
    if (m_videoOutline) m_videoOutline->setColor(lighter);
    if (m_videoButton) {
        if (eng::Node* times = m_videoButton->getChildByName("x2")) times->setColor(color);
    }
}

// Shows one number, then schedules itself for the next. A target of 5 shows 0 to 4 at 0.2 second
// intervals and reaches 5 after about a second. The target is worked out again at every step, and
// the multiplication saturates, so doubling a huge total cannot overflow.
void GameOverNode::updateCounter() {
    const int target = eng::saturatingMultiply(getEarnedDiamonds(), m_multiplier);
    // A target of 0 skips this branch, which also keeps the division below from having a zero
    // divisor.
    if (m_shownCount < target) {
        m_countLabel->setString(countText(m_shownCount));
        ++m_shownCount;
        // About one second for the whole count, whatever the target.
        eng::Action* step = eng::Sequence::create({eng::DelayTime::create(1.0f / static_cast<float>(target)),
                                                   eng::CallFunc::create([this] { updateCounter(); })});
        step->setTag(kCountUpTag);
        // The step runs on the panel, so it has to be stopped there too.
        m_panel->runAction(step);
        return;
    }
    m_countLabel->setString(countText(target));
    // Back to the starting state, so the next count begins at 0 and undoubled.
    m_shownCount = 0;
    m_multiplier = 1;
}

void GameOverNode::disableVideoButton() {
    if (!m_videoButton) return;
    m_videoButton->setEnabled(false);
    m_videoButton->setOpacity(kDisabledOpacity);
}

// Used with kPollSeconds while no video is ready and with kPollReadySeconds once one is, always
// under the same key.
void GameOverNode::schedulePolling(float interval) {
    m_pollInterval = interval;
    schedule([this](float dt) { checkForAds(dt); }, kPollKey, interval);
}

// The result is not used here: the button changes only through the notifications.
void GameOverNode::checkForAds(float /*dt*/) { GameData::getInstance()->canShowAdsInit(); }

void GameOverNode::onIncentVideoReady(eng::Ref* /*sender*/) {
    m_videoReady = true;
    // The button opens only if there is something to double and this game's video has not been
    // requested yet. m_videoReady is set either way.
    if (getEarnedDiamonds() > 0 && !m_videoRequested) {
        m_videoButton->setEnabled(true);
        m_videoButton->setOpacity(255);
    } else {
        disableVideoButton();
    }
    schedulePolling(kPollReadySeconds);
}

void GameOverNode::onIncentVideoNotReady(eng::Ref* /*sender*/) {
    m_videoReady = false;
    disableVideoButton();
    schedulePolling(kPollSeconds);
}

void GameOverNode::incentButtonPressed(eng::Ref* /*sender*/, eng::ui::TouchEventType type) {
    if (type != eng::ui::TouchEventType::Ended) return;
    if (m_videoRequested || !m_videoReady) return;
    // Set before the video is shown so that a second press does nothing. Only reset clears it,
    // which limits the offer to one video per game.
    m_videoRequested = true;
    ZentrikFWHelper::current()->showIncentVideo();
}

void GameOverNode::rewardCallback(eng::Ref* /*sender*/) {
    const int earned = getEarnedDiamonds();
    GameSaveData* save = GameSaveData::getInstance();
    // Adds the earned amount once while the label counts to double: with 7 earned, 7 are added
    // here and the label ends at +14. The credit is saved before any of the display work.
    save->addDiamonds(earned);
    save->save(true);

    disableVideoButton();
    // An interrupted count may have left this partway, and the new one has to start from 0.
    m_shownCount = 0;
    // A count-up still running would otherwise interleave its steps with the
    // new one and leave the label at whichever target finished last.
    m_panel->stopActionByTag(kCountUpTag);
    if (earned <= 0) {
        // Nothing to count: left at 2 the multiplier would double the next
        // game's count-up.
        m_multiplier = 1;
        return;
    }
    m_multiplier = 2;
    m_countLabel->setString(countText(0));
    updateCounter();
}

void GameOverNode::homeButtonPressed(eng::Ref* /*sender*/, eng::ui::TouchEventType type) {
    if (type != eng::ui::TouchEventType::Ended) return;
    // The home screen is brought up before this node hides and the notification goes out. The play
    // request is cleared and the nickname field made touchable again only after that. The node is
    // hidden and not removed, so reset can prepare it for another game.
    if (m_home) m_home->showUp(true);
    setVisible(false);
    eng::NotificationCenter::getInstance()->postNotification(kBackToHomeNotification);
    if (m_home) {
        m_home->setPlayRequested(false);
        if (eng::ui::TextField* field = m_home->getNicknameField()) field->setTouchEnabled(true);
    }
}
