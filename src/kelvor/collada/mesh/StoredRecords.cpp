#include "kelvor/collada/mesh/StoredRecords.h"

#include <algorithm>

namespace kelvor::collada {

namespace {

constexpr std::uint32_t ComponentCountMask = 0xFFFF;

std::int32_t highestSource(const scene::SSourceIndices& indices) {
    std::int32_t highest = std::max(
        {indices.position, indices.normal, indices.color0, indices.color1, indices.skinWeights, indices.skinIndices});
    for (const auto* list : {&indices.texCoords, &indices.binormals, &indices.tangents}) {
        for (const std::int8_t index : *list) highest = std::max<std::int32_t>(highest, index);
    }
    return highest;
}

}  // namespace

std::uint32_t countSources(const SMesh& mesh) {
    if (!mesh.interleaved) return mesh.count;
    std::int32_t highest = -1;
    for (const SMeshBuffer& group : mesh.groups) highest = std::max(highest, highestSource(group.sources));
    return static_cast<std::uint32_t>(highest + 1);
}

scene::SStoredVertices describeVertices(const SMesh& mesh, std::vector<scene::SStoredSource>& sources) {
    sources.assign(countSources(mesh), {});
    scene::SStoredVertices vertices{.sources = sources, .interleaved = mesh.interleaved != 0};
    if (const SInterleavedLayout* layout = mesh.getLayout()) {
        vertices.vertexCount = mesh.count;
        vertices.stride = layout->stride;
        vertices.data = layout->data.get();
        for (std::size_t i = 0; i < sources.size(); ++i) {
            sources[i].valueType = layout->valueTypes[i];
            sources[i].componentCount = layout->componentCounts[i] & ComponentCountMask;
            sources[i].offset = layout->offsets[i];
            sources[i].decode = layout->decodeRecords ? layout->decodeRecords[i].get() : nullptr;
        }
        return vertices;
    }
    const res::vector<SSource> stored = mesh.getSources();
    for (std::size_t i = 0; i < sources.size(); ++i) {
        sources[i].valueType = stored[i].valueType;
        sources[i].componentCount = stored[i].componentCount;
        sources[i].valueCount = stored[i].valueCount;
        sources[i].data = stored[i].data.get();
    }
    return vertices;
}

scene::SStoredPrimitives describePrimitives(const SMeshBuffer& group) {
    return {.kind = group.kind,
            .sources = group.sources,
            .firstVertex = group.firstVertex,
            .lastVertex = group.lastVertex,
            .indexCount = group.indexCount,
            .indices = group.indices.get()};
}

const char* findMeshFault(const SMesh& mesh, const SMeshBuffer& group) {
    std::vector<scene::SStoredSource> sources;
    return scene::findFault(describeVertices(mesh, sources), describePrimitives(group));
}

}  // namespace kelvor::collada
