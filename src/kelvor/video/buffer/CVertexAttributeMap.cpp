/*
 * Builds the table that tells which stream feeds each shader input, either by matching equal
 * attributes or from explicit pairs laid over what the table already holds. The pair constructor
 * starts from a table without any stream, so inputs that no pair names stay at NoStream.
 */
#include "kelvor/video/buffer/CVertexAttributeMap.h"

#include "kelvor/video/buffer/CVertexStreams.h"

namespace kelvor::video {

void makeDefaultAttributeMap(const CVertexStreams* streams, VertexAttributeTable& table) {
    table.fill(NoStream);
    if (!streams) return;
    for (std::uint8_t index = 0; index < streams->getStreamCount(); ++index) {
        const auto attribute = static_cast<unsigned>((*streams)[index].attribute);
        if (attribute < VertexAttributeCount) table[attribute] = index;
    }
}

CVertexAttributeMap::CVertexAttributeMap(const CVertexStreams* streams, std::uint32_t pairCount,
                                         const std::uint8_t* pairs, bool sorted)
    : CVertexAttributeMap() {
    set(streams, pairCount, pairs, sorted);
}

void CVertexAttributeMap::set(const CVertexStreams* streams, std::uint32_t pairCount, const std::uint8_t* pairs,
                              bool sorted) {
    if (!streams) return;
    const SVertexStream* searchFrom = streams->begin();
    for (; pairCount != 0; --pairCount, pairs += 2) {
        const std::uint8_t input = pairs[0];
        const SVertexStream* stream = streams->getStream(E_VERTEX_ATTRIBUTE{pairs[1]}, searchFrom, streams->end());
        if (stream == streams->end() || input >= VertexAttributeCount) continue;
        m_table[input] = static_cast<std::uint8_t>(stream - streams->begin());
        // Resumes at the match itself and not behind it, so that several inputs can share one
        // stream; a failed search leaves the starting point where it was.
        if (sorted) searchFrom = stream;
    }
}

void intrusive_ptr_release(const CVertexAttributeMap* map) {
    if (--map->m_referenceCount == 0) delete map;
}

}  // namespace kelvor::video
