#include "kelvor/collada/mesh/StoredRecords.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

/// Room for rounding in a bounding box's corners, as a share of the box's largest side.
constexpr float BoxTolerance = 1e-3f;
/// Normals may be left unnormalised, but not this long: a damaged one is far longer.
constexpr float LongestNormal = 1.5f;

/// Calls `visit(values, count)` with the float components of source `index` of each vertex in turn, until it gives a
/// reason.
template <class Visit>
const char* forEachFloatValue(const scene::SStoredVertices& vertices, std::int8_t index, std::uint32_t vertexCount,
                              Visit visit) {
    if (index < 0 || static_cast<std::size_t>(index) >= vertices.sources.size()) return nullptr;
    const scene::SStoredSource& source = vertices.sources[static_cast<std::size_t>(index)];
    if (source.valueType != static_cast<std::uint32_t>(video::E_VERTEX_ATTRIBUTE_VALUE_TYPE::Float)) return nullptr;
    const std::uint32_t components = std::min<std::uint32_t>(source.componentCount, 4);
    const auto* bytes = static_cast<const std::byte*>(vertices.interleaved ? vertices.data : source.data);
    if (!bytes) return nullptr;
    const std::size_t step = vertices.interleaved ? vertices.stride : components * sizeof(float);
    if (vertices.interleaved) bytes += source.offset;
    for (std::uint32_t vertex = 0; vertex < vertexCount; ++vertex, bytes += step) {
        float values[4] = {};
        std::memcpy(values, bytes, components * sizeof(float));
        if (const char* doubt = visit(values, components)) return doubt;
    }
    return nullptr;
}

}  // namespace

const char* findVertexValueDoubt(const SMesh& mesh) {
    std::vector<scene::SStoredSource> sources;
    const scene::SStoredVertices vertices = describeVertices(mesh, sources);
    const core::aabbox3df& box = mesh.boundingBox;
    const core::vector3df extent = box.maxEdge - box.minEdge;
    const float slack = BoxTolerance * std::max({extent.x, extent.y, extent.z, 1.0f});
    const auto finite = [](const float* values, std::uint32_t count) {
        return std::all_of(values, values + count, [](float value) { return std::isfinite(value); });
    };
    const auto anyValue = [&](const float* values, std::uint32_t count) -> const char* {
        return finite(values, count) ? nullptr : "a value that is not a number or is infinite";
    };
    const auto position = [&](const float* p, std::uint32_t count) -> const char* {
        if (!finite(p, count)) return "a position that is not a number or is infinite";
        const float corner[2][3] = {{box.minEdge.x, box.minEdge.y, box.minEdge.z},
                                    {box.maxEdge.x, box.maxEdge.y, box.maxEdge.z}};
        for (std::uint32_t i = 0; i < std::min<std::uint32_t>(count, 3); ++i) {
            if (p[i] < corner[0][i] - slack || p[i] > corner[1][i] + slack)
                return "a position outside the mesh's bounding box";
        }
        return nullptr;
    };
    const auto normal = [&](const float* n, std::uint32_t count) -> const char* {
        if (!finite(n, count)) return "a normal that is not a number or is infinite";
        float square = 0;
        for (std::uint32_t i = 0; i < count; ++i) square += n[i] * n[i];
        return square > LongestNormal * LongestNormal ? "a normal far longer than a unit" : nullptr;
    };
    // A box of nothing but zeros is one that the file does not give.
    const bool noBox = extent == core::vector3df(0, 0, 0) && box.minEdge == core::vector3df(0, 0, 0);
    const bool boxed =
        !noBox && box.minEdge.x <= box.maxEdge.x && box.minEdge.y <= box.maxEdge.y && box.minEdge.z <= box.maxEdge.z;
    // Each source once, over the vertices of the mesh: groups share them.
    std::vector<bool> seen(sources.size(), false);
    for (const SMeshBuffer& group : mesh.groups) {
        const scene::SSourceIndices& used = group.sources;
        // The check of the records proved that every source a group uses holds this many vertices.
        const std::uint32_t count = vertices.interleaved ? vertices.vertexCount
                                    : used.position >= 0 && static_cast<std::size_t>(used.position) < sources.size()
                                        ? sources[static_cast<std::size_t>(used.position)].valueCount / 3
                                        : 0;
        const auto once = [&](std::int8_t index) {
            const bool first = index >= 0 && static_cast<std::size_t>(index) < seen.size() && !seen[index];
            if (first) seen[index] = true;
            return first;
        };
        if (once(used.position)) {
            if (const char* doubt = boxed ? forEachFloatValue(vertices, used.position, count, position)
                                          : forEachFloatValue(vertices, used.position, count, anyValue))
                return doubt;
        }
        if (once(used.normal)) {
            if (const char* doubt = forEachFloatValue(vertices, used.normal, count, normal)) return doubt;
        }
        for (const auto* list : {&used.texCoords, &used.tangents, &used.binormals}) {
            for (const std::int8_t index : *list) {
                if (index < 0) break;
                if (!once(index)) continue;
                if (const char* doubt = forEachFloatValue(vertices, index, count, anyValue)) return doubt;
            }
        }
    }
    return nullptr;
}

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
