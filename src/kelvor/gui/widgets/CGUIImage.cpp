/*
 * Draws a texture inside a GUI element and saves or loads its settings by name. The setters only
 * store state, and draw reads it afresh each frame, so a change shows at the next draw. The loader
 * passes what it reads through the same setters that callers use.
 */
#include "kelvor/gui/widgets/CGUIImage.h"

#include "kelvor/core/IGUIEnvironment.h"
#include "kelvor/gui/IGUISkin.h"
#include "kelvor/gui/widgets/WidgetAttributes.h"
#include "kelvor/video/driver/C2DDriver.h"

namespace kelvor::gui {

CGUIImage::CGUIImage(IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id, const core::recti& rectangle)
    : IGUIImage(environment, parent, id, rectangle) {}

CGUIImage::~CGUIImage() = default;

void CGUIImage::setImage(const TexturePtr& image) {
    m_texture = image;
}

// A hidden element returns before the base draw, so that call is skipped too.
void CGUIImage::draw() {
    if (!m_visible) return;
    video::IVideoDriver* driver = m_environment->getVideoDriver();
    if (m_texture && driver) {
        const core::recti source{0, 0, static_cast<std::int32_t>(m_texture->getWidth()),
                                 static_cast<std::int32_t>(m_texture->getHeight())};
        // With a 64x32 texture in a 200x100 element, this branch stretches it over 200x100; the
        // other keeps 64x32 at the upper left corner. Four equal corner colours give an even tint.
        if (m_scaleImage) {
            const video::SColor corners[4] = {m_color, m_color, m_color, m_color};
            video::C2DDriver::draw2DImage(driver, m_texture, m_absoluteRect, source, &m_absoluteClippingRect, corners,
                                          m_useAlphaChannel);
        } else {
            video::C2DDriver::draw2DImage(driver, m_texture, m_absoluteRect.upperLeft(), source,
                                          &m_absoluteClippingRect, m_color, m_useAlphaChannel);
        }
    } else if (!m_texture) {
        // Reached only without a texture; a texture with no driver draws nothing here.
        if (IGUISkin* skin = m_environment->getSkin())
            skin->draw2DRectangle(this, skin->getColor(EGDC_3D_DARK_SHADOW), m_absoluteRect, &m_absoluteClippingRect);
    }
    IGUIElement::draw();
}

void CGUIImage::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const {
    IGUIElement::serializeAttributes(out, options);
    out->addTexture("Texture", m_texture);
    out->addBool("UseAlphaChannel", m_useAlphaChannel);
    out->addColor("Color", m_color);
    out->addBool("ScaleImage", m_scaleImage);
}

// The names must match those in serializeAttributes, or saved settings are not found again.
void CGUIImage::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options) {
    IGUIElement::deserializeAttributes(in, options);
    setImage(attributes::readTexture(*in, "Texture"));
    setUseAlphaChannel(in->getBool("UseAlphaChannel"));
    setColor(in->getColor("Color"));
    setScaleImage(in->getBool("ScaleImage"));
}

}  // namespace kelvor::gui
