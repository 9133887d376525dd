#pragma once

#include "kelvor/video/buffer/VertexAttributes.h"

#include <boost/intrusive_ptr.hpp>

#include <array>
#include <cstdint>

namespace kelvor::video {

class CVertexStreams;

/// For each shader input, the index of the stream that feeds it, or NoStream.
using VertexAttributeTable = std::array<std::uint8_t, VertexAttributeCount>;

inline constexpr std::uint8_t NoStream = 255;

/// Feeds every attribute from the set's stream of the same attribute. Without a set nothing is fed.
void makeDefaultAttributeMap(const CVertexStreams* streams, VertexAttributeTable& table);

/// A shared VertexAttributeTable. It starts with no reference: hand a new one straight to an intrusive pointer.
class CVertexAttributeMap {
public:
    explicit CVertexAttributeMap(const VertexAttributeTable& table) : m_table(table) {}
    explicit CVertexAttributeMap(const CVertexStreams* streams = nullptr) { makeDefaultAttributeMap(streams, m_table); }
    /// A map that feeds only the inputs named by the pairs; see set().
    CVertexAttributeMap(const CVertexStreams* streams, std::uint32_t pairCount, const std::uint8_t* pairs, bool sorted);
    CVertexAttributeMap(const CVertexAttributeMap& other) : m_table(other.m_table) {}
    CVertexAttributeMap& operator=(const CVertexAttributeMap& other) {
        m_table = other.m_table;
        return *this;
    }

    /// Applies (shader attribute, stream attribute) byte pairs; those for which the set has no stream change nothing.
    /// `sorted` promises ascending stream attributes, so that each search resumes where the last one ended.
    void set(const CVertexStreams* streams, std::uint32_t pairCount, const std::uint8_t* pairs, bool sorted);

    const VertexAttributeTable& getTable() const { return m_table; }
    std::uint8_t operator[](E_VERTEX_ATTRIBUTE input) const { return m_table[static_cast<unsigned>(input)]; }
    std::uint8_t& operator[](E_VERTEX_ATTRIBUTE input) { return m_table[static_cast<unsigned>(input)]; }
    std::uint32_t getReferenceCount() const { return m_referenceCount; }

private:
    friend void intrusive_ptr_add_ref(const CVertexAttributeMap* map) { ++map->m_referenceCount; }
    friend void intrusive_ptr_release(const CVertexAttributeMap* map);

    mutable std::uint32_t m_referenceCount = 0;
    VertexAttributeTable m_table;
};

}  // namespace kelvor::video
