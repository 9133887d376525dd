#pragma once

#include "kelvor/core/IReferenceCounted.h"
#include "kelvor/core/SColor.h"
#include "kelvor/core/math/rect.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <span>
#include <utility>

namespace kelvor::video {

class CMaterial;
class ITexture;
class IVideoDriver;

/// Draws rectangles and images with built-in materials, between the driver's beginScene2D and endScene2D. The device
/// owns one. A null clip rectangle clips nothing.
class C2DDriver : public IReferenceCounted {
public:
    using Point = core::position2di;
    using Rect = core::recti;
    using TexturePtr = boost::intrusive_ptr<ITexture>;

    /// Starts with one reference. The driver is not owned.
    explicit C2DDriver(IVideoDriver* driver);
    ~C2DDriver() override;

    /// The 2D driver of that driver's device.
    static C2DDriver& of(IVideoDriver* driver);

    /// Makes the materials; the first draw does so too.
    void init();
    /// The material that draws this texture, or plain colour for none. Null without the default effects.
    boost::intrusive_ptr<CMaterial> get2DMaterial(const TexturePtr& texture, bool useAlphaChannel);
    /// The same, made current.
    boost::intrusive_ptr<CMaterial> set2DTexture(const TexturePtr& texture, bool useAlphaChannel);
    /// Draws what is pending and lets go of the textures last drawn.
    void freeTextures();

    // These three draw with the driver's current material.
    void draw2DLine(const Point& start, const Point& end, SColor color);
    void draw2DRectangle(const Rect& destination, const Rect& source, const SColor* colors, const Rect* clip);
    /// A regular outline whose first corner lies below the centre.
    void draw2DPolygon(const Point& center, float radius, SColor color, std::int32_t cornerCount);

    void draw2DRectangle(SColor color, const Rect& area, const Rect* clip = nullptr);
    void draw2DRectangle(const Rect& area, SColor upperLeft, SColor lowerLeft, SColor upperRight, SColor lowerRight,
                         const Rect* clip = nullptr);

    /// Stretched. The colours run upper left, lower left, lower right, upper right; null is white.
    void draw2DImage(const TexturePtr& texture, const Rect& destination, const Rect& source, const Rect* clip = nullptr,
                     const SColor* colors = nullptr, bool useAlphaChannel = false);
    /// At its own size.
    void draw2DImage(const TexturePtr& texture, const Point& position, const Rect& source, const Rect* clip,
                     SColor color, bool useAlphaChannel);
    /// A row of the indexed parts, such as the glyphs of a text. An index out of range is skipped.
    void draw2DImage(const TexturePtr& texture, Point position, std::span<const Rect> sources,
                     std::span<const std::int32_t> indices, std::int32_t kerningWidth, const Rect* clip, SColor color,
                     bool useAlphaChannel);
    /// The whole texture.
    void draw2DImage(const TexturePtr& texture, const Point& position);

    // Each drawing operation again, for callers that hold only the video driver.
    template <typename... Arguments>
    static void draw2DLine(IVideoDriver* driver, Arguments&&... arguments) {
        of(driver).draw2DLine(std::forward<Arguments>(arguments)...);
    }
    template <typename... Arguments>
    static void draw2DRectangle(IVideoDriver* driver, Arguments&&... arguments) {
        of(driver).draw2DRectangle(std::forward<Arguments>(arguments)...);
    }
    template <typename... Arguments>
    static void draw2DPolygon(IVideoDriver* driver, Arguments&&... arguments) {
        of(driver).draw2DPolygon(std::forward<Arguments>(arguments)...);
    }
    template <typename... Arguments>
    static void draw2DImage(IVideoDriver* driver, Arguments&&... arguments) {
        of(driver).draw2DImage(std::forward<Arguments>(arguments)...);
    }

private:
    struct STexturedMaterial {
        boost::intrusive_ptr<CMaterial> material;
        std::uint16_t textureId = 0xFFFF;

        void setTexture(const TexturePtr& texture) const;
    };

    IVideoDriver* m_driver;
    boost::intrusive_ptr<CMaterial> m_untextured;
    STexturedMaterial m_withAlpha;
    STexturedMaterial m_withoutAlpha;
    bool m_initialized = false;
};

}  // namespace kelvor::video
