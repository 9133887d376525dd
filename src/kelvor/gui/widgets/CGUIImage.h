/*
 * Holds the texture, tint and two drawing switches of an image element, which the inline setters
 * change and draw reads.
 */
#pragma once

#include "kelvor/core/SColor.h"
#include "kelvor/gui/IGUIWidgets.h"

namespace kelvor::video {
class ITexture;
}

namespace kelvor::gui {

/// A texture at its own size or stretched over the element, tinted; without one, a dark rectangle.
class CGUIImage final : public IGUIImage {
public:
    using TexturePtr = GUITexturePtr;

    CGUIImage(IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id, const core::recti& rectangle);
    ~CGUIImage() override;

    void draw() override;
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

    void setImage(const TexturePtr& image) override;
    // Returns a reference to the member, so it is valid only while the element lives and shows a
    // later setImage; copy it to keep the earlier texture.
    const TexturePtr& getImage() const { return m_texture; }
    void setColor(video::SColor color) override { m_color = color; }
    void setScaleImage(bool scale) override { m_scaleImage = scale; }
    void setUseAlphaChannel(bool use) override { m_useAlphaChannel = use; }
    bool isImageScaled() const override { return m_scaleImage; }
    bool isAlphaChannelUsed() const override { return m_useAlphaChannel; }

private:
    // Full white and opaque until setColor is called.
    video::SColor m_color{255, 255, 255, 255};
    // Empty until setImage; draw then shows the dark rectangle instead.
    TexturePtr m_texture;
    bool m_useAlphaChannel = false;
    bool m_scaleImage = false;
};

}  // namespace kelvor::gui
