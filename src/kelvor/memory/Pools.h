#pragma once

#include "kelvor/core/math/CMatrix4.h"

#include <memory>

namespace kelvor::memory {

/// Hands out small objects of one type from chunks that are kept until the process ends. Renderer thread only.
template <class T>
class CPool {
public:
    CPool();
    ~CPool();

    /// A copy of `value`, which the caller gives back with destroy(). Never null.
    [[nodiscard]] T* construct(const T& value = T());
    /// Accepts null.
    void destroy(T* object);

private:
    struct SBlocks;
    std::unique_ptr<SBlocks> m_blocks;
};

extern CPool<core::matrix4> Matrix4Pool;
extern CPool<core::aabbox3df> Aabbox3dfPool;

}  // namespace kelvor::memory
