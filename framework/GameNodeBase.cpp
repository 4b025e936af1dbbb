#include "framework/GameNodeBase.h"

#include "catalogue/GameData.h"
#include "engine/core/NotificationCenter.h"
#include "engine/render/Texture.h"

namespace {

/// How many world sizes the ground covers on each axis, so that the edges of
/// the world never show empty space however far the camera zooms out.
constexpr float kGroundExtent = 5.0f;

float scaleFrom(const Json::Value& record, const char* key) {
    // A record without a usable scale shows the tile at its own size.
    if (!record.isObject() || !record[key].isNumeric()) return 1.0f;
    return record[key].asFloat();
}

}  // namespace

GameNodeBase::~GameNodeBase() { eng::NotificationCenter::getInstance()->removeAllObservers(this); }

void GameNodeBase::initGrid() {
    const Json::Value record = GameData::getInstance()->getActiveBackgroundSkinData(m_snakeMode);
    m_tileTextureName =
        record.isObject() && record["tile"].isString() ? record["tile"].asString() : std::string();
    m_gridScaleX = scaleFrom(record, "scaleX");
    m_gridScaleY = scaleFrom(record, "scaleY");

    if (!m_backgroundSprite) {
        m_backgroundSprite = eng::Sprite::create(m_tileTextureName);
        if (!m_backgroundSprite) m_backgroundSprite = eng::Sprite::create();
    } else {
        m_backgroundSprite->setTexture(m_tileTextureName);
    }

    if (eng::Texture* texture = m_backgroundSprite->getTexture()) {
        eng::TexParams params;
        params.minFilter = eng::TextureFilter::Linear;
        params.magFilter = eng::TextureFilter::Linear;
        params.wrapS = eng::TextureWrap::Repeat;
        params.wrapT = eng::TextureWrap::Repeat;
        texture->setTexParameters(params);
    }
    m_backgroundSprite->setTextureRect(
        eng::Rect(0.0f, 0.0f, kGroundExtent * m_worldWidth, kGroundExtent * m_worldHeight));
    m_backgroundSprite->setPosition(m_worldWidth / 2.0f, m_worldHeight / 2.0f);
    m_backgroundSprite->setScale(m_gridScaleX, m_gridScaleY);
    if (!m_backgroundSprite->getParent()) addChild(m_backgroundSprite.get());
}

void GameNodeBase::handleWorldSkinChange(eng::Ref* /*sender*/) { initGrid(); }
