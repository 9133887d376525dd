#pragma once

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <vector>

namespace kelvor::video {

class ITexture;

/// What the textures of one scene file may hold together: twice the largest image that one file may hold
/// (image::MaxFilePixels at four bytes a pixel).
inline constexpr uint64_t MaxSceneTextureBytes = uint64_t{128} << 20;

/// Charges every texture that the texture manager hands out on this thread, while it lives, to one budget of `bytes`,
/// at four bytes a pixel of its first level (each face and slice counted), as a movie's bitmaps are charged. While it
/// holds, a file whose header claims more pixels than are left is refused at its header, a texture that passes what is
/// left is not handed out (one loaded for it is dropped again), either with a line, and a texture handed out again is
/// charged once. Budgets nest; the innermost holds.
class CScopedTextureBudget {
public:
    /// What one pixel is charged.
    static constexpr uint64_t BytesAPixel = 4;

    explicit CScopedTextureBudget(uint64_t bytes);
    ~CScopedTextureBudget();
    CScopedTextureBudget(const CScopedTextureBudget&) = delete;
    CScopedTextureBudget& operator=(const CScopedTextureBudget&) = delete;

    /// The budget that holds on this thread; null when none does.
    static CScopedTextureBudget* current();

    uint64_t left() const { return m_left; }
    /// The most pixels that a file may still decode into.
    uint64_t pixelsLeft() const { return m_left / BytesAPixel; }
    /// What `texture` is charged.
    static uint64_t costOf(const ITexture& texture);
    /// Takes what `texture` costs, or nothing when it was charged before; false, taking nothing, when that much is not
    /// left.
    bool charge(ITexture& texture);

private:
    uint64_t m_left;
    CScopedTextureBudget* m_outer;
    /// Held while the budget lives, so that no other texture takes the address of one charged.
    std::vector<boost::intrusive_ptr<ITexture>> m_charged;
};

}  // namespace kelvor::video
