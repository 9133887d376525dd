/*
 * Sprites are resolved by number at draw time: sprite to frame, frame to texture and rectangle,
 * then one call to the 2D driver. The lists are filled independently of each other, so sprite,
 * texture and rectangle numbers are checked on use, and a bad one draws nothing.
 */
#include "kelvor/gui/font/CGUISpriteBank.h"

#include "kelvor/core/IGUIEnvironment.h"
#include "kelvor/video/driver/C2DDriver.h"
#include "kelvor/video/driver/IVideoDriver.h"

#include <algorithm>

namespace kelvor::gui {

CGUISpriteBank::CGUISpriteBank(IGUIEnvironment* environment)
    : m_environment(environment), m_driver(environment ? environment->getVideoDriver() : nullptr) {}

IGUISpriteBank::TexturePtr CGUISpriteBank::getTexture(std::uint32_t index) const {
    return index < m_textures.size() ? m_textures[index] : nullptr;
}

void CGUISpriteBank::setTexture(std::uint32_t index, const TexturePtr& texture) {
    // The index is widened before the addition, so the largest 32-bit value does not wrap to zero
    // where size_t is wider.
    if (index >= m_textures.size()) m_textures.resize(std::size_t{index} + 1);
    m_textures[index] = texture;
}

void CGUISpriteBank::draw2DSprite(std::uint32_t index, const core::position2di& position, const core::recti* clip,
                                  video::SColor color, std::uint32_t startTime, std::uint32_t currentTime, bool loop,
                                  bool center) {
    if (index >= m_sprites.size() || m_sprites[index].frames.empty() || !m_driver) return;
    const SGUISprite& sprite = m_sprites[index];
    const auto frameCount = static_cast<std::uint32_t>(sprite.frames.size());
    std::uint32_t frame = 0;
    if (sprite.frameTime != 0) {
        // With a frameTime of 100, four frames and 650 elapsed, six steps give frame 2 when
        // looping and hold frame 3 otherwise.
        const std::uint32_t elapsedFrames = (currentTime - startTime) / sprite.frameTime;
        frame = loop ? elapsedFrames % frameCount : std::min(elapsedFrames, frameCount - 1);
    }
    const SGUISpriteFrame& chosen = sprite.frames[frame];
    const TexturePtr texture = getTexture(chosen.textureNumber);
    if (!texture || chosen.rectNumber >= m_positions.size()) return;
    const core::recti& source = m_positions[chosen.rectNumber];
    core::position2di at = position;
    // Integer halves: a source 15 wide moves 7 to the left.
    if (center) at -= core::position2di{source.getWidth() / 2, source.getHeight() / 2};
    video::C2DDriver::draw2DImage(m_driver.get(), texture, at, source, clip, color, true);
}

}  // namespace kelvor::gui
