#pragma once

#include "kelvor/core/math/vector2d.h"
#include "kelvor/core/math/vector3d.h"
#include "kelvor/video/mesh/GeometryUtil.h"

#include <cstdint>

namespace kelvor::scene {
class CMeshBuffer;
}
namespace kelvor::video {
class CMaterial;
class IVideoDriver;
}  // namespace kelvor::video

// What run-time batching and scene compilation share.

namespace kelvor::core {

/// Spreads vectors over the range of 16-bit integers, so that value = stored * scale + offset. Strides are in bytes.
void quantizeScaleOffset(vector3d<std::int16_t>* destination, std::uint32_t destinationStride, const vector3df* source,
                         std::uint32_t sourceStride, std::uint32_t count, vector3df& scale, vector3df& offset);
void quantizeScaleOffset(vector2d<std::int16_t>* destination, std::uint32_t destinationStride, const vector2df* source,
                         std::uint32_t sourceStride, std::uint32_t count, vector2df& scale, vector2df& offset);

/// A copy with float texture coordinates and normals, and on request positions, stored as small integers. The indices
/// are shared.
boost::intrusive_ptr<scene::CMeshBuffer> createQuantizedBuffer(
    const boost::intrusive_ptr<const scene::CMeshBuffer>& source, bool normalsAs16Bit, bool quantizePositions,
    video::IVideoDriver* driver);

/// Writes the source's triangles [firstPrimitive, endPrimitive) as a list of 16-bit indices, each raised by
/// vertexOffset, from a triangle of the destination on; the caller sees to the room. Points, lines and quads give
/// nothing.
///
/// A source without indices gives all the triangles of its vertex range, numbered from vertexOffset, and the result is
/// the number of bytes written. Otherwise the result is 0.
std::uint32_t overridePrimitiveStream(const video::CPrimitiveStream& source, std::uint32_t firstPrimitive,
                                      std::uint32_t endPrimitive, const video::CPrimitiveStream& destination,
                                      std::uint32_t destinationTriangle, std::int32_t vertexOffset);

/// Copies as many elements as both parameters have. Bytes and matrices below 4×4 are left alone. The ids must exist.
bool copyParameter(video::CMaterial& destination, std::uint16_t destinationId, const video::CMaterial& source,
                   std::uint16_t sourceId);
/// Copies what the first passes of the current techniques bind, position by position. Both must use the same shader.
void copyMaterialParameters(video::CMaterial& destination, const video::CMaterial& source);
/// Whether two parameters have the same type, length and values. The types that are not copied always compare equal.
bool compareParameter(const video::CMaterial& a, std::uint16_t aId, const video::CMaterial& b, std::uint16_t bId);

}  // namespace kelvor::core
