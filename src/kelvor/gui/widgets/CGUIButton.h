/*
 * Declares the button and the state that its event handling and drawing share. Input changes
 * m_pressed, the time of that change starts the sprite animation, and m_pushButton decides whether
 * the state outlasts the click. The images, font and sprite bank are held by reference-counted
 * pointers, and each look has its own image, source rectangle and sprite.
 */
#pragma once

#include "kelvor/core/SColor.h"
#include "kelvor/gui/IGUIWidgets.h"

#include <array>

namespace kelvor::video {
class ITexture;
}

namespace kelvor::gui {

class IGUIFont;
class IGUISpriteBank;

/// A clickable pane with a centred caption, optional images and sprites for its up and down looks, and a push mode
/// in which each click toggles it. Clicks go to the parent as EGEK_BUTTON_CLICKED.
class CGUIButton final : public IGUIButton {
public:
    using TexturePtr = GUITexturePtr;

    CGUIButton(IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id, const core::recti& rectangle,
               bool noClip = false);
    ~CGUIButton() override;

    bool onEvent(const SEvent& event) override;
    void draw() override;
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

    void setOverrideFont(IGUIFont* font) override;
    /// Also the pressed image while none is set.
    void setImage(const TexturePtr& image) override;
    // Draws only sourceRect of the texture, so several buttons can share one image.
    void setImage(const TexturePtr& image, const core::recti& sourceRect) override;
    void setPressedImage(const TexturePtr& image) override;
    void setPressedImage(const TexturePtr& image, const core::recti& sourceRect) override;
    void setSpriteBank(IGUISpriteBank* bank) override;
    /// Without a bank only the state's sprite is cleared.
    void setSprite(EGUI_BUTTON_STATE state, std::int32_t index, video::SColor color = {255, 255, 255, 255},
                   bool loop = false) override;
    // Changes the mode only: a button that is down stays down until the next event or setPressed.
    void setIsPushButton(bool isPushButton) override { m_pushButton = isPushButton; }
    // Sends no event to the parent; clicks are reported from onEvent alone.
    void setPressed(bool pressed) override;
    // For a normal button this is true only while it is held; for a push button it is the toggled
    // state.
    bool isPressed() const override { return m_pressed; }
    void setUseAlphaChannel(bool use) override { m_useAlphaChannel = use; }
    bool isAlphaChannelUsed() const override { return m_useAlphaChannel; }
    bool isPushButton() const override { return m_pushButton; }
    void setDrawBorder(bool border) override { m_border = border; }
    bool isDrawingBorder() const override { return m_border; }
    const core::recti& getImageRect() const { return m_imageRect; }
    const core::recti& getPressedImageRect() const { return m_pressedImageRect; }
    const TexturePtr& getImage() const { return m_image; }
    const TexturePtr& getPressedImage() const { return m_pressedImage; }
    // The state is not checked here, unlike in setSprite, so it must be a valid index below
    // EGBS_COUNT. The result is -1 when the state has no sprite.
    std::int32_t getSpriteIndex(EGUI_BUTTON_STATE state) const { return m_sprites[state].index; }

private:
    struct SButtonSprite {
        std::int32_t index = -1;
        video::SColor color;
        bool loop = false;
    };

    void reportClick();
    void drawSprite(EGUI_BUTTON_STATE state, const core::position2di& center);

    bool m_pressed = false;
    bool m_pushButton = false;
    bool m_useAlphaChannel = false;
    bool m_border = true;
    // Timer value of the last real change of m_pressed, used as the start time for both sprites.
    std::uint32_t m_pressChangeTime = 0;
    boost::intrusive_ptr<IGUISpriteBank> m_spriteBank;
    boost::intrusive_ptr<IGUIFont> m_overrideFont;
    // Indexed by EGUI_BUTTON_STATE; each entry starts with index -1 and so draws nothing.
    std::array<SButtonSprite, EGBS_COUNT> m_sprites;
    TexturePtr m_image;
    core::recti m_imageRect;
    TexturePtr m_pressedImage;
    // Compared with m_imageRect as well as the textures: only if both match does the pressed look
    // shift by a pixel.
    core::recti m_pressedImageRect;
};

}  // namespace kelvor::gui
