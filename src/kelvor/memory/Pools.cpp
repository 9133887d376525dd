/*
 * Builds matrices and boxes in fixed-size blocks from one boost pool per type, and puts the blocks
 * back on the pool's free list when they are destroyed.
 */
#include "kelvor/memory/Pools.h"

#include "kelvor/memory/Allocators.h"

#include <boost/pool/pool.hpp>
#include <new>
#include <type_traits>

namespace kelvor::memory {
namespace {

constexpr std::size_t FirstChunkObjects = 32;

}  // namespace

template <class T>
struct CPool<T>::SBlocks {
    boost::pool<core::SAlignedMalloc<alignof(T)>> pool{sizeof(T), FirstChunkObjects};
};

template <class T>
CPool<T>::CPool() : m_blocks(std::make_unique<SBlocks>()) {}

// Defaulted here because unique_ptr needs the complete SBlocks to delete it.
template <class T>
CPool<T>::~CPool() = default;

template <class T>
T* CPool<T>::construct(const T& value) {
    void* block = m_blocks->pool.malloc();
    if (!block) outOfMemory();
    return new (block) T(value);
}

template <class T>
void CPool<T>::destroy(T* object) {
    // The block goes back without a destructor call, which is correct only for such types.
    static_assert(std::is_trivially_destructible_v<T>);
    if (object) m_blocks->pool.free(object);
}

// The member bodies are visible only here, so another element type needs its own line or fails to
// link.
template class CPool<core::matrix4>;
template class CPool<core::aabbox3df>;

// The earliest priority: built before, and destroyed after, any static object that holds pooled ones.
[[gnu::init_priority(101)]] CPool<core::matrix4> Matrix4Pool;
[[gnu::init_priority(101)]] CPool<core::aabbox3df> Aabbox3dfPool;

}  // namespace kelvor::memory
