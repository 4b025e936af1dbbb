#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/RefPtr.h"
#include "engine/scene/SpriteFrame.h"

namespace eng {

/// Named sprite frames, loaded from atlases: an XML property list (as texture
/// packers write it, formats 0 to 3) describing the frames of one page image.
/// Frames keep their texture alive; a name loaded again later replaces the
/// earlier frame.
class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    /// Loads every frame of the atlas; its page image is the metadata's
    /// texture file (next to the atlas), or else the atlas name with ".png".
    /// An atlas loaded before is not read again. False (and one warning) when
    /// the atlas or its image is missing or unreadable.
    bool addSpriteFramesWithFile(const std::string& plist);
    /// The same with an explicit page image.
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    [[nodiscard]] bool isSpriteFramesWithFileLoaded(const std::string& plist) const;
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);

    /// Null when there is no such frame.
    [[nodiscard]] SpriteFrame* getSpriteFrameByName(const std::string& name) const;

    /// Forgets every frame and atlas.
    void removeSpriteFrames();
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFrameByName(const std::string& name);

private:
    SpriteFrameCache() = default;
    bool load(const std::string& plist, const std::string& textureFile, bool textureGiven);

    std::unordered_map<std::string, RefPtr<SpriteFrame>> m_frames;
    /// Resolved atlas path -> the frame names it brought.
    std::unordered_map<std::string, std::unordered_set<std::string>> m_atlases;
};

}  // namespace eng
