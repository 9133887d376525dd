/*
 * Keeps a set of vertex streams, one per attribute, in a single block of memory: the set itself,
 * its streams, then the decode records for Position and the texture-coordinate sets. The
 * constructor puts the streams in ascending order of attribute, and the searches depend on that.
 * Other methods point streams at buffers, singly or by mask, and then refresh the flag for a
 * shared buffer. A set comes from allocate() or clone() and ends in destroy(), which frees the
 * block the way it was obtained.
 */
#include "kelvor/video/buffer/CVertexStreams.h"

#include "kelvor/video/mesh/GeometryUtil.h"

#include <algorithm>
#include <bit>
#include <memory>
#include <new>
#include <utility>

namespace kelvor::video {
namespace {

// The parts of the block follow each other without padding, so the size of each must be a multiple
// of the next one's alignment.
static_assert(sizeof(CVertexStreams) % alignof(SVertexStream) == 0 &&
              sizeof(SVertexStream) % alignof(SDecodeRecord) == 0);

bool isIn(const SVertexStream& stream, std::uint32_t mask) {
    return (attributeBit(stream.attribute) & mask) != 0;
}

// Assigns the base part alone, so the stream keeps its own attribute even when the data comes from
// a stream of another one.
void describe(SVertexStream& stream, const SVertexStreamData& data) {
    static_cast<SVertexStreamData&>(stream) = data;
}

/// Position is attribute 0 and set t is attribute 1 + t, so an attribute's number is also that of its decode record.
unsigned recordIndex(E_VERTEX_ATTRIBUTE attribute) {
    return static_cast<unsigned>(attribute);
}

}  // namespace

// Copies raw elements, with the size taken from the target, so both streams need the same format;
// copyStreams checks that beforehand. With first 10, end 13 and to 4, the elements go to 4, 5 and
// 6.
void SVertexStream::copyStream(const SVertexStream& source, std::uint32_t first, std::uint32_t end,
                               std::uint32_t to) const {
    const SMapBuffer<const void> from(source);
    const SMapBuffer<void> into(*this);
    if (!from || !into) return;
    const std::uint32_t size = getElementSize();
    for (std::uint32_t vertex = first; vertex < end; ++vertex) std::memmove(into.at(to++), from.at(vertex), size);
}

CVertexStreams::CVertexStreams(std::uint32_t vertexCount, std::uint32_t mask, std::uint8_t texCoordCount,
                               std::uint8_t streamCount)
    : m_attributeMask(mask),
      m_vertexCount(vertexCount),
      m_texCoordCount(texCoordCount),
      m_streamCount(streamCount),
      m_end(begin() + streamCount) {
    // The memory behind the object is still raw, so the streams must be constructed before
    // anything is assigned to them.
    std::uninitialized_value_construct(begin(), end());
    for (SVertexStream& stream : *this) {
        // Hands out the mask's bits from the lowest up: 0b1011 gives attributes 0, 1 and 3.
        // Streams beyond the last bit keep their default attribute.
        if (mask != 0) stream.attribute = static_cast<E_VERTEX_ATTRIBUTE>(std::countr_zero(mask));
        mask &= mask - 1;
    }
    const auto records = getDecodeRecords();
    std::uninitialized_value_construct(records.begin(), records.end());
}

CVertexStreams::~CVertexStreams() {
    std::destroy(begin(), end());
}

// The block was allocated as an array of bytes and has to be freed as one, so the destructor is
// run by hand first.
void CVertexStreams::destroy() const {
    this->~CVertexStreams();
    delete[] reinterpret_cast<const std::byte*>(this);
}

boost::intrusive_ptr<CVertexStreams> CVertexStreams::allocate(std::uint32_t vertexCount, std::uint32_t mask,
                                                              std::uint8_t texCoordCount, std::uint8_t streamCount,
                                                              const SVertexStream* streams,
                                                              const SDecodeRecord* records) {
    const std::size_t recordCount = texCoordCount + std::size_t{1};
    auto* const block = new std::byte[sizeof(CVertexStreams) + streamCount * sizeof(SVertexStream) +
                                      recordCount * sizeof(SDecodeRecord)];
    auto* const set = ::new (block) CVertexStreams(vertexCount, mask, texCoordCount, streamCount);
    if (streams) std::copy_n(streams, streamCount, set->begin());
    if (records) std::copy_n(records, recordCount, set->getDecodeRecords().begin());
    return set;
}

boost::intrusive_ptr<CVertexStreams> CVertexStreams::allocate(std::uint32_t mask) {
    // Position is always included and has the lowest number, which makes it the first stream,
    // where computeBoundingBox looks for it.
    mask = (mask & VertexMask::All) | VertexMask::Position;
    return allocate(0, mask, static_cast<std::uint8_t>(std::popcount(mask & VertexMask::AllTexCoords)),
                    static_cast<std::uint8_t>(std::popcount(mask)), nullptr, nullptr);
}

boost::intrusive_ptr<CVertexStreams> CVertexStreams::allocate(std::uint8_t texCoordCount, std::uint32_t mask) {
    texCoordCount = std::min<std::uint8_t>(texCoordCount, MaxTexCoordSets);
    mask = (mask & VertexMask::All) | VertexMask::Position | ((1u << texCoordCount) - 1) * VertexMask::TexCoord0;
    return allocate(0, mask, texCoordCount, static_cast<std::uint8_t>(std::popcount(mask)), nullptr, nullptr);
}

boost::intrusive_ptr<CVertexStreams> CVertexStreams::clone() const {
    auto copy =
        allocate(m_vertexCount, m_attributeMask, m_texCoordCount, m_streamCount, begin(), getDecodeRecords().data());
    // allocate() does not take the flags; without them the copy would no longer report its decode
    // records. The buffers are shared with the original.
    copy->m_flags = m_flags;
    return copy;
}

std::uint32_t CVertexStreams::getActiveAttributeMask() const {
    std::uint32_t mask = 0;
    for (const SVertexStream& stream : *this)
        if (stream.buffer) mask |= attributeBit(stream.attribute);
    return mask;
}

SVertexStream* CVertexStreams::getStream(E_VERTEX_ATTRIBUTE attribute) {
    return const_cast<SVertexStream*>(std::as_const(*this).getStream(attribute));
}

const SVertexStream* CVertexStreams::getStream(E_VERTEX_ATTRIBUTE attribute) const {
    const SVertexStream* stream = getStream(attribute, begin(), end());
    return stream != end() ? stream : nullptr;
}

// Stops at the first attribute that is not smaller, which relies on the ascending order. A failed
// search yields end() of the whole set, whatever `last` was, so callers compare with end().
const SVertexStream* CVertexStreams::getStream(E_VERTEX_ATTRIBUTE attribute, const SVertexStream* first,
                                               const SVertexStream* last) const {
    while (first != last && first->attribute < attribute) ++first;
    return first != last && first->attribute == attribute ? first : end();
}

const SDecodeRecord* CVertexStreams::getDecode(E_VERTEX_ATTRIBUTE attribute) const {
    const unsigned record = recordIndex(attribute);
    // Each record has its own flag bit, counted up from QuantizedPosition: texture-coordinate set
    // 1 is record 2 and uses QuantizedPosition << 2. Attributes past the last set have no record
    // and give null.
    if (record > m_texCoordCount || (m_flags & (QuantizedPosition << record)) == 0) return nullptr;
    return &getDecodeRecords()[record];
}

void CVertexStreams::setQuantized(E_VERTEX_ATTRIBUTE attribute, bool quantized) {
    const unsigned record = recordIndex(attribute);
    if (record <= m_texCoordCount) setFlag(QuantizedPosition << record, quantized);
}

void CVertexStreams::setDecode(E_VERTEX_ATTRIBUTE attribute, const SDecodeRecord& record) {
    if (recordIndex(attribute) > m_texCoordCount) return;
    getDecodeRecords()[recordIndex(attribute)] = record;
    setQuantized(attribute, true);
}

void CVertexStreams::setStream(SVertexStream& stream, const SVertexStreamData& data, bool mixed) {
    describe(stream, data);
    updateHomogeneityInternal(mixed);
}

void CVertexStreams::setStream(SVertexStream& stream, const SVertexStream& source, std::int32_t extraOffset,
                               bool mixed) {
    setStream(stream, source, mixed);
    stream.offset += extraOffset;
}

std::uint32_t CVertexStreams::setStreams(const CVertexStreams& source, std::uint32_t mask, std::int32_t extraOffset,
                                         bool mixed) {
    mask &= m_attributeMask & source.m_attributeMask;
    if (mask == 0) return 0;
    for (SVertexStream& stream : *this) {
        if (!isIn(stream, mask)) continue;
        describe(stream, *source.getStream(stream.attribute));
        stream.offset += extraOffset;
    }
    updateHomogeneityInternal(mixed);
    return mask;
}

std::uint32_t CVertexStreams::setupStreams(const boost::intrusive_ptr<IBuffer>& buffer, std::uint32_t mask) {
    std::uint32_t stride = 0;
    for (SVertexStream& stream : *this) {
        describe(stream, {});
        if (!isIn(stream, mask)) continue;
        const SVertexAttributeFormat format = getDefaultFormat(stream.attribute);
        describe(stream, {buffer, static_cast<std::int32_t>(stride), format.valueType, format.componentCount});
        // Interleaves the attributes: if Position takes 12 bytes and a texture-coordinate set 8,
        // they start at 0 and 12, and the stride is 20. That sum is known only after the loop, so
        // a second pass sets the strides.
        stride += format.getSize();
    }
    for (SVertexStream& stream : *this)
        if (isIn(stream, mask)) stream.stride = static_cast<std::uint16_t>(stride);
    setFlag(Homogeneous, true);
    return stride;
}

std::uint32_t CVertexStreams::setupStreams(const SVertexStreamData* descriptions, std::uint32_t mask, bool mixed) {
    mask &= m_attributeMask;
    for (SVertexStream& stream : *this) {
        describe(stream, isIn(stream, mask) ? *descriptions : SVertexStreamData{});
        // Advances for skipped streams as well: the array needs one entry per stream of the set,
        // not one per bit of the mask.
        ++descriptions;
    }
    updateHomogeneityInternal(mixed);
    return mask;
}

std::uint32_t CVertexStreams::copyStreams(const CVertexStreams& source, std::uint32_t first, std::uint32_t end,
                                          std::uint32_t to, std::uint32_t mask) {
    mask &= m_attributeMask & source.m_attributeMask;
    for (const SVertexStream& stream : *this) {
        if (!isIn(stream, mask)) continue;
        const SVertexStream& from = *source.getStream(stream.attribute);
        // An attribute whose formats differ, or that lacks a buffer on either side, drops out of
        // the returned mask, which tells the caller what was not copied.
        if (stream.buffer && from.buffer && stream.valueType == from.valueType &&
            stream.componentCount == from.componentCount)
            stream.copyStream(from, first, end, to);
        else
            mask &= ~attributeBit(stream.attribute);
    }
    return mask;
}

void CVertexStreams::addOffset(std::int32_t bytes) {
    for (SVertexStream& stream : *this) stream.offset += bytes;
}

bool CVertexStreams::isHomogeneous(std::uint32_t mask) const {
    const IBuffer* shared = nullptr;
    for (const SVertexStream& stream : *this) {
        if (!isIn(stream, mask)) continue;
        if (!shared)
            shared = stream.buffer.get();
        else if (stream.buffer != shared)
            return false;
    }
    return true;
}

void CVertexStreams::updateHomogeneityInternal(bool mixed) {
    const auto differ = [](const SVertexStream& a, const SVertexStream& b) {
        return a.buffer && b.buffer && a.buffer != b.buffer;
    };
    setFlag(Homogeneous, !mixed && std::adjacent_find(begin(), end(), differ) == end());
}

void CVertexStreams::updateStates(bool mixed) {
    updateStatesInternal(mixed);
}

void CVertexStreams::updateStatesInternal(bool mixed) {
    updateHomogeneityInternal(mixed);
    // A stream without a buffer does not count against the flag. The result is a snapshot, to be
    // updated again when a buffer gains or loses its system copy.
    setFlag(InSystemMemory, std::all_of(begin(), end(), [](const SVertexStream& stream) {
                return !stream.buffer || stream.buffer->getSystemCopy();
            }));
}

void CVertexStreams::computeBoundingBox(std::uint32_t first, std::uint32_t end, core::aabbox3df& box) const {
    const SVertexStream& positions = *begin();
    const SVertexStream::SMapBuffer<const void> mapped(positions, E_BUFFER_READ_MAP_ACCESS::ReadDirect);
    // A failed mapping or an empty range becomes a count of 0 with a null pointer, so no vertex
    // address is taken from it.
    const std::uint32_t count = mapped && first < end ? end - first : 0;
    core::computeBoundingBox(count != 0 ? mapped.at(first) : nullptr, positions.valueType, positions.componentCount,
                             positions.stride, count, box);
    // Decoding the two corners spares decoding every vertex: stored values from -100 to 100 with
    // scale 0.01 and offset 5 become 4 to 6. This needs scales that are not negative, or the
    // corners would change places.
    if (const SDecodeRecord* decode = getDecode(E_VERTEX_ATTRIBUTE::Position)) {
        box.minEdge = box.minEdge * decode->scale + decode->offset;
        box.maxEdge = box.maxEdge * decode->scale + decode->offset;
    }
}

}  // namespace kelvor::video
