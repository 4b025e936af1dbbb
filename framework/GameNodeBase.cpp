#include "framework/GameNodeBase.h"

#include "catalogue/GameData.h"
#include "engine/core/NotificationCenter.h"
#include "engine/render/Texture.h"
#include "engine/scene/LayerColor.h"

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
    buildEdge();
}

void GameNodeBase::buildEdge() {
    // Without it a player pressed against the border sees the world stop for
    // no visible reason; drawn over the ground and under everything else.
    // Rebuilt in place on a world change, so it keeps its place in the drawing order.
    if (m_edgeNode) {
        m_edgeNode->removeAllChildren();
    } else {
        m_edgeNode = eng::Node::create();
        addChild(m_edgeNode.get());
    }
    const float w = m_worldWidth;
    const float h = m_worldHeight;
    // The ground reaches (kGroundExtent - 1) / 2 world sizes past each side.
    const float outW = (kGroundExtent - 1.0f) / 2.0f * w;
    const float outH = (kGroundExtent - 1.0f) / 2.0f * h;
    const eng::RGBA8 dim{0, 0, 0, kOutsideDim};
    const struct {
        float x, y, width, height;
    } outside[] = {
        {-outW, -outH, outW, h + 2.0f * outH},  // left, full height
        {w, -outH, outW, h + 2.0f * outH},      // right, full height
        {0.0f, -outH, w, outH},                 // below
        {0.0f, h, w, outH},                     // above
    };
    for (const auto& band : outside) {
        eng::LayerColor* shade = eng::LayerColor::create(dim, band.width, band.height);
        shade->setPosition(band.x, band.y);
        m_edgeNode->addChild(shade);
    }
    const eng::RGB8 gui = GameData::getInstance()->getActiveGuiColor(m_snakeMode);
    const eng::RGBA8 line{gui.r, gui.g, gui.b, 230};
    const float half = kEdgeLineWidth / 2.0f;
    const struct {
        float x, y, width, height;
    } border[] = {
        {-half, -half, kEdgeLineWidth, h + kEdgeLineWidth},
        {w - half, -half, kEdgeLineWidth, h + kEdgeLineWidth},
        {half, -half, w - kEdgeLineWidth, kEdgeLineWidth},
        {half, h - half, w - kEdgeLineWidth, kEdgeLineWidth},
    };
    for (const auto& side : border) {
        eng::LayerColor* stroke = eng::LayerColor::create(line, side.width, side.height);
        stroke->setPosition(side.x, side.y);
        m_edgeNode->addChild(stroke);
    }
}

void GameNodeBase::handleWorldSkinChange(eng::Ref* /*sender*/) { initGrid(); }
