#pragma once

#include "kelvor/core/IReferenceCounted.h"
#include "kelvor/core/SColor.h"
#include "kelvor/core/math/rect.h"

#include <boost/intrusive_ptr.hpp>
#include <cstdint>
#include <vector>

namespace kelvor::video {
class ITexture;
}

namespace kelvor::gui {

struct SGUISpriteFrame {
    std::uint32_t textureNumber = 0;
    std::uint32_t rectNumber = 0;
};

struct SGUISprite {
    std::vector<SGUISpriteFrame> frames;
    std::uint32_t frameTime = 0;  ///< Milliseconds per frame; 0 is a still picture.
};

/// Textures, rectangles inside them and sprites whose frames name one of each. The owner fills the arrays.
class IGUISpriteBank : public virtual IReferenceCounted {
public:
    using TexturePtr = boost::intrusive_ptr<video::ITexture>;

    virtual std::vector<core::recti>& getPositions() = 0;
    virtual std::vector<SGUISprite>& getSprites() = 0;
    virtual std::uint32_t getTextureCount() const = 0;
    /// Null beyond the count, and for an empty entry.
    virtual TexturePtr getTexture(std::uint32_t index) const = 0;
    /// Appends an entry, an empty one too.
    virtual void addTexture(const TexturePtr& texture) = 0;
    /// Grows the list with empty entries up to the index.
    virtual void setTexture(std::uint32_t index, const TexturePtr& texture) = 0;
    /// Draws a frame of a sprite at a position, optionally centred on it; a bad index or frame draws nothing.
    virtual void draw2DSprite(std::uint32_t index, const core::position2di& position, const core::recti* clip,
                              video::SColor color, std::uint32_t startTime = 0, std::uint32_t currentTime = 0,
                              bool loop = true, bool center = false) = 0;
};

}  // namespace kelvor::gui
