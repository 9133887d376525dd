/*
 * Limits what textures may cost on one thread, through a chain of scoped budgets whose innermost
 * is kept in a thread-local pointer. A charge compares the texture's cost with what is left and
 * then holds a reference to it.
 */
#include "kelvor/video/texture/TextureBudget.h"

#include "kelvor/video/texture/ITexture.h"

#include <algorithm>
#include <limits>

namespace kelvor::video {

namespace {

thread_local CScopedTextureBudget* t_budget = nullptr;

}  // namespace

CScopedTextureBudget::CScopedTextureBudget(uint64_t bytes) : m_left(bytes), m_outer(t_budget) {
    t_budget = this;
}

// Budgets must end on their own thread in reverse order of creation, or t_budget would point to
// the wrong one.
CScopedTextureBudget::~CScopedTextureBudget() {
    t_budget = m_outer;
}

CScopedTextureBudget* CScopedTextureBudget::current() {
    return t_budget;
}

// A 256 by 256 cube map costs 65536 * 1 * 6 * 4 = 1572864 bytes.
uint64_t CScopedTextureBudget::costOf(const ITexture& texture) {
    // Two sides of 32 bits fit in 64; past that the cost holds at the most there is, which no budget has left.
    uint64_t cost = uint64_t{texture.getWidth()} * texture.getHeight();
    for (const uint64_t factor :
         {uint64_t{std::max<uint32_t>(texture.getDepth(), 1)}, uint64_t{texture.getFaceCount()}, BytesAPixel}) {
        if (__builtin_mul_overflow(cost, factor, &cost)) return std::numeric_limits<uint64_t>::max();
    }
    return cost;
}

bool CScopedTextureBudget::charge(ITexture& texture) {
    if (std::find(m_charged.begin(), m_charged.end(), &texture) != m_charged.end()) return true;
    const uint64_t cost = costOf(texture);
    if (cost > m_left) return false;
    m_left -= cost;
    m_charged.emplace_back(&texture);
    return true;
}

}  // namespace kelvor::video
