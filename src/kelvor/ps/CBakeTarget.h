#pragma once

#include "kelvor/core/SColor.h"
#include "kelvor/core/math/vector3d.h"
#include "kelvor/video/buffer/CVertexStreams.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kelvor::ps {

/// Writes the vertices of particle-mapped streams. Attributes that the streams do not have, or store in another
/// format than the baker writes, are left as the template's copy put them.
class CBakeTarget {
public:
    explicit CBakeTarget(video::CVertexStreams& streams);
    void position(std::uint32_t vertex, const core::vector3df& v) const { write(m_position, vertex, v); }
    void normal(std::uint32_t vertex, const core::vector3df& v) const { write(m_normal, vertex, v); }
    void texCoord(std::uint32_t vertex, float u, float v) const {
        const float uv[2] = {u, v};
        write(m_texCoord, vertex, uv);
    }
    void color(std::uint32_t vertex, video::SColor c) const { write(m_color, vertex, c); }
    core::vector3df readPosition(std::uint32_t vertex) const;
    bool isComplete() const { return m_position.buffer != nullptr; }

private:
    struct SSlot {
        std::byte* buffer = nullptr;
        std::int64_t offset = 0;
        std::uint32_t stride = 0;
    };
    template <class T>
    static void write(const SSlot& slot, std::uint32_t vertex, const T& value) {
        if (slot.buffer)
            std::memcpy(slot.buffer + slot.offset + std::int64_t{vertex} * slot.stride, &value, sizeof value);
    }
    SSlot slotOf(video::CVertexStreams& streams, video::E_VERTEX_ATTRIBUTE attribute,
                 video::E_VERTEX_ATTRIBUTE_VALUE_TYPE type, std::uint16_t components);

    SSlot m_position, m_normal, m_texCoord, m_color;
};

}  // namespace kelvor::ps
