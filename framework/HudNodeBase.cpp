#include "framework/HudNodeBase.h"

#include <cstdio>

#include "catalogue/GameData.h"
#include "catalogue/GlobalLeaderboardManager.h"
#include "engine/core/Clock.h"
#include "engine/core/NotificationCenter.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "framework/GameLayerBase.h"
#include "framework/JoypadNode.h"

namespace {

const eng::RGB8 kRankWorse{255, 0, 0};
const eng::RGB8 kRankBetter{0, 255, 0};
constexpr float kRankArrowGap = 14.0f;

void tint(eng::Node* node, eng::RGB8 color, std::uint8_t opacity) {
    if (!node) return;
    node->setColor(color);
    node->setOpacity(opacity);
}

}  // namespace

HudNodeBase::HudNodeBase() = default;

HudNodeBase::~HudNodeBase() { eng::NotificationCenter::getInstance()->removeAllObservers(this); }

std::string HudNodeBase::scoreText() const {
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
}

void HudNodeBase::updateGlobalRankLabel() {
    if (m_spectating || !m_globalRankLabel || !m_rankArrow) return;
    if (m_score == 0) {
        m_globalRankLabel->setString("Global Rank: -");
        m_rankArrow->setVisible(false);
        return;
    }
    if (!m_rankArrow->isVisible()) m_rankArrow->setVisible(true);
    const int rank = GlobalLeaderboardManager::getInstance()->getRankForScore(m_score);
    if (rank > m_lastGlobalRank) {
        m_rankArrow->setRotation(180.0f);
        m_rankArrow->setColor(kRankWorse);
    } else {
        m_rankArrow->setRotation(0.0f);
        m_rankArrow->setColor(kRankBetter);
    }
    m_globalRankLabel->setString("Global Rank: " + std::to_string(rank));
    m_lastGlobalRank = rank;

    float x = m_globalRankLabel->getContentSize().width * m_globalRankLabel->getScale() + kRankArrowGap;
    if (m_rotated) x += (m_displayHeight - m_visibleWidth) * -0.5f;
    m_rankArrow->setPositionX(x);
}

void HudNodeBase::updateTimerLabel() {
    if (!m_timerLabel) return;
    const long long now = static_cast<long long>(eng::Clock::now());
    const long long remaining = static_cast<long long>(m_nextUpdateMoment) - now;
    std::string text;
    if (remaining < 0) {
        text = "next update coming soon";
    } else {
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
}

void HudNodeBase::increaseDiamondCount() {
    if (!m_diamondsLabel) return;
    const std::string& text = m_diamondsLabel->getString();
    std::size_t start = text.size();
    while (start > 0 && text[start - 1] >= '0' && text[start - 1] <= '9') --start;
    int count = 1;
    if (start < text.size()) {
        // A run too long for an int cannot come from a real balance; count on
        // from the largest value rather than overflow.
        long long shown = 0;
        for (std::size_t i = start; i < text.size() && shown < 2147483647LL; ++i)
            shown = shown * 10 + (text[i] - '0');
        count = shown >= 2147483647LL ? 2147483647 : static_cast<int>(shown) + 1;
    }
    setDiamondCount(count);
}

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
}

void HudNodeBase::startSpectateMode() {
    if (m_gameLayer) m_gameLayer->setStaticMode(false);
    m_spectating = true;
    updateScoreLabel();
    if (m_globalRankLabel) m_globalRankLabel->setVisible(false);
    if (m_rankArrow) m_rankArrow->setVisible(false);
    if (m_diamondsLabel) m_diamondsLabel->setVisible(false);
}

void HudNodeBase::stopSpectateMode() {
    if (m_gameLayer) m_gameLayer->setStaticMode(true);
    m_spectating = false;
    updateScoreLabel();
    if (m_globalRankLabel) m_globalRankLabel->setVisible(true);
    if (m_diamondsLabel) m_diamondsLabel->setVisible(true);
    if (m_gameLayer) {
        m_gameLayer->hideHudNode();
        m_gameLayer->homeDidStopSpectating();
    }
}
