#pragma once

#include "kelvor/video/buffer/CVertexAttributeMap.h"
#include "kelvor/video/material/pass/RenderStateTypes.h"

namespace kelvor::video {

class CGLContext;
class IShader;
struct CPrimitiveStream;

namespace detail {

/// Points each input of the program at its stream, uploading what is stale. An input without data gets a constant.
void setupArrays(CGLContext& context, const IShader& program, const CVertexStreams& streams,
                 const VertexAttributeTable& attributes);

/// Issues the draw calls. OpenGL ES has neither quads nor polygon modes, so those are made of what it has.
/// False when the stream's indices are missing or of no known type.
bool drawPrimitives(CGLContext& context, const CPrimitiveStream& primitives, E_POLYGON_MODE mode);

}  // namespace detail
}  // namespace kelvor::video
