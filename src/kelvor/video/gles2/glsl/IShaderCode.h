#pragma once

#include "kelvor/core/IReferenceCounted.h"

#include <cstdint>

namespace kelvor::io {
class IAttributes;
}

namespace kelvor::video {

/// One stage of a program, shared by every program whose stage has the same text. The hash of that text is what the
/// shader manager finds a stage by before it compiles one.
class IShaderCode : public IReferenceCounted {
public:
    std::uint32_t getHashValue() const { return m_hash; }

    /// A stage stores nothing of its own in a program's description, which holds it as an empty group.
    virtual void serializeAttributes(io::IAttributes*) const {}
    virtual void deserializeAttributes(io::IAttributes*) {}
    /// Works the hash out again from the stage's text.
    virtual void updateHashValue() = 0;

protected:
    std::uint32_t m_hash = 0;
};

}  // namespace kelvor::video
