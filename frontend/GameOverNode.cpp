/*
 * Builds the result panel once in init() and then drives it from three sides: host notices about
 * videos and rewards, touches on the buttons, and keys. Touches and keys end in the same handlers,
 * so the rules for going home, playing again and asking for a video stand in one place. reset()
 * prepares the video offer for a game, showResult() fills in how the game ended, and
 * updateCounter() runs the diamond count as a chain of timed steps. m_videoReady and
 * m_videoRequested decide whether the video can be asked for, while m_shownCount and m_multiplier
 * carry the count from one step to the next.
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
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextField.h"
#include "framework/GameLayerBase.h"
#include "frontend/HomeGui.h"
#include "host/NotificationNames.h"
#include "host/ZentrikFWHelper.h"
#include "persistence/GameSaveData.h"

namespace {

constexpr const char* kFontFile = "Arial_Rounded_MT_Bold.fnt";
constexpr float kIconRotation = -30.0f;
constexpr float kTitleScale = 0.8f;
constexpr float kOfferScale = 0.5f;
constexpr float kVideoIconScale = 0.6f;
constexpr float kCauseScale = 0.5f;
constexpr float kScoreScale = 1.2f;
constexpr float kStatScale = 0.42f;
constexpr float kPlayAgainTextScale = 0.5f;
// Marks the pending count-up step on m_panel, so rewardCallback() and playAgain() can stop that
// one action and leave others on the panel running.
constexpr int kCountUpTag = 0x6a0e;
constexpr const char* kFocusRingName = "focus";

// Where the parts sit, in units from the top of the panel's art (its bands
// and pills are drawn there) or, for the two rows of keys, from its bottom.
constexpr float kTitleFromTop = 19.0f;
constexpr float kCauseFromTop = 51.0f;
constexpr float kScoreFromTop = 80.0f;
constexpr float kStatsFromTop = 114.0f;
constexpr float kDiamondFromTop = 146.0f;
constexpr float kOfferFromTop = 179.0f;
constexpr float kVideoFromBottom = 82.0f;
constexpr float kKeysFromBottom = 30.0f;
// The two pills' centres and the room for text inside them; the home and
// play-again keys' centres in their row.
constexpr float kBestPillX = 63.0f;
constexpr float kTimePillX = 167.0f;
constexpr float kPillTextWidth = 88.0f;
constexpr float kHomeKeyX = 44.0f;
constexpr float kPlayAgainKeyX = 149.0f;
constexpr float kTextSideMargin = 12.0f;
constexpr float kPlayAgainTextAt = 0.58f;
constexpr eng::RGB8 kCauseColor{225, 225, 225};
constexpr eng::RGB8 kNewBestColor{255, 214, 90};

std::string countText(int count) {
    // Room for the longest int: "+-2147483648" is 12 characters plus the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "+%d", count);
    return text;
}

eng::Label* makeLabel(const std::string& text, eng::Point2 at, float scale) {
    eng::Label* label = eng::Label::createWithBMFont(kFontFile, text, eng::TextHAlignment::Center);
    if (!label) return nullptr;
    label->setPosition(at);
    label->setScale(scale);
    return label;
}

/// `text` at `scale`, or smaller when that would be wider than `width`.
void setFittedText(eng::Label* label, const std::string& text, float scale, float width) {
    if (!label) return;
    label->setString(text);
    // Measured after setString(), as the content size follows the text and leaves the scale out.
    // At scale 0.42 a text 250 units wide takes 105; for a width of 88 it is scaled to 0.42 * 88 /
    // 105 = 0.352. One 200 units wide takes 84 and keeps 0.42. Starting from `scale`, not from the
    // label's current one, lets a label shrunk earlier grow back.
    const float natural = label->getContentSize().width * scale;
    label->setScale(natural > width && natural > 0.0f ? scale * width / natural : scale);
}

/// The ring that marks the keyboard's focus, centred on `button` and hidden.
void addFocusRing(eng::ui::Button* button, const std::string& image) {
    eng::Sprite* ring = eng::Sprite::create(image);
    if (!button || !ring) return;
    const eng::Size2 size = button->getContentSize();
    // The same name on each button: setFocus() looks the ring up among the button's children and
    // skips a button that has none.
    ring->setName(kFocusRingName);
    ring->setPosition(size.width / 2.0f, size.height / 2.0f);
    ring->setVisible(false);
    button->addChild(ring, 1);
}

eng::ui::Button* makeButton(const std::string& image) {
    eng::ui::Button* button = eng::ui::Button::create(image);
    if (!button) return nullptr;
    button->setZoomScale(0.0f);
    button->setPressedActionEnabled(false);
    return button;
}

eng::Sprite* makeOutline(const std::string& image) {
    eng::Sprite* outline = eng::Sprite::create(image);
    if (!outline) return nullptr;
    // Anchored at its lower left corner and put at the button's origin, so outline and button line
    // up when their images are of one size.
    outline->setAnchorPoint({0.0f, 0.0f});
    outline->setPosition(0.0f, 0.0f);
    return outline;
}

std::uint8_t lighten(std::uint8_t channel) {
    // The sum is an int, so the limit sees the true value: 250 + 10 = 260 becomes 255, where 8-bit
    // arithmetic would wrap round to 4.
    return static_cast<std::uint8_t>(std::min(255, channel + GameOverNode::kOutlineLighten));
}

}  // namespace

GameOverNode* GameOverNode::createWithHomeGui(HomeGui* home) {
    return eng::createAutoreleased<GameOverNode>(home);
}

GameOverNode::GameOverNode() = default;

// The observers added in init() capture this; one left behind would be called on a destroyed node
// by the next notice.
GameOverNode::~GameOverNode() { eng::NotificationCenter::getInstance()->removeAllObservers(this); }

bool GameOverNode::init(HomeGui* home) {
    m_home = home;
    m_panel = eng::Sprite::create("panel_base.png");
    // The panel, the count label and the home and video buttons are required, because code below
    // uses them without a null check. The other parts may fail to load and are tested before use.
    if (!m_panel) return false;
    m_panel->setName("gameOverPanel");
    const eng::Size2 panel = m_panel->getContentSize();
    const float pw = panel.width;
    const float ph = panel.height;

    // Y grows upwards, so the FromTop distances are subtracted: on art 250 units high the title
    // sits at 250 - 19 = 231. The FromBottom values are used as they are.
    const float top = ph;
    m_diamondIcon = eng::Sprite::create("icon_diamond.png");
    if (m_diamondIcon) {
        m_diamondIcon->setPosition(0.4f * pw, top - kDiamondFromTop);
        m_diamondIcon->setRotation(kIconRotation);
    }

    m_countLabel = eng::Label::createWithBMFont(kFontFile, countText(0), eng::TextHAlignment::Left);
    if (!m_countLabel) return false;
    m_countLabel->setName("diamondCountLabel");
    // Anchored at its left edge, so the plus sign stays in place while the number gains digits to
    // the right.
    m_countLabel->setAnchorPoint({0.0f, 0.5f});
    m_countLabel->setPosition(0.6f * pw, top - kDiamondFromTop);

    m_titleLabel = makeLabel("Game Over", {0.5f * pw, top - kTitleFromTop}, kTitleScale);
    m_offerLabel =
        makeLabel("Double your diamonds\nwith a video", {0.5f * pw, top - kOfferFromTop}, kOfferScale);
    m_causeLabel = makeLabel("", {0.5f * pw, top - kCauseFromTop}, kCauseScale);
    if (m_causeLabel) m_causeLabel->setColor(kCauseColor);
    m_scoreLabel = makeLabel("0", {0.5f * pw, top - kScoreFromTop}, kScoreScale);
    m_bestLabel = makeLabel("Best 0", {kBestPillX, top - kStatsFromTop}, kStatScale);
    m_timeLabel = makeLabel("Time 0:00", {kTimePillX, top - kStatsFromTop}, kStatScale);
    if (m_causeLabel) m_causeLabel->setName("causeLabel");
    if (m_scoreLabel) m_scoreLabel->setName("scoreLabel");
    if (m_bestLabel) m_bestLabel->setName("bestLabel");
    if (m_timeLabel) m_timeLabel->setName("timeLabel");

    m_homeButton = makeButton("button_home_base.png");
    m_videoButton = makeButton("button_video_base.png");
    if (!m_homeButton || !m_videoButton) return false;
    m_homeButton->setName("homeButton");
    m_videoButton->setName("videoButton");
    m_homeButton->setPosition(kHomeKeyX, kKeysFromBottom);
    m_homeButton->addTouchEventListener(
        [this](eng::Ref* sender, eng::ui::TouchEventType type) { homeButtonPressed(sender, type); });
    m_homeOutline = makeOutline("button_home_stroke.png");
    if (m_homeOutline) {
        m_homeOutline->setName("homeButtonOutline");
        m_homeButton->addChild(m_homeOutline.get());
    }
    addFocusRing(m_homeButton.get(), "button_home_focus.png");

    m_playAgainButton = makeButton("button_play_base.png");
    if (m_playAgainButton) {
        m_playAgainButton->setName("playAgainButton");
        m_playAgainButton->setPosition(kPlayAgainKeyX, kKeysFromBottom);
        m_playAgainButton->addTouchEventListener(
            [this](eng::Ref* sender, eng::ui::TouchEventType type) { playAgainButtonPressed(sender, type); });
        m_playAgainOutline = makeOutline("button_play_stroke.png");
        if (m_playAgainOutline) m_playAgainButton->addChild(m_playAgainOutline.get());
        const eng::Size2 key = m_playAgainButton->getContentSize();
        if (eng::Label* text = makeLabel("Play again", {kPlayAgainTextAt * key.width, 0.5f * key.height},
                                         kPlayAgainTextScale)) {
            m_playAgainButton->addChild(text);
        }
        addFocusRing(m_playAgainButton.get(), "button_play_focus.png");
    }

    m_videoButton->setPosition(0.5f * pw, kVideoFromBottom);
    m_videoButton->setCascadeOpacityEnabled(true);
    m_videoButton->addTouchEventListener(
        [this](eng::Ref* sender, eng::ui::TouchEventType type) { incentButtonPressed(sender, type); });
    const eng::Size2 video = m_videoButton->getContentSize();
    m_videoOutline = makeOutline("button_video_stroke.png");
    if (m_videoOutline) {
        m_videoOutline->setName("videoButtonOutline");
        m_videoButton->addChild(m_videoOutline.get());
    }
    if (eng::Label* times = eng::Label::createWithBMFont(kFontFile, "x2", eng::TextHAlignment::Center)) {
        times->setName("x2");
        times->setPosition(0.35f * video.width, 0.5f * video.height);
        m_videoButton->addChild(times);
    }
    if (eng::Sprite* icon = eng::Sprite::create("icon_diamond.png")) {
        icon->setScale(kVideoIconScale);
        icon->setPosition(0.125f * video.width, 0.5f * video.height);
        m_videoButton->addChild(icon);
    }
    addFocusRing(m_videoButton.get(), "button_video_focus.png");
    // The offer starts out disabled; onIncentVideoReady() is the one place that enables it.
    disableVideoButton();

    addChild(m_panel.get());
    for (eng::Node* part :
         {static_cast<eng::Node*>(m_diamondIcon.get()), static_cast<eng::Node*>(m_titleLabel.get()),
          static_cast<eng::Node*>(m_offerLabel.get()), static_cast<eng::Node*>(m_countLabel.get()),
          static_cast<eng::Node*>(m_homeButton.get()), static_cast<eng::Node*>(m_videoButton.get()),
          static_cast<eng::Node*>(m_causeLabel.get()), static_cast<eng::Node*>(m_scoreLabel.get()),
          static_cast<eng::Node*>(m_bestLabel.get()), static_cast<eng::Node*>(m_timeLabel.get()),
          static_cast<eng::Node*>(m_playAgainButton.get())}) {
        // A part that failed to load is null here and is left out.
        if (part) m_panel->addChild(part);
    }
    // Needs the buttons and their rings in place: addFocusRing() leaves them hidden, and this call
    // lights the first one.
    setFocus(Focus::PlayAgain);
    // The game layer fades this node in; the whole panel has to follow.
    setCascadeOpacityEnabled(true);
    m_panel->setCascadeOpacityEnabled(true);

    // Each name is removed before it is added, so running init() again on the same node would not
    // leave two registrations; a doubled reward observer could pay the diamonds twice.
    eng::NotificationCenter* center = eng::NotificationCenter::getInstance();
    center->removeObserver(this, NotificationNames::kUnityAdsReward);
    center->addObserver(this, NotificationNames::kUnityAdsReward,
                        [this](eng::Ref* sender) { rewardCallback(sender); });
    center->removeObserver(this, NotificationNames::kIncentVideoReady);
    center->addObserver(this, NotificationNames::kIncentVideoReady,
                        [this](eng::Ref* sender) { onIncentVideoReady(sender); });
    center->removeObserver(this, NotificationNames::kIncentVideoNotReady);
    center->addObserver(this, NotificationNames::kIncentVideoNotReady,
                        [this](eng::Ref* sender) { onIncentVideoNotReady(sender); });

    // Comes after the observers are registered, so an answer to the question it sends is not
    // missed.
    reset();
    schedulePolling(kPollSeconds);
    return true;
}

int GameOverNode::getEarnedDiamonds() const {
    // Read from the game layer at each call and not kept here, so the layer must still hold the
    // ended game's figure when a reward arrives. Without a home screen or an owner the result is
    // 0, which also keeps the video button disabled.
    const GameLayerBase* owner = m_home ? m_home->getOwner() : nullptr;
    return owner ? owner->getDiamondsThisGame() : 0;
}

void GameOverNode::reset() {
    GameData::getInstance()->canShowAdsInit();
    // Allows one new video request. m_videoReady is left as the host last reported it, and the
    // button ends up disabled below whatever the question above set off, until a later ready
    // notice.
    m_videoRequested = false;
    const bool snakes = m_home && m_home->isSinuorSelected();
    refreshWithColor(GameData::getInstance()->getActiveGuiColor(snakes));
    disableVideoButton();
}

void GameOverNode::refreshWithColor(eng::RGB8 color) {
    if (m_panel) m_panel->setColor(color);
    const eng::RGB8 lighter{lighten(color.r), lighten(color.g), lighten(color.b)};
    if (m_homeOutline) m_homeOutline->setColor(lighter);
    if (m_playAgainOutline) m_playAgainOutline->setColor(lighter);
    if (m_videoOutline) m_videoOutline->setColor(lighter);
    if (m_videoButton) {
        // The "x2" takes the plain GUI colour like the panel, not the lighter one of the outlines.
        if (eng::Node* times = m_videoButton->getChildByName("x2")) times->setColor(color);
    }
}

void GameOverNode::updateCounter() {
    // With 3 diamonds and a multiplier of 1 the label reads +0, +1 and +2, a third of a second
    // apart, and the fourth call writes +3. A target of 0 skips the branch, so the division by
    // target below is not reached with 0.
    const int target = eng::saturatingMultiply(getEarnedDiamonds(), m_multiplier);
    if (m_shownCount < target) {
        m_countLabel->setString(countText(m_shownCount));
        ++m_shownCount;
        // About one second for the whole count, whatever the target.
        eng::Action* step = eng::Sequence::create({eng::DelayTime::create(1.0f / static_cast<float>(target)),
                                                   eng::CallFunc::create([this] { updateCounter(); })});
        step->setTag(kCountUpTag);
        m_panel->runAction(step);
        return;
    }
    m_countLabel->setString(countText(target));
    // Cleared at the end and not at the start, since each step enters through this same function
    // and needs the count so far.
    m_shownCount = 0;
    m_multiplier = 1;
}

void GameOverNode::disableVideoButton() {
    if (!m_videoButton) return;
    m_videoButton->setEnabled(false);
    m_videoButton->setOpacity(kDisabledOpacity);
    // The focus must not stay on a disabled button: pressFocused() calls the video handler
    // directly, without asking whether the button is enabled.
    if (m_focus == Focus::Video) setFocus(Focus::PlayAgain);
}

void GameOverNode::schedulePolling(float interval) {
    m_pollInterval = interval;
    // Both polling speeds use one key, which relies on schedule() treating it as a single timer
    // whose interval changes. The host's answer does not return through checkForAds(); the two
    // notice handlers deal with it.
    schedule([this](float dt) { checkForAds(dt); }, kPollKey, interval);
}

void GameOverNode::checkForAds(float /*dt*/) { GameData::getInstance()->canShowAdsInit(); }

void GameOverNode::onIncentVideoReady(eng::Ref* /*sender*/) {
    m_videoReady = true;
    // There must be something to double and no video asked for yet in this game; otherwise even a
    // ready notice leaves the button disabled.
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
    // Tested here as well as through the button's state, because the keyboard reaches this handler
    // without a touch. m_videoRequested stays set until reset(), so a second press in the same
    // game does nothing.
    if (m_videoRequested || !m_videoReady) return;
    m_videoRequested = true;
    ZentrikFWHelper::current()->showIncentVideo();
}

void GameOverNode::rewardCallback(eng::Ref* /*sender*/) {
    const int earned = getEarnedDiamonds();
    GameSaveData* save = GameSaveData::getInstance();
    // Adds the single amount; the doubling is for the label alone. With 7 earned, 7 more are added
    // here while the label counts up to 14.
    save->addDiamonds(earned);
    // Saved before the animation starts, so the payment does not depend on the panel staying up
    // until the count ends.
    save->save(true);

    disableVideoButton();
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
    if (m_home) m_home->showUp(true);
    setVisible(false);
    // Sent with the home screen already shown and the panel hidden, but before the play request is
    // cleared below.
    eng::NotificationCenter::getInstance()->postNotification(NotificationNames::kGameOverBackToHome);
    if (m_home) {
        // Takes back what HomeGui::startPlay() set. Left set, the request would make guardsPass()
        // refuse the spectate, settings and store buttons.
        m_home->setPlayRequested(false);
        if (eng::ui::TextField* field = m_home->getNicknameField()) field->setTouchEnabled(true);
    }
}

void GameOverNode::playAgainButtonPressed(eng::Ref* /*sender*/, eng::ui::TouchEventType type) {
    if (type != eng::ui::TouchEventType::Ended) return;
    playAgain();
}

void GameOverNode::playAgain() {
    GameLayerBase* owner = m_home ? m_home->getOwner() : nullptr;
    // The panel is hidden further down, so a second press or key finds it invisible and cannot
    // start a second game.
    if (!isVisible() || !owner) return;
    // The count of the game that ended must not run on into the next one.
    m_panel->stopActionByTag(kCountUpTag);
    m_shownCount = 0;
    m_multiplier = 1;
    setVisible(false);
    owner->hideGameOverLayer(kPlayAgainFadeSeconds);
    // The home screen stays hidden with its play request set, as after its
    // own play button: the nickname and the mode are the ones just played.
    owner->play();
}

void GameOverNode::showResult(const GameResult& result) {
    setFittedText(m_causeLabel.get(), result.getEndedBy().describe(), kCauseScale,
                  m_panel->getContentSize().width - 2.0f * kTextSideMargin);
    if (m_scoreLabel) m_scoreLabel->setString(std::to_string(result.getScore()));
    if (m_bestLabel) {
        setFittedText(
            m_bestLabel.get(),
            result.isNewBest() ? std::string("New best!") : "Best " + std::to_string(result.getBest()),
            kStatScale, kPillTextWidth);
        m_bestLabel->setColor(result.isNewBest() ? kNewBestColor : eng::RGB8::white());
    }
    setFittedText(m_timeLabel.get(), "Time " + GameResult::clockText(result.getSeconds()), kStatScale,
                  kPillTextWidth);
    setFocus(Focus::PlayAgain);
    // handleKey() counts its delay from this frame, so it has to be taken anew at each opening.
    m_shownFrame = eng::Director::getInstance()->getTotalFrames();
    fitToScreen();
}

void GameOverNode::fitToScreen() {
    const eng::Size2 visible = eng::Director::getInstance()->getVisibleSize();
    const eng::Size2 panel = m_panel->getContentSize();
    float scale = 1.0f;
    // The tighter side decides: art 400 units high on a screen 320 high gives (320 - 16) / 400 =
    // 0.76. Starting from 1 means the panel is not enlarged, and the floor of 0.1 keeps the scale
    // positive on a screen smaller than its margins.
    if (panel.width > 0.0f) scale = std::min(scale, (visible.width - 2.0f * kScreenMargin) / panel.width);
    if (panel.height > 0.0f) scale = std::min(scale, (visible.height - 2.0f * kScreenMargin) / panel.height);
    setScale(std::max(scale, 0.1f));
}

eng::ui::Button* GameOverNode::getFocusedButton() const {
    switch (m_focus) {
        case Focus::Video:
            return m_videoButton.get();
        case Focus::Home:
            return m_homeButton.get();
        case Focus::PlayAgain:
            break;
    }
    return m_playAgainButton.get();
}

bool GameOverNode::canFocus(Focus focus) const {
    switch (focus) {
        case Focus::Video:
            // Follows the enabled state, so Tab and Up pass over the video button while there is
            // no offer.
            return m_videoButton && m_videoButton->isEnabled();
        case Focus::Home:
            return m_homeButton != nullptr;
        case Focus::PlayAgain:
            break;
    }
    return m_playAgainButton != nullptr;
}

void GameOverNode::setFocus(Focus focus) {
    // The fallback is not tested again. If the play-again button failed to load, no ring is lit,
    // yet pressFocused() still starts a game.
    if (!canFocus(focus)) focus = Focus::PlayAgain;
    m_focus = focus;
    for (eng::ui::Button* button : {m_videoButton.get(), m_homeButton.get(), m_playAgainButton.get()}) {
        if (!button) continue;
        if (eng::Node* ring = button->getChildByName(kFocusRingName)) {
            // Set on each button at every call, so the old ring goes out as the new one lights.
            ring->setVisible(button == getFocusedButton());
        }
    }
}

void GameOverNode::moveFocus(eng::KeyCode key) {
    // Laid out as two rows: the video key alone above, home and play again
    // side by side below.
    switch (key) {
        case eng::KeyCode::Tab: {
            constexpr Focus order[] = {Focus::Video, Focus::Home, Focus::PlayAgain};
            int at = 0;
            while (at < 2 && order[at] != m_focus) ++at;
            // Tries the next places in turn and wraps round. From play again (index 2) the first
            // step gives 3 % 3 = 0, the video; if that is disabled, the second gives 1, home. The
            // third step comes back to the start, so the search ends.
            for (int step = 1; step <= 3; ++step) {
                const Focus next = order[(at + step) % 3];
                if (canFocus(next)) {
                    setFocus(next);
                    break;
                }
            }
            return;
        }
        case eng::KeyCode::Left:
            if (m_focus == Focus::PlayAgain) setFocus(Focus::Home);
            return;
        case eng::KeyCode::Right:
            if (m_focus == Focus::Home) setFocus(Focus::PlayAgain);
            return;
        case eng::KeyCode::Up:
            if (m_focus != Focus::Video && canFocus(Focus::Video)) setFocus(Focus::Video);
            return;
        case eng::KeyCode::Down:
            if (m_focus == Focus::Video) setFocus(Focus::PlayAgain);
            return;
        default:
            return;
    }
}

void GameOverNode::pressFocused() {
    switch (m_focus) {
        case Focus::Video:
            // Passing Ended makes the key count as a finished touch, the one event the handlers
            // act on.
            incentButtonPressed(m_videoButton.get(), eng::ui::TouchEventType::Ended);
            return;
        case Focus::Home:
            homeButtonPressed(m_homeButton.get(), eng::ui::TouchEventType::Ended);
            return;
        case Focus::PlayAgain:
            playAgain();
            return;
    }
}

bool GameOverNode::handleKey(eng::KeyCode key) {
    if (!isVisible()) return false;
    switch (key) {
        case eng::KeyCode::Tab:
        case eng::KeyCode::Left:
        case eng::KeyCode::Right:
        case eng::KeyCode::Up:
        case eng::KeyCode::Down:
            moveFocus(key);
            return true;
        // The back key closes the panel as its home button does, rather than
        // asking the host whether to quit.
        case eng::KeyCode::Back:
        case eng::KeyCode::Backspace:
        case eng::KeyCode::Return:
        case eng::KeyCode::Space:
        case eng::KeyCode::R: {
            const std::uint64_t now = eng::Director::getInstance()->getTotalFrames();
            // An early press is swallowed, not passed on. For a panel opened at frame 1000,
            // presses up to frame 1029 do nothing and 1030 is the first that counts. Moving the
            // focus above has no such delay.
            if (now - m_shownFrame < kKeyDelayFrames) return true;
            if (key == eng::KeyCode::R) {
                playAgain();
            } else if (key == eng::KeyCode::Back || key == eng::KeyCode::Backspace) {
                homeButtonPressed(m_homeButton.get(), eng::ui::TouchEventType::Ended);
            } else {
                pressFocused();
            }
            return true;
        }
        default:
            return false;
    }
}
