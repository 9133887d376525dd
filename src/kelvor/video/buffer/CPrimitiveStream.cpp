/*
 * Derives the number of primitives a draw yields and converts the stream's settings to and from
 * named attributes. Enums go through the name tables, whose entries stand in the order of the enum
 * values. Both directions branch on whether an index buffer is present, and the buffer itself is
 * not among the attributes, so it has to be set before reading.
 */
#include "kelvor/video/buffer/CPrimitiveStream.h"

#include "kelvor/io/IAttributes.h"
#include "kelvor/video/material/AttributeHelpers.h"

namespace kelvor::video {
namespace {

using detail::addEnum;

/// A missing attribute or an unknown name leaves the value alone.
template <typename Enum>
void readEnum(const io::IAttributes& in, const char* name, Enum& value) {
    value = detail::getEnum(in, name, value);
}

}  // namespace

const char* const* getStringsInternal(E_INDEX_TYPE*) {
    static constexpr const char* names[] = {"u8", "u16", "u32", nullptr};
    return names;
}

const char* const* getStringsInternal(E_PRIMITIVE_TYPE*) {
    static constexpr const char* names[] = {"Points",       "Line Strip", "Line Loop",  "Lines", "Triangle Strip",
                                            "Triangle Fan", "Triangles",  "Quad Strip", "Quads", nullptr};
    return names;
}

std::uint32_t CPrimitiveStream::getPrimitiveCount() const {
    // A strip or fan spends its first elements on getting started: 5 elements of a triangle strip
    // give 3 triangles. Too few elements give 0 instead of wrapping around below zero.
    const auto beyond = [this](std::uint32_t lead) { return elementCount > lead ? elementCount - lead : 0; };
    switch (primitiveType) {
    case E_PRIMITIVE_TYPE::Points:
    // The closing line back to the start gives a loop as many lines as it has vertices.
    case E_PRIMITIVE_TYPE::LineLoop: return elementCount;
    case E_PRIMITIVE_TYPE::LineStrip: return beyond(1);
    case E_PRIMITIVE_TYPE::Lines: return elementCount / 2;
    case E_PRIMITIVE_TYPE::TriangleStrip:
    case E_PRIMITIVE_TYPE::TriangleFan: return beyond(2);
    case E_PRIMITIVE_TYPE::Triangles: return elementCount / 3;
    // After the first two elements each quad takes two more, so 6 elements give 2 quads and an odd
    // one left over is dropped.
    case E_PRIMITIVE_TYPE::QuadStrip: return beyond(2) / 2;
    case E_PRIMITIVE_TYPE::Quads: return elementCount / 4;
    }
    return 0;
}

void CPrimitiveStream::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions*) const {
    const auto addInt = [out](const char* name, std::uint32_t value, bool readOnly = false) {
        out->addInt(name, static_cast<std::int32_t>(value), readOnly);
    };
    addEnum(*out, "PrimitiveType", primitiveType);
    if (isIndexed()) {
        addEnum(*out, "IndexType", indexType);
        addInt("Offset", offset);
    } else {
        addInt("VertexStart", vertexStart);
    }
    addInt("IndexCount", elementCount);
    // Derived from the type and the element count, hence read-only; deserializeAttributes does not
    // read it back.
    addInt("PrimitiveCount", getPrimitiveCount(), true);
    if (isIndexed()) {
        addInt("VertexStart", vertexStart);
        addInt("VertexEnd", vertexEnd);
    }
}

void CPrimitiveStream::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions*) {
    const auto getInt = [in](const char* name) { return static_cast<std::uint32_t>(in->getInt(name)); };
    readEnum(*in, "PrimitiveType", primitiveType);
    elementCount = getInt("IndexCount");
    vertexStart = getInt("VertexStart");
    if (!isIndexed()) return;
    readEnum(*in, "IndexType", indexType);
    if (in->existsAttribute("Offset")) offset = getInt("Offset");
    if (in->existsAttribute("VertexEnd")) vertexEnd = getInt("VertexEnd");
}

}  // namespace kelvor::video
