#pragma once

#include "kelvor/core/IReferenceCounted.h"
#include "kelvor/core/math/dimension2d.h"
#include "kelvor/core/math/rect.h"
#include "kelvor/video/image/PixelFormat.h"
#include "kelvor/video/texture/TextureTypes.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace kelvor::video {

class ITexture;
class IVideoDriver;

/// Something to draw into: the screen, or a set of off-screen images. Drawing goes to the target on top of the
/// driver's stack. It must not outlive its driver.
class IRenderTarget : public IReferenceCounted {
public:
    enum class E_ATTACHMENT_TYPE { Color, Depth, Stencil, DepthStencil };

    IVideoDriver* getDriver() const { return m_driver; }
    const core::dimension2di& getSize() const { return m_size; }
    const core::recti& getViewport() const { return m_viewport; }

    /// Cuts the rectangle to the target's size. It takes effect at once when this is the current target.
    virtual void setViewport(const core::recti& viewport);

    /// Called by the driver when the target becomes current, and when it is popped.
    virtual bool bind() = 0;
    virtual void unbind() = 0;

protected:
    IRenderTarget(IVideoDriver* driver, const core::dimension2di& size);

    IVideoDriver* m_driver;
    core::dimension2di m_size;
    core::recti m_viewport;
};

/// An image that can be drawn into and never sampled, such as a depth buffer.
class IRenderBuffer : public IReferenceCounted {
public:
    E_PIXEL_FORMAT getFormat() const { return m_format; }
    const core::dimension2di& getSize() const { return m_size; }

    /// Gives up the graphics memory; the next use makes it again.
    virtual void unbind() = 0;

protected:
    IRenderBuffer(const core::dimension2di& size, E_PIXEL_FORMAT format)
        : IReferenceCounted(0), m_size(size), m_format(format) {}

private:
    core::dimension2di m_size;
    E_PIXEL_FORMAT m_format;
};

/// A target put together from textures and render buffers of one size, on which it holds references. Adding refuses
/// a place that is taken; setting replaces what is there. A refusal changes nothing and gives false.
class IMultipleRenderTarget : public IRenderTarget {
public:
    virtual E_PIXEL_FORMAT getColorFormat() const = 0;

    virtual bool addTarget(E_ATTACHMENT_TYPE type, const boost::intrusive_ptr<IRenderBuffer>& buffer) = 0;
    virtual bool addTarget(E_ATTACHMENT_TYPE type, const boost::intrusive_ptr<ITexture>& texture,
                           E_TEXTURE_CUBE_MAP_FACE face = {}, std::uint8_t level = 0) = 0;
    virtual bool setTarget(E_ATTACHMENT_TYPE type, const boost::intrusive_ptr<IRenderBuffer>& buffer,
                           std::uint32_t index = 0) = 0;
    virtual bool setTarget(E_ATTACHMENT_TYPE type, const boost::intrusive_ptr<ITexture>& texture,
                           E_TEXTURE_CUBE_MAP_FACE face = {}, std::uint8_t level = 0, std::uint32_t index = 0) = 0;

    virtual std::uint32_t getTargetCount(E_ATTACHMENT_TYPE type) const = 0;
    virtual bool removeTarget(E_ATTACHMENT_TYPE type, std::uint32_t index = 0) = 0;

protected:
    using IRenderTarget::IRenderTarget;
};

/// The screen. Its size is that of the visible screen area, upright, which may be a part of the real frame buffer.
class IFramebuffer : public IRenderTarget {
public:
    /// Where the screen area starts within the real frame buffer.
    const core::position2di& getOrigin() const { return m_origin; }
    /// By how much the real frame buffer is larger than the screen area.
    const core::dimension2di& getMargin() const { return m_margin; }
    bool hasMargin() const { return m_margin.width != 0 || m_margin.height != 0; }
    core::dimension2di getTotalSize() const { return {m_size.width + m_margin.width, m_size.height + m_margin.height}; }
    core::recti getScreenArea() const {
        return {m_origin.x, m_origin.y, m_origin.x + m_size.width, m_origin.y + m_size.height};
    }

protected:
    using IRenderTarget::IRenderTarget;

private:
    friend class IVideoDriver;

    /// Cuts the area to a real frame buffer of the given size.
    void setScreenArea(core::recti area, core::dimension2di totalSize);
    /// Keeps a viewport that covered the whole of the previous screen area covering the new one.
    void refitViewport(const core::dimension2di& previousSize);

    core::position2di m_origin;
    core::dimension2di m_margin;
};

}  // namespace kelvor::video
