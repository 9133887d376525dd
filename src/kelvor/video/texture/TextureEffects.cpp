// The texture manager's colour keys and normal maps.

#include "kelvor/core/math/vector3d.h"
#include "kelvor/os/Printer.h"
#include "kelvor/video/image/Texels.h"
#include "kelvor/video/texture/CTextureManager.h"
#include "kelvor/video/texture/SMapTextureWrite.h"

#include <vector>

namespace kelvor::video {
namespace {

/// What a rewrite of level 0 logs when it cannot run.
struct SRewriteRefusals {
    const char* unsupportedFormat;
    const char* unmappable;
};

constexpr SRewriteRefusals ColorKeyRefusals{"Error: Unsupported texture color format for making color key channel.",
                                            "Could not lock texture for making color key channel."};
constexpr SRewriteRefusals NormalMapRefusals{"Error: Unsupported texture color format for making normal map.",
                                             "Could not lock texture for making normal map."};

/// Maps level 0 and calls `rewrite(texel type, texels)`.
template <class Rewrite>
void rewriteLevel0(ITexture* texture, const SRewriteRefusals& refusals, Rewrite rewrite) {
    if (!texture) return;
    const E_PIXEL_FORMAT format = texture->getPixelFormat();
    if (format != E_PIXEL_FORMAT::A1R5G5B5 && format != E_PIXEL_FORMAT::A8R8G8B8) {
        os::Printer::log(refusals.unsupportedFormat, ELL_ERROR);
        return;
    }
    const SMapTextureWrite texels(texture);
    if (!texels) {
        os::Printer::log(refusals.unmappable, ELL_ERROR);
    } else if (format == E_PIXEL_FORMAT::A1R5G5B5) {
        rewrite(texel::A1R5G5B5{}, texels.get());
    } else {
        rewrite(texel::A8R8G8B8{}, texels.get());
    }
}

template <class Texel>
void applyColorKey(const ITexture& texture, uint8_t* texels, SColor keyColor) {
    const auto key = Texel::pack(keyColor) | Texel::AlphaMask;
    const size_t count = size_t{texture.getWidth()} * texture.getHeight();
    for (size_t i = 0; i < count; ++i) {
        const auto opaque = texel::load<Texel>(texels, i) | Texel::AlphaMask;
        texel::store<Texel>(texels, i, opaque == key ? 0 : opaque);
    }
}

uint8_t heightOf(texel::A8R8G8B8, SColor color) {
    return color.g;
}

uint8_t heightOf(texel::A1R5G5B5, SColor color) {
    return static_cast<uint8_t>(((color.r >> 3) + (color.g >> 3) + (color.b >> 3)) * 8 / 3);
}

template <class Texel>
void heightsToNormals(const ITexture& texture, uint8_t* texels, float amplitude) {
    const size_t width = texture.getWidth(), height = texture.getHeight();
    std::vector<uint8_t> heights(width * height);
    for (size_t i = 0; i < heights.size(); ++i) {
        heights[i] = heightOf(Texel{}, Texel::unpack(texel::load<Texel>(texels, i)));
    }

    const float scale = amplitude / 255;
    const auto heightAt = [&](size_t x, size_t y) { return heights[y % height * width + x % width] * scale; };
    const auto encode = [](float component) { return SColor::toChannel((component * 0.5f + 0.5f) * 255); };
    const float acrossWeight = 2 * (static_cast<float>(height) / static_cast<float>(width));
    const float downWeight = 2 * (static_cast<float>(width) / static_cast<float>(height));
    for (size_t y = 0, i = 0; y < height; ++y) {
        for (size_t x = 0; x < width; ++x, ++i) {
            const core::vector3df normal =
                core::vector3df(acrossWeight * (heightAt(x + 1, y) - heightAt(x + width - 1, y)), -4,
                                downWeight * (heightAt(x, y + height - 1) - heightAt(x, y + 1)))
                    .getNormalized();
            // The height survives in the alpha channel where that has room for it.
            const uint8_t alpha = sizeof(typename Texel::Word) == 4 ? heights[i] : 255;
            texel::store<Texel>(texels, i, Texel::pack({encode(normal.x), encode(normal.z), encode(normal.y), alpha}));
        }
    }
}

}  // namespace

void CTextureManager::makeColorKeyTexture(const TexturePtr& texture, SColor key) const {
    rewriteLevel0(texture.get(), ColorKeyRefusals,
                  [&]<class Texel>(Texel, uint8_t* texels) { applyColorKey<Texel>(*texture, texels, key); });
}

void CTextureManager::makeColorKeyTexture(const TexturePtr& texture, const core::position2d<int>& keyPosition) const {
    rewriteLevel0(texture.get(), ColorKeyRefusals, [&]<class Texel>(Texel, uint8_t* texels) {
        const auto x = static_cast<uint32_t>(keyPosition.x), y = static_cast<uint32_t>(keyPosition.y);
        if (x >= texture->getWidth() || y >= texture->getHeight()) {
            os::Printer::log("Color key position outside the texture", texture->getName().c_str(), ELL_ERROR);
            return;
        }
        const SColor key = Texel::unpack(texel::load<Texel>(texels, size_t{y} * texture->getWidth() + x));
        applyColorKey<Texel>(*texture, texels, key);
    });
}

void CTextureManager::makeNormalMapTexture(const TexturePtr& texture, float amplitude) const {
    rewriteLevel0(texture.get(), NormalMapRefusals, [&]<class Texel>(Texel, uint8_t* texels) {
        heightsToNormals<Texel>(*texture, texels, amplitude);
        texture->generateMipmaps();
    });
}

}  // namespace kelvor::video
