/*
 * Keeps three lists linked by number, in which a sprite's frames name a texture and a rectangle,
 * and draws the frame that is due from them.
 */
#pragma once

#include "kelvor/gui/IGUISpriteBank.h"
#include "kelvor/video/texture/ITexture.h"

namespace kelvor::video {
class IVideoDriver;
}

namespace kelvor::gui {

class IGUIEnvironment;

/// Sprites over the environment's driver, which it holds. Drawing goes through the 2D driver.
class CGUISpriteBank final : public IGUISpriteBank {
public:
    explicit CGUISpriteBank(IGUIEnvironment* environment);

    // Handed out by reference to be filled in place; erasing or reordering entries changes what
    // existing frames point at.
    std::vector<core::recti>& getPositions() override { return m_positions; }
    std::vector<SGUISprite>& getSprites() override { return m_sprites; }
    std::uint32_t getTextureCount() const override { return static_cast<std::uint32_t>(m_textures.size()); }
    TexturePtr getTexture(std::uint32_t index) const override;
    void addTexture(const TexturePtr& texture) override { m_textures.push_back(texture); }
    void setTexture(std::uint32_t index, const TexturePtr& texture) override;
    void draw2DSprite(std::uint32_t index, const core::position2di& position, const core::recti* clip,
                      video::SColor color, std::uint32_t startTime, std::uint32_t currentTime, bool loop,
                      bool center) override;

private:
    std::vector<SGUISprite> m_sprites;
    std::vector<core::recti> m_positions;
    // May hold null where setTexture jumped ahead; getTexture also gives null past the end.
    std::vector<TexturePtr> m_textures;
    IGUIEnvironment* m_environment;
    // Fetched once in the constructor; null without an environment, and then nothing is drawn.
    boost::intrusive_ptr<video::IVideoDriver> m_driver;
};

}  // namespace kelvor::gui
