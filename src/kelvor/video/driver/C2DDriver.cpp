/*
 * Draws lines, outlines, rectangles and images by choosing one of three shared materials and
 * handing the geometry to the video driver. The image overloads and the coloured rectangles all
 * end in the draw2DImage that takes a destination rectangle, which makes the material current and
 * then issues the rectangle. Materials are made on first use, and a textured one keeps the last
 * texture set on it until another draw or freeTextures replaces it.
 */
#include "kelvor/video/driver/C2DDriver.h"

#include "kelvor/core/IDevice.h"
#include "kelvor/core/math/Math.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/material/CMaterialRendererManager.h"
#include "kelvor/video/texture/ITexture.h"
#include "platform/Numbers.h"

#include <cmath>
#include <cstdlib>

namespace kelvor::video {
namespace {

constexpr SColor White{255, 255, 255, 255};

}  // namespace

C2DDriver::C2DDriver(IVideoDriver* driver) : m_driver(driver) {}

C2DDriver::~C2DDriver() = default;

// Both the device and its 2D driver must exist by now, since the result is dereferenced without a
// check.
C2DDriver& C2DDriver::of(IVideoDriver* driver) {
    return *driver->getDevice()->get2DDriver();
}

void C2DDriver::STexturedMaterial::setTexture(const TexturePtr& texture) const {
    // Const although it alters the material: only the pointer belongs to this struct. Without a
    // material the call does nothing, so the placeholder textureId is not used.
    if (material) material->setParameter(textureId, 0, texture);
}

void C2DDriver::init() {
    // get2DMaterial calls this each time, so after the first success it has to return at once.
    if (m_initialized) return;
    CMaterialRendererManager& renderers = *m_driver->getMaterialRendererManager();
    const auto createTextured = [&renderers](E_MATERIAL_TYPE type) {
        STexturedMaterial textured{renderers.createMaterialInstance(type)};
        if (textured.material) {
            // The parameter's ID is looked up once here, which spares each draw the search.
            textured.textureId =
                textured.material->getMaterialRenderer()->getParameterID(E_SHADER_PARAMETER_TYPE::Texture);
        }
        return textured;
    };
    // The default effects may lie in an archive that is mounted later.
    m_untextured = renderers.createMaterialInstance(E_MATERIAL_TYPE::UnlitNonTexturedBlendNoDepth);
    // m_initialized stays false, so the next draw tries again.
    if (!m_untextured) return;
    m_withAlpha = createTextured(E_MATERIAL_TYPE::UnlitTexturedBlendTextureAlphaNoCullingNoDepth);
    m_withoutAlpha = createTextured(E_MATERIAL_TYPE::UnlitTexturedBlendNoDepth);
    m_initialized = true;
}

boost::intrusive_ptr<CMaterial> C2DDriver::get2DMaterial(const TexturePtr& texture, bool useAlphaChannel) {
    init();
    // Without a texture the alpha flag has no effect.
    if (!texture) return m_untextured;
    const STexturedMaterial& textured = useAlphaChannel ? m_withAlpha : m_withoutAlpha;
    // One material serves all textures with the same alpha flag, so a later call changes the
    // texture of a material that a caller still holds.
    textured.setTexture(texture);
    return textured.material;
}

boost::intrusive_ptr<CMaterial> C2DDriver::set2DTexture(const TexturePtr& texture, bool useAlphaChannel) {
    boost::intrusive_ptr<CMaterial> material = get2DMaterial(texture, useAlphaChannel);
    m_driver->setMaterial(material);
    return material;
}

void C2DDriver::freeTextures() {
    // Pending draws may still use these materials, so they have to go out before the textures are
    // taken away.
    m_driver->flush();
    m_withAlpha.setTexture(nullptr);
    m_withoutAlpha.setTexture(nullptr);
}

void C2DDriver::draw2DLine(const Point& start, const Point& end, SColor color) {
    m_driver->draw2DLine(start, end, color);
}

void C2DDriver::draw2DRectangle(const Rect& destination, const Rect& source, const SColor* colors, const Rect* clip) {
    m_driver->draw2DRectangle(destination, source, colors, clip);
}

void C2DDriver::draw2DPolygon(const Point& center, float radius, SColor color, std::int32_t cornerCount) {
    // Keeps the division by cornerCount below from dividing by zero. One corner gives a line from
    // a point to itself, two give the same line twice.
    if (cornerCount < 1) return;
    const auto corner = [&](std::int32_t index) {
        constexpr float FullTurn = 2 * core::PI;
        const float angle = static_cast<float>(index) / static_cast<float>(cornerCount) * FullTurn;
        // Sine goes to x and cosine to y, so index 0 lies at (0, radius). Four corners with radius
        // 10 fall at about (0, 10), (10, 0), (0, -10) and (-10, 0) from the centre.
        return center + Point(platform::toInt(radius * std::sin(angle)), platform::toInt(radius * std::cos(angle)));
    };
    for (std::int32_t i = 1; i < cornerCount; ++i) draw2DLine(corner(i), corner(i - 1), color);
    // Closes the outline, which the loop leaves open between the last corner and the first.
    draw2DLine(corner(cornerCount - 1), corner(0), color);
}

void C2DDriver::draw2DRectangle(SColor color, const Rect& area, const Rect* clip) {
    draw2DRectangle(area, color, color, color, color, clip);
}

void C2DDriver::draw2DRectangle(const Rect& area, SColor upperLeft, SColor lowerLeft, SColor upperRight,
                                SColor lowerRight, const Rect* clip) {
    // The parameters go column by column but the array goes around the rectangle, so the two
    // right-hand colours change places.
    const SColor colors[] = {upperLeft, lowerLeft, lowerRight, upperRight};
    // The null texture selects the untextured material, and the empty source rectangle goes along
    // as a filler.
    draw2DImage(TexturePtr(), area, Rect(), clip, colors, false);
}

void C2DDriver::draw2DImage(const TexturePtr& texture, const Rect& destination, const Rect& source, const Rect* clip,
                            const SColor* colors, bool useAlphaChannel) {
    static constexpr SColor AllWhite[] = {White, White, White, White};
    // Has to come first: the rectangle below is drawn with whatever material is current.
    set2DTexture(texture, useAlphaChannel);
    draw2DRectangle(destination, source, colors ? colors : AllWhite, clip);
}

void C2DDriver::draw2DImage(const TexturePtr& texture, const Point& position, const Rect& source, const Rect* clip,
                            SColor color, bool useAlphaChannel) {
    // A source with reversed edges has a negative extent. A width of -16 still gives a destination
    // 16 wide, while the source itself is passed on unchanged.
    const core::dimension2di size(std::abs(source.getWidth()), std::abs(source.getHeight()));
    const SColor colors[] = {color, color, color, color};
    draw2DImage(texture, Rect(position, size), source, clip, colors, useAlphaChannel);
}

void C2DDriver::draw2DImage(const TexturePtr& texture, Point position, std::span<const Rect> sources,
                            std::span<const std::int32_t> indices, std::int32_t kerningWidth, const Rect* clip,
                            SColor color, bool useAlphaChannel) {
    for (const std::int32_t index : indices) {
        // The test for negative values comes first, and cmp_greater_equal compares signed with
        // unsigned by value. A skipped index does not move the position either.
        if (index < 0 || std::cmp_greater_equal(index, sources.size())) continue;
        const Rect& source = sources[static_cast<std::size_t>(index)];
        draw2DImage(texture, position, source, clip, color, useAlphaChannel);
        // A part 10 wide with a kerningWidth of -1 puts the next one 9 further right. The position
        // is a copy, so the caller's stays as it was.
        position.x += source.getWidth() + kerningWidth;
    }
}

void C2DDriver::draw2DImage(const TexturePtr& texture, const Point& position) {
    // The size comes from the texture, so unlike the other overloads this one cannot fall back to
    // plain colour.
    if (!texture) return;
    const Rect whole(0, 0, static_cast<std::int32_t>(texture->getWidth()),
                     static_cast<std::int32_t>(texture->getHeight()));
    draw2DImage(texture, position, whole, nullptr, White, false);
}

}  // namespace kelvor::video
