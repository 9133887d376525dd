#pragma once

#include "kelvor/video/buffer/CPrimitiveStream.h"
#include "kelvor/video/buffer/CVertexStreams.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

// The render data of a particle system: one copy of a template mesh per particle, written into vertex memory that the
// driver lends for the frame, and one index buffer that repeats the template's indices for every particle, so that
// the whole system is one indexed draw.

namespace kelvor::ps {

/// What a system draws: its vertices and the primitives over them.
struct SRenderData {
    boost::intrusive_ptr<video::CVertexStreams> streams;
    video::CPrimitiveStream primitives;
};

/// A buffer over memory that someone else owns, for setRenderBuffer.
boost::intrusive_ptr<video::IBuffer> makeLentBuffer(void* block, std::uint32_t size);

/// The vertex streams for the attributes of a template's streams, in the same formats, without a buffer; their
/// offsets are those of one interleaved vertex. Returns the stride.
std::uint32_t describeRenderStreams(const video::CVertexStreams& source, std::uint32_t mask,
                                    boost::intrusive_ptr<video::CVertexStreams>& streams);

}  // namespace kelvor::ps
