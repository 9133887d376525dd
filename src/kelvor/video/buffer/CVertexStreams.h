#pragma once

#include "kelvor/core/math/aabbox3d.h"
#include "kelvor/core/math/vector3d.h"
#include "kelvor/video/buffer/SVertexStream.h"

#include <span>

namespace kelvor::video {

/// Turns quantized values back into real ones: stored * scale + offset, per component.
struct SDecodeRecord {
    core::vector3df scale;
    core::vector3df offset;
};

/// The vertices of a mesh: one stream for each attribute of a fixed mask, in ascending attribute order. The set, its
/// streams and its decode records are one allocation, shared through intrusive pointers.
class CVertexStreams {
public:
    enum Flag : std::uint16_t {
        Homogeneous = 0x1,     ///< The streams share one buffer.
        InSystemMemory = 0x2,  ///< Every stream's buffer has a system copy.
        QuantizedPosition = 0x4,
        QuantizedTexCoord0 = 0x8,  ///< Set t has this bit shifted left by t.
    };

    /// The streams and the texCoordCount + 1 decode records are copied when given, else left empty.
    static boost::intrusive_ptr<CVertexStreams> allocate(std::uint32_t vertexCount, std::uint32_t mask,
                                                         std::uint8_t texCoordCount, std::uint8_t streamCount,
                                                         const SVertexStream* streams, const SDecodeRecord* records);
    /// Empty streams for the mask's attributes and for Position.
    static boost::intrusive_ptr<CVertexStreams> allocate(std::uint32_t mask);
    /// The same, and for the first texCoordCount texture-coordinate sets.
    static boost::intrusive_ptr<CVertexStreams> allocate(std::uint8_t texCoordCount, std::uint32_t mask);

    /// Another set over the same buffers.
    boost::intrusive_ptr<CVertexStreams> clone() const;

    CVertexStreams(const CVertexStreams&) = delete;
    CVertexStreams& operator=(const CVertexStreams&) = delete;

    std::uint32_t getReferenceCount() const { return m_referenceCount; }
    std::uint32_t getAttributeMask() const { return m_attributeMask; }
    /// The attributes whose stream has a buffer.
    std::uint32_t getActiveAttributeMask() const;
    std::uint32_t getVertexCount() const { return m_vertexCount; }
    void setVertexCount(std::uint32_t count) { m_vertexCount = count; }
    std::uint8_t getTexCoordCount() const { return m_texCoordCount; }
    std::uint8_t getStreamCount() const { return m_streamCount; }
    std::uint32_t getFlags() const { return m_flags; }
    void setFlags(std::uint32_t flags) { m_flags = flags; }

    SVertexStream* begin() { return reinterpret_cast<SVertexStream*>(this + 1); }
    SVertexStream* end() { return m_end; }
    const SVertexStream* begin() const { return reinterpret_cast<const SVertexStream*>(this + 1); }
    const SVertexStream* end() const { return m_end; }
    SVertexStream& operator[](std::size_t index) { return begin()[index]; }
    const SVertexStream& operator[](std::size_t index) const { return begin()[index]; }

    /// The stream of an attribute, or null.
    SVertexStream* getStream(E_VERTEX_ATTRIBUTE attribute);
    const SVertexStream* getStream(E_VERTEX_ATTRIBUTE attribute) const;
    /// The stream of an attribute within [first, last), or end().
    const SVertexStream* getStream(E_VERTEX_ATTRIBUTE attribute, const SVertexStream* first,
                                   const SVertexStream* last) const;

    /// Record 0 decodes positions, record 1 + t texture-coordinate set t.
    std::span<SDecodeRecord> getDecodeRecords() {
        return {reinterpret_cast<SDecodeRecord*>(m_end), m_texCoordCount + std::size_t{1}};
    }
    std::span<const SDecodeRecord> getDecodeRecords() const {
        return {reinterpret_cast<const SDecodeRecord*>(m_end), m_texCoordCount + std::size_t{1}};
    }
    /// The record of a quantized position or texture-coordinate attribute; null when its values are used as stored.
    const SDecodeRecord* getDecode(E_VERTEX_ATTRIBUTE attribute) const;
    /// Marks such an attribute as quantized or not. Ignored when the set has no record for it.
    void setQuantized(E_VERTEX_ATTRIBUTE attribute, bool quantized);
    /// Stores the attribute's record and marks it as quantized.
    void setDecode(E_VERTEX_ATTRIBUTE attribute, const SDecodeRecord& record);

    /// Wherever `mixed` appears, true clears the Homogeneous flag instead of working it out.
    void setStream(SVertexStream& stream, const SVertexStreamData& data, bool mixed = false);
    void setStream(SVertexStream& stream, const SVertexStream& source, std::int32_t extraOffset, bool mixed);

    /// Takes over the source's descriptions of the masked attributes; returns the attributes that both sets have.
    std::uint32_t setStreams(const CVertexStreams& source, std::uint32_t mask, std::int32_t extraOffset,
                             bool mixed = false);

    /// Interleaves the masked attributes in one buffer, in their default formats, and clears the other streams.
    /// Returns the stride.
    std::uint32_t setupStreams(const boost::intrusive_ptr<IBuffer>& buffer, std::uint32_t mask = VertexMask::All);
    /// Takes the masked streams from an array with one element per stream and clears the others. Returns the
    /// attributes that were set.
    std::uint32_t setupStreams(const SVertexStreamData* descriptions, std::uint32_t mask, bool mixed = false);

    /// Copies the source's vertices [first, end) to the vertices from `to` on. Returns the attributes that were
    /// copied: those of the mask that both sets store alike.
    std::uint32_t copyStreams(const CVertexStreams& source, std::uint32_t first, std::uint32_t end, std::uint32_t to,
                              std::uint32_t mask);

    void addOffset(std::int32_t bytes);

    /// Whether the masked streams, from the first that has a buffer on, all use that buffer.
    bool isHomogeneous(std::uint32_t mask) const;
    void updateHomogeneityInternal(bool mixed);
    /// Works out Homogeneous and InSystemMemory.
    void updateStates(bool mixed);

    /// The box of the decoded positions of the vertices [first, end).
    void computeBoundingBox(std::uint32_t first, std::uint32_t end, core::aabbox3df& box) const;

private:
    CVertexStreams(std::uint32_t vertexCount, std::uint32_t mask, std::uint8_t texCoordCount, std::uint8_t streamCount);
    ~CVertexStreams();

    void updateStatesInternal(bool mixed);
    void setFlag(std::uint32_t flag, bool on) { m_flags = on ? m_flags | flag : m_flags & ~flag; }
    void destroy() const;

    friend void intrusive_ptr_add_ref(const CVertexStreams* streams) { ++streams->m_referenceCount; }
    friend void intrusive_ptr_release(const CVertexStreams* streams) {
        if (--streams->m_referenceCount == 0) streams->destroy();
    }

    mutable std::uint32_t m_referenceCount = 0;
    std::uint32_t m_attributeMask;
    std::uint32_t m_vertexCount;
    std::uint32_t m_flags = Homogeneous | InSystemMemory;
    std::uint8_t m_texCoordCount;
    std::uint8_t m_streamCount;
    SVertexStream* m_end;
};

}  // namespace kelvor::video
