#include "kelvor/collada/mesh/StoredRecords.h"

#include <algorithm>
#include <array>
#include <bit>
#include <bitset>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>
#include <utility>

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
constexpr auto FloatType = static_cast<std::uint32_t>(video::E_VERTEX_ATTRIBUTE_VALUE_TYPE::Float);
constexpr std::uint32_t MaxFloatComponents = 4;

// The check that every load makes: one pass over each stream's floats, four at a time, gathering their sum and the
// positions' bounds with no branch per value. A sum that is not finite or bounds outside the box send the mesh to the
// exact check, which names what is wrong (or finds that finite values only summed past the largest float).

/// Four floats at once: the compilers keep these in the processor's vector registers, on phones and desktops.
using Float4 = float __attribute__((vector_size(16)));
using Bits4 = std::int32_t __attribute__((vector_size(16)));
constexpr std::size_t Chunk = sizeof(Float4);

Float4 load(const std::byte* at) {
    Float4 v;
    std::memcpy(&v, at, Chunk);
    return v;
}

/// The first `size` bytes of `at`, with zeros after them.
Float4 loadPart(const std::byte* at, std::size_t size) {
    Float4 v = {};
    std::memcpy(&v, at, size);
    return v;
}

constexpr float Infinity = std::numeric_limits<float>::infinity();

struct SValueSummary {
    Float4 sum = {};
    Float4 low = {Infinity, Infinity, Infinity, Infinity};
    Float4 high = {-Infinity, -Infinity, -Infinity, -Infinity};

    void add(Float4 values) { sum += values; }
    void bound(Float4 position) {
        low = low < position ? low : position;
        high = high > position ? high : position;
    }
    bool finite() const {
        for (int i = 0; i < 4; ++i) {
            if (!std::isfinite(sum[i])) return false;
        }
        return true;
    }
    /// Whether the first `components` lanes of every bounded position lay in [lowest, highest].
    bool within(const float* lowest, const float* highest, std::uint32_t components) const {
        for (std::uint32_t i = 0; i < components; ++i) {
            if (low[i] < lowest[i] || high[i] > highest[i]) return false;
        }
        return true;
    }
};

/// Adds `count` floats that lie one after another.
void addRun(const std::byte* bytes, std::size_t count, SValueSummary& summary) {
    const std::size_t size = count * sizeof(float);
    // Four sums, so that each addition need not wait for the one before.
    Float4 sums[4] = {};
    std::size_t at = 0;
    for (; at + 4 * Chunk <= size; at += 4 * Chunk) {
        for (int k = 0; k < 4; ++k) sums[k] += load(bytes + at + k * Chunk);
    }
    for (; at + Chunk <= size; at += Chunk) sums[0] += load(bytes + at);
    if (at < size) sums[0] += loadPart(bytes + at, size - at);
    summary.add(sums[0] + sums[1] + sums[2] + sums[3]);
}

/// What the pass over an interleaved mesh reads of each vertex: the words that hold checked floats, as lane masks of
/// its 16-byte chunks, and the place of each checked source. A vertex of more than MaxStride bytes or MaxSources
/// checked sources takes the exact check.
constexpr std::size_t MaxStride = 256;
constexpr std::size_t MaxSources = 16;
struct SVertexLayout {
    std::size_t stride = 0;
    Bits4 chunks[MaxStride / Chunk] = {};
    bool everyWord = true;  ///< Every word of the vertex is a checked float: the masks can be passed over.
    std::array<std::pair<std::uint32_t, Bits4>, MaxSources> sources;  ///< Offset, and the lanes of its components.
    std::size_t sourceCount = 0;
    std::size_t end = 0;  ///< Of the last checked float in a vertex.
    std::int64_t positionOffset = -1;
    std::uint32_t positionComponents = 0;

    bool checks(std::size_t word) const { return chunks[word / 4][word % 4] != 0; }
};

/// One vertex word by word, no further than its last checked float.
void addWords(const std::byte* vertex, const SVertexLayout& layout, SValueSummary& summary) {
    for (std::size_t word = 0; word * sizeof(float) < layout.end; ++word) {
        if (!layout.checks(word)) continue;
        float value;
        std::memcpy(&value, vertex + word * sizeof(float), sizeof value);
        summary.add(Float4{value, 0, 0, 0});
    }
    if (layout.positionOffset >= 0)
        summary.bound(loadPart(vertex + layout.positionOffset, layout.positionComponents * sizeof(float)));
}

/// Where a vertex's position lies for the pass: nowhere checked, in its first three floats, or elsewhere.
enum class PositionAt { None, First, Elsewhere };

/// A vertex of whole chunks (`Chunks` of them, or the layout's for 0): the chunks are added as they lie, masked unless
/// every word counts. Each vertex but the last is read whole, and sixteen bytes from its position, which reach at most
/// four bytes into the next vertex. The sums and bounds stay in registers, and four vertices go at once.
template <std::size_t Chunks, bool EveryWord, PositionAt Position>
void addChunks(const std::byte* bytes, std::uint32_t count, const SVertexLayout& layout, SValueSummary& summary) {
    const std::size_t chunks = Chunks != 0 ? Chunks : layout.stride / Chunk;
    const std::size_t stride = chunks * Chunk;
    const auto offset = static_cast<std::size_t>(std::max<std::int64_t>(layout.positionOffset, 0));
    Float4 sums[2] = {};
    Float4 low = summary.low, high = summary.high;
    const auto addVertex = [&](const std::byte* vertex, Float4& sum) {
        Float4 first = {};
        for (std::size_t c = 0; c < chunks; ++c) {
            const Float4 values = load(vertex + c * Chunk);
            if (c == 0) first = values;
            sum += EveryWord ? values : std::bit_cast<Float4>(std::bit_cast<Bits4>(values) & layout.chunks[c]);
        }
        if constexpr (Position != PositionAt::None) {
            const Float4 position = Position == PositionAt::First ? first : load(vertex + offset);
            low = low < position ? low : position;
            high = high > position ? high : position;
        }
    };
    const std::byte* vertex = bytes;
    std::uint32_t v = 0;
    for (; v + 4 < count; v += 4, vertex += 4 * stride) {
        addVertex(vertex, sums[0]);
        addVertex(vertex + stride, sums[1]);
        addVertex(vertex + 2 * stride, sums[0]);
        addVertex(vertex + 3 * stride, sums[1]);
    }
    for (; v + 1 < count; ++v, vertex += stride) addVertex(vertex, sums[0]);
    summary.sum += sums[0] + sums[1];
    summary.low = low;
    summary.high = high;
    if (count > 0) addWords(vertex, layout, summary);
}

/// A vertex of any size, a whole number of words: each checked source is read from where it lies, with the lanes past
/// its components masked off, as long as sixteen bytes from each stay inside the vertices; the rest word by word.
void addSources(const std::byte* bytes, std::uint32_t count, const SVertexLayout& layout, SValueSummary& summary) {
    if (count == 0) return;
    const std::uint64_t end = std::uint64_t{count - 1} * layout.stride + layout.end;
    std::uint64_t reach = 0;
    for (std::size_t i = 0; i < layout.sourceCount; ++i)
        reach = std::max<std::uint64_t>(reach, layout.sources[i].first);
    if (layout.positionOffset >= 0) reach = std::max<std::uint64_t>(reach, layout.positionOffset);
    reach += Chunk;
    const std::uint32_t whole =
        end < reach ? 0 : static_cast<std::uint32_t>(std::min<std::uint64_t>(count, (end - reach) / layout.stride + 1));
    const auto sources = std::span(layout.sources).first(layout.sourceCount);
    Float4 sum = {};
    const std::byte* vertex = bytes;
    for (std::uint32_t v = 0; v < whole; ++v, vertex += layout.stride) {
        for (const auto& [offset, lanes] : sources)
            sum += std::bit_cast<Float4>(std::bit_cast<Bits4>(load(vertex + offset)) & lanes);
        if (layout.positionOffset >= 0) summary.bound(load(vertex + layout.positionOffset));
    }
    summary.add(sum);
    for (std::uint32_t v = whole; v < count; ++v, vertex += layout.stride) addWords(vertex, layout, summary);
}

/// Calls `visit(values, count)` with the float components of source `index` of each vertex in turn, until it gives a
/// reason. This is the exact check, made only for a mesh whose summary is in doubt.
template <class Visit>
const char* forEachFloatValue(const scene::SStoredVertices& vertices, std::int8_t index, std::uint32_t vertexCount,
                              Visit visit) {
    if (index < 0 || static_cast<std::size_t>(index) >= vertices.sources.size()) return nullptr;
    const scene::SStoredSource& source = vertices.sources[static_cast<std::size_t>(index)];
    if (source.valueType != FloatType) return nullptr;
    const std::uint32_t components = std::min<std::uint32_t>(source.componentCount, MaxFloatComponents);
    const auto* bytes = static_cast<const std::byte*>(vertices.interleaved ? vertices.data : source.data);
    if (!bytes) return nullptr;
    const std::size_t step = vertices.interleaved ? vertices.stride : components * sizeof(float);
    if (vertices.interleaved) bytes += source.offset;
    for (std::uint32_t vertex = 0; vertex < vertexCount; ++vertex, bytes += step) {
        float values[MaxFloatComponents] = {};
        std::memcpy(values, bytes, components * sizeof(float));
        if (const char* doubt = visit(values, components)) return doubt;
    }
    return nullptr;
}

/// The sources that the check reads: each group's positions, normals, texture coordinates, tangents and binormals,
/// each source once, with the vertices it holds.
struct SCheckedSource {
    enum class Kind { Position, Normal, Other };
    std::int8_t index;
    Kind kind;
    std::uint32_t count;
};

template <class Each>
void forEachCheckedSource(const SMesh& mesh, const scene::SStoredVertices& vertices, Each each) {
    // Sources are numbered by a signed byte.
    std::bitset<128> seen;
    for (const SMeshBuffer& group : mesh.groups) {
        const scene::SSourceIndices& used = group.sources;
        // The check of the records proved that every source a group uses holds this many vertices.
        const std::uint32_t count =
            vertices.interleaved ? vertices.vertexCount
            : used.position >= 0 && static_cast<std::size_t>(used.position) < vertices.sources.size()
                ? vertices.sources[static_cast<std::size_t>(used.position)].valueCount / 3
                : 0;
        using enum SCheckedSource::Kind;
        const auto once = [&](std::int8_t index, SCheckedSource::Kind kind) {
            if (index < 0 || static_cast<std::size_t>(index) >= vertices.sources.size() || seen[index]) return;
            seen[index] = true;
            each(SCheckedSource{index, kind, count});
        };
        once(used.position, Position);
        once(used.normal, Normal);
        for (const auto* list : {&used.texCoords, &used.tangents, &used.binormals}) {
            for (const std::int8_t index : *list) {
                if (index < 0) break;
                once(index, Other);
            }
        }
    }
}

struct SBox {
    float lowest[3];
    float highest[3];
};

/// Whether the summary finds the checked floats finite and the positions inside `box` (when given).
bool looksSound(const SMesh& mesh, const scene::SStoredVertices& vertices, const SBox* box) {
    SValueSummary summary;
    std::uint32_t positionComponents = 0;
    if (vertices.interleaved) {
        SVertexLayout layout;
        layout.stride = vertices.stride;
        // Vertices of another size, or floats out of step with the words or outside their vertex, are left to the
        // exact check.
        if (layout.stride == 0 || layout.stride % sizeof(float) != 0 || layout.stride > MaxStride || !vertices.data)
            return false;
        bool readable = true;
        forEachCheckedSource(mesh, vertices, [&](const SCheckedSource& checked) {
            const scene::SStoredSource& source = vertices.sources[static_cast<std::size_t>(checked.index)];
            if (source.valueType != FloatType) return;
            const std::uint32_t components = std::min<std::uint32_t>(source.componentCount, MaxFloatComponents);
            const std::size_t end = std::size_t{source.offset} + components * sizeof(float);
            if (source.offset % sizeof(float) != 0 || end > layout.stride || layout.sourceCount == MaxSources) {
                readable = false;
                return;
            }
            Bits4 lanes = {};
            for (std::uint32_t c = 0; c < components; ++c) {
                const std::size_t word = source.offset / sizeof(float) + c;
                layout.chunks[word / 4][word % 4] = -1;
                lanes[c] = -1;
            }
            layout.sources[layout.sourceCount++] = {source.offset, lanes};
            layout.end = std::max(layout.end, end);
            if (checked.kind == SCheckedSource::Kind::Position) {
                layout.positionOffset = source.offset;
                layout.positionComponents = std::min<std::uint32_t>(components, 3);
            }
        });
        if (!readable) return false;
        positionComponents = layout.positionComponents;
        for (std::size_t word = 0; word < layout.stride / sizeof(float); ++word)
            layout.everyWord &= layout.checks(word);
        const auto* bytes = static_cast<const std::byte*>(vertices.data);
        const std::uint32_t count = vertices.vertexCount;
        using enum PositionAt;
        const bool first = layout.positionOffset == 0;
        if (layout.stride % Chunk != 0) {
            addSources(bytes, count, layout, summary);
        } else if (layout.everyWord && layout.stride == 2 * Chunk && first) {
            // What the writers make of positions, normals and texture coordinates.
            addChunks<2, true, First>(bytes, count, layout, summary);
        } else if (layout.positionOffset < 0) {
            layout.everyWord ? addChunks<0, true, None>(bytes, count, layout, summary)
                             : addChunks<0, false, None>(bytes, count, layout, summary);
        } else {
            layout.everyWord ? addChunks<0, true, Elsewhere>(bytes, count, layout, summary)
                             : addChunks<0, false, Elsewhere>(bytes, count, layout, summary);
        }
    } else {
        forEachCheckedSource(mesh, vertices, [&](const SCheckedSource& checked) {
            const scene::SStoredSource& source = vertices.sources[static_cast<std::size_t>(checked.index)];
            if (source.valueType != FloatType || !source.data) return;
            const std::uint32_t components = std::min<std::uint32_t>(source.componentCount, MaxFloatComponents);
            const auto* bytes = static_cast<const std::byte*>(source.data);
            addRun(bytes, std::size_t{checked.count} * components, summary);
            if (checked.kind != SCheckedSource::Kind::Position || checked.count == 0) return;
            positionComponents = std::min<std::uint32_t>(components, 3);
            const std::size_t step = components * sizeof(float);
            // Four floats from each position as long as they stay inside the source; what lies past a position is
            // the next one.
            const std::size_t size = checked.count * step;
            const std::byte* position = bytes;
            std::uint32_t v = 0;
            for (; v < checked.count && v * step + Chunk <= size; ++v, position += step) summary.bound(load(position));
            for (; v < checked.count; ++v, position += step)
                summary.bound(loadPart(position, positionComponents * sizeof(float)));
        });
    }
    if (!summary.finite()) return false;
    return !box || positionComponents == 0 || summary.within(box->lowest, box->highest, positionComponents);
}

/// The exact check: what is doubtful, value by value.
const char* findDoubtExactly(const SMesh& mesh, const scene::SStoredVertices& vertices, const SBox* box) {
    const auto finite = [](const float* values, std::uint32_t count) {
        return std::all_of(values, values + count, [](float value) { return std::isfinite(value); });
    };
    const auto anyValue = [&](const float* values, std::uint32_t count) -> const char* {
        return finite(values, count) ? nullptr : "a value that is not a number or is infinite";
    };
    const auto position = [&](const float* p, std::uint32_t count) -> const char* {
        if (!finite(p, count)) return "a position that is not a number or is infinite";
        for (std::uint32_t i = 0; box && i < std::min<std::uint32_t>(count, 3); ++i) {
            if (p[i] < box->lowest[i] || p[i] > box->highest[i]) return "a position outside the mesh's bounding box";
        }
        return nullptr;
    };
    // Normals need not be of unit length: a writer may leave them as long as they came.
    const auto normal = [&](const float* n, std::uint32_t count) -> const char* {
        return finite(n, count) ? nullptr : "a normal that is not a number or is infinite";
    };
    const char* doubt = nullptr;
    forEachCheckedSource(mesh, vertices, [&](const SCheckedSource& checked) {
        if (doubt) return;
        switch (checked.kind) {
        case SCheckedSource::Kind::Position:
            doubt = forEachFloatValue(vertices, checked.index, checked.count, position);
            break;
        case SCheckedSource::Kind::Normal:
            doubt = forEachFloatValue(vertices, checked.index, checked.count, normal);
            break;
        case SCheckedSource::Kind::Other:
            doubt = forEachFloatValue(vertices, checked.index, checked.count, anyValue);
            break;
        }
    });
    return doubt;
}

}  // namespace

const char* findVertexValueDoubt(const SMesh& mesh) {
    // Most meshes have a few sources, described on the stack: the check runs for every mesh of every load.
    constexpr std::size_t Few = 8;
    std::array<scene::SStoredSource, Few> few;
    std::vector<scene::SStoredSource> many;
    const std::uint32_t count = countSources(mesh);
    if (count > Few) many.resize(count);
    const scene::SStoredVertices vertices =
        describeVertices(mesh, count > Few ? std::span(many) : std::span(few).first(count));
    const core::aabbox3df& box = mesh.boundingBox;
    const core::vector3df extent = box.maxEdge - box.minEdge;
    const float slack = BoxTolerance * std::max({extent.x, extent.y, extent.z, 1.0f});
    // A box of nothing but zeros is one that the file does not give.
    const bool noBox = extent == core::vector3df(0, 0, 0) && box.minEdge == core::vector3df(0, 0, 0);
    const bool boxed =
        !noBox && box.minEdge.x <= box.maxEdge.x && box.minEdge.y <= box.maxEdge.y && box.minEdge.z <= box.maxEdge.z;
    const SBox bounds{{box.minEdge.x - slack, box.minEdge.y - slack, box.minEdge.z - slack},
                      {box.maxEdge.x + slack, box.maxEdge.y + slack, box.maxEdge.z + slack}};
    if (looksSound(mesh, vertices, boxed ? &bounds : nullptr)) return nullptr;
    return findDoubtExactly(mesh, vertices, boxed ? &bounds : nullptr);
}

std::uint32_t countSources(const SMesh& mesh) {
    if (!mesh.interleaved) return mesh.count;
    std::int32_t highest = -1;
    for (const SMeshBuffer& group : mesh.groups) highest = std::max(highest, highestSource(group.sources));
    return static_cast<std::uint32_t>(highest + 1);
}

scene::SStoredVertices describeVertices(const SMesh& mesh, std::vector<scene::SStoredSource>& sources) {
    sources.assign(countSources(mesh), {});
    return describeVertices(mesh, std::span(sources));
}

scene::SStoredVertices describeVertices(const SMesh& mesh, std::span<scene::SStoredSource> sources) {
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
