#pragma once

#include <boost/intrusive_ptr.hpp>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace kelvor::video {

/// The count of an object that shares one allocation with its arrays. The block comes from `operator new[]` and
/// starts with the object. The count starts at 0, so the first intrusive pointer owns it.
template <class Owner>
class ISharedMemoryBlockHeader {
public:
    ISharedMemoryBlockHeader(const ISharedMemoryBlockHeader&) = delete;
    ISharedMemoryBlockHeader& operator=(const ISharedMemoryBlockHeader&) = delete;

    std::int32_t getReferenceCount() const { return m_referenceCount; }
    void grab() const { ++m_referenceCount; }
    void drop() const {
        if (--m_referenceCount == 0) destroy();
    }

    friend void intrusive_ptr_add_ref(const ISharedMemoryBlockHeader* block) { block->grab(); }
    friend void intrusive_ptr_release(const ISharedMemoryBlockHeader* block) { block->drop(); }

protected:
    ISharedMemoryBlockHeader() = default;
    ~ISharedMemoryBlockHeader() = default;

private:
    // Kept out of line: every intrusive pointer's destructor would otherwise carry a copy.
    [[gnu::noinline]] void destroy() const {
        auto* owner = const_cast<Owner*>(static_cast<const Owner*>(this));
        owner->~Owner();
        ::operator delete[](owner);
    }

    mutable std::int32_t m_referenceCount = 0;
};

namespace detail {

constexpr std::size_t alignUp(std::size_t offset, std::size_t alignment) {
    return (offset + alignment - 1) / alignment * alignment;
}

/// An array inside a shared memory block.
template <class T>
struct SBlockSection {
    std::size_t Offset = 0;
    std::size_t Count = 0;

    /// Value-initialises the elements. Destroying them is up to the block's owner.
    std::span<T> constructIn(void* block) const {
        T* first = static_cast<T*>(static_cast<void*>(static_cast<std::byte*>(block) + Offset));
        std::uninitialized_value_construct_n(first, Count);
        return {first, Count};
    }
};

/// Plans a shared memory block: its header, then one array after another.
class CBlockLayout {
public:
    explicit CBlockLayout(std::size_t headerSize) : m_size(headerSize) {}

    template <class T>
    SBlockSection<T> add(std::size_t count, std::size_t alignment = alignof(T)) {
        const std::size_t offset = alignUp(m_size, alignment);
        m_size = offset + count * sizeof(T);
        return {offset, count};
    }

    std::size_t getSize() const { return m_size; }

private:
    std::size_t m_size;
};

}  // namespace detail
}  // namespace kelvor::video
