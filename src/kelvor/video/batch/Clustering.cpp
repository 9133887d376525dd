/*
 * Splits one draw's triangles into spatial clusters and builds a small draw of its own from a
 * cluster. boxTriangles turns the triangles into numbered boxes, one of the clustering methods
 * groups those numbers in a ClusterMap, and buildClusterPiece copies the vertices and indices that
 * one group needs. clusterByBudget and clusterByGrid join the first two steps and report whether a
 * split is worth making. Triangles are never cut: each goes whole into one cluster, and its number
 * stays its position in the source index list throughout.
 */
#include "kelvor/video/batch/Clustering.h"

#include "kelvor/core/strings/Strings.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "platform/Numbers.h"

#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <unordered_map>

namespace kelvor::video {
namespace {

constexpr float LargestFloat = std::numeric_limits<float>::max();

// The edges are swapped to the extremes, so the first finite box added replaces both of them.
core::aabbox3d<float> invertedBox() {
    return {{LargestFloat, LargestFloat, LargestFloat}, {-LargestFloat, -LargestFloat, -LargestFloat}};
}

// 5 gives 8, 8 stays 8, and 0 gives 1, so the result can be passed to log2Of.
std::uint32_t roundUpToPowerOfTwo(std::uint32_t n) {
    return n <= 1 ? 1 : std::bit_ceil(n);
}

// Exact only for a power of two, such as 8, which gives 3.
std::uint32_t log2Of(std::uint32_t powerOfTwo) {
    return static_cast<std::uint32_t>(std::countr_zero(powerOfTwo));
}

/// The cell coordinate along one axis; an axis without a positive size, or a center too far out, is clamped.
std::int32_t cellCoordinate(float center, float size) {
    // Written as a negation so that a NaN size also lands here.
    if (!(size > 0)) return 0;
    const float cell = center / size;
    // A NaN or infinite quotient, as from a tiny cell size, goes to cell 0 and not to the clamp
    // below.
    if (!std::isfinite(cell)) return 0;
    constexpr float Limit = 2147483520.0f;  // the largest float below 2^31
    return platform::toInt(std::fmax(-Limit, std::fmin(Limit, cell)));
}

bool inUse(const SVertexStream& stream) {
    return stream.buffer != nullptr;
}

}  // namespace

bool boxTriangles(const CVertexStreams& streams, const CPrimitiveStream& primitives,
                  std::vector<SClusterElement>& elements, core::aabbox3d<float>& box) {
    // Both outputs are reset before the checks, so a false result leaves no elements and an
    // inverted box. A draw with no triangles that passes the checks gives true with the same
    // outputs.
    elements.clear();
    box = invertedBox();
    if (streams.getStreamCount() == 0) return false;
    // The first stream is taken to hold the positions, whatever the others contain.
    const SVertexStream& positions = *streams.begin();
    if (!positions.buffer || positions.valueType != E_VERTEX_ATTRIBUTE_VALUE_TYPE::Float ||
        positions.componentCount < 3 || !primitives.indexBuffer || primitives.indexType != E_INDEX_TYPE::U16 ||
        primitives.primitiveType != E_PRIMITIVE_TYPE::Triangles)
        return false;
    const CPrimitiveStream::SMapBuffer<const std::uint16_t> indices(primitives);
    const SVertexStream::SMapBuffer<const void> vertices(positions);
    if (!indices || !vertices) return false;
    const std::uint32_t triangles = primitives.getPrimitiveCount();
    elements.reserve(triangles);
    for (std::uint32_t t = 0; t < triangles; ++t) {
        core::aabbox3d<float> triangle;
        for (std::uint32_t corner = 0; corner < 3; ++corner) {
            // Triangle t owns the three indices from 3 * t, so triangle 2 reads indices 6, 7 and
            // 8. buildClusterPiece finds the corners again by the same rule.
            const auto position = vertices.read<core::vector3d<float>>(indices[3 * t + corner]);
            if (corner == 0)
                triangle.reset(position);
            else
                triangle.addInternalPoint(position);
        }
        box.addInternalBox(triangle);
        elements.emplace_back(t, triangle);
    }
    return true;
}

void kdTreeClustering(ClusterMap& clusters, const std::vector<SClusterElement>& elements,
                      std::uint32_t targetVertexCount, const core::aabbox3d<float>& box) {
    // With no elements the map is left as it was; it is not cleared here, so callers clear it
    // first.
    if (elements.empty()) return;
    // Below three vertices there would be no neighbour to take, and below one no depth to reckon.
    const std::uint32_t target = std::max<std::uint32_t>(targetVertexCount, 1);
    const std::uint32_t neighbours = std::max<std::uint32_t>(target / 3, 1);
    // The tree's depth grows with the number of clusters to expect. For 100 triangles and a target
    // of 30 vertices this is 300 / 30 = 10, whose bit width gives depth 4; each cluster then takes
    // a seed and up to 10 neighbours.
    const auto depthCount = static_cast<std::uint32_t>(3ull * elements.size() / target);
    core::CKdTree<SClusterElement> tree(static_cast<std::uint32_t>(std::bit_width(depthCount)), box);
    for (const SClusterElement& element : elements) tree.addElem(element);

    std::vector<SClusterElement> nearest;
    for (std::uint32_t key = 0; !tree.empty(); ++key) {
        SClusterElement seed;
        tree.findFarthestElem(seed);
        // The seed leaves the tree before the search, or it would be found as its own nearest
        // neighbour. As every round removes at least the seed, the loop ends.
        tree.removeElem(seed);
        tree.findKNearest(neighbours, seed, nearest);
        std::vector<unsigned int>& cluster = clusters[key];
        cluster.push_back(seed.first);
        for (const SClusterElement& element : nearest) {
            // Taken elements leave the tree so that no later cluster gets them too.
            tree.removeElem(element);
            cluster.push_back(element.first);
        }
    }
}

void spatialGridClustering(ClusterMap& clusters, const std::vector<SClusterElement>& elements,
                           const core::vector3d<float>& cellSize) {
    std::string text;
    for (const SClusterElement& element : elements) {
        // The box's center alone picks the cell, so a large triangle may reach far into the
        // neighbouring ones.
        const core::vector3d<float> center = element.second.getCenter();
        text.clear();
        for (std::size_t axis = 0; axis < 3; ++axis)
            text += std::to_string(cellCoordinate(center[axis], cellSize[axis]));
        // Keys are hashes, so the map's ascending order says nothing about where the cells lie.
        clusters[core::hashString(text)].push_back(element.first);
    }
}

void distributeMeans(std::uint32_t depth, const core::aabbox3d<float>& box, std::vector<core::vector3d<float>>& means,
                     std::uint32_t axis, std::uint32_t& count) {
    // The count is shared by the whole recursion; once it reaches 0 the remaining branches return
    // without adding a point.
    if (count == 0) return;
    if (depth == 0) {
        core::vector3d<float> point;
        for (std::size_t a = 0; a < 3; ++a) {
            // lrand48 gives 0 up to 2^31 - 1, so r runs from 0 to just below 1; a draw of 2^30
            // gives 0.5, the middle of the cell.
            const double r = static_cast<double>(lrand48()) * 0x1p-31;
            point[a] = static_cast<float>(box.minEdge[a] + r * (box.maxEdge[a] - box.minEdge[a]));
        }
        means.push_back(point);
        --count;
        return;
    }
    // The axis turns at each level: from axis 0, depth 3 halves x, y and z once each and yields
    // eight cells.
    const std::size_t a = axis % 3;
    const float center = (box.minEdge[a] + box.maxEdge[a]) / 2;
    core::aabbox3d<float> lower = box, upper = box;
    lower.maxEdge[a] = center;
    upper.minEdge[a] = center;
    distributeMeans(depth - 1, lower, means, (axis + 1) % 3, count);
    distributeMeans(depth - 1, upper, means, (axis + 1) % 3, count);
}

void kMeansClustering(ClusterMap& clusters, const std::vector<SClusterElement>& elements, std::uint32_t clusterCount,
                      const core::aabbox3d<float>& box) {
    if (elements.empty()) return;
    // Five wanted clusters become 8, since the seeds come from repeated halving. With 100 elements
    // the share is then 100 / 8 = 12.
    const std::uint32_t g = roundUpToPowerOfTwo(clusterCount);
    // With fewer elements than clusters each would get none; a share of one keeps the re-seeding sound.
    const std::uint32_t share = std::max<std::uint32_t>(static_cast<std::uint32_t>(elements.size() / g), 1);
    std::vector<core::vector3d<float>> means;
    // distributeMeans lowers its count through a reference, so it needs a variable; at this size
    // the count never runs out and each of the g cells gets its point.
    std::uint32_t unlimited = std::numeric_limits<std::uint32_t>::max();
    distributeMeans(log2Of(g), box, means, 0, unlimited);

    std::vector<std::uint32_t> assigned(elements.size(), 0);
    std::vector<std::uint32_t> counts(g);
    std::vector<core::aabbox3d<float>> boxes(g);
    // Sums are kept in double so that many small additions lose less precision than in float.
    std::vector<core::vector3d<double>> sums(g);
    // Floating-point rounding can keep the means trembling; a pass that never settles counts after this many.
    constexpr std::uint32_t MostPassesPerIteration = 100;

    for (std::uint32_t iteration = 0; iteration < 5; ++iteration) {
        for (std::uint32_t pass = 0;; ++pass) {
            std::fill(counts.begin(), counts.end(), 0);
            std::fill(boxes.begin(), boxes.end(), invertedBox());
            std::fill(sums.begin(), sums.end(), core::vector3d<double>());
            for (std::size_t e = 0; e < elements.size(); ++e) {
                const core::vector3d<float> center = elements[e].second.getCenter();
                std::uint32_t best = 0;
                float bestDistance = LargestFloat;
                for (std::uint32_t m = 0; m < g && m < means.size(); ++m) {
                    const float d = center.getDistanceFromSQ(means[m]);
                    // The first mean is taken without comparing, so every element has a valid mean
                    // even if its distances are NaN. On a tie the lower number wins.
                    if (m == 0 || d < bestDistance) {
                        best = m;
                        bestDistance = d;
                    }
                }
                assigned[e] = best;
                ++counts[best];
                boxes[best].addInternalBox(elements[e].second);
                sums[best] += core::vector3d<double>(center.x, center.y, center.z);
            }
            double moved = 0;
            bool settled = true;
            std::vector<core::vector3d<float>> averages(means.begin(),
                                                        means.begin() + std::min<std::size_t>(g, means.size()));
            for (std::uint32_t m = 0; m < averages.size(); ++m) {
                if (counts[m] == 0) continue;  // a mean without elements stays where it is
                const core::vector3d<double> average = sums[m] / static_cast<double>(counts[m]);
                averages[m] = {static_cast<float>(average.x), static_cast<float>(average.y),
                               static_cast<float>(average.z)};
                const core::vector3d<float> step = averages[m] - means[m];
                // The squared steps of all means are added up, so many small moves can keep a pass
                // from settling just as one large move can.
                moved += static_cast<double>(step.getLengthSQ());
                if (moved > 0.01) {
                    settled = false;
                    // Leaving early is enough to know that the pass is unsettled, but the later
                    // averages are then not filled in.
                    break;
                }
            }
            if (settled || pass + 1 == MostPassesPerIteration) break;
            // The means are worked out again from the sums because the loop above may have stopped
            // before reaching all of them.
            for (std::uint32_t m = 0; m < averages.size(); ++m) {
                if (counts[m] == 0) continue;
                const core::vector3d<double> average = sums[m] / static_cast<double>(counts[m]);
                means[m] = {static_cast<float>(average.x), static_cast<float>(average.y),
                            static_cast<float>(average.z)};
            }
        }
        // The last iteration keeps its assignment, which the end of the method writes out; new
        // seeds would go unused.
        if (iteration == 4) break;

        std::vector<core::vector3d<float>> seeded;
        for (std::uint32_t m = 0; m < g; ++m) {
            // Crowded clusters get several new seeds and sparse ones none. With a share of 12, a
            // cluster of 30 elements gets 2 seeds inside its own box, while one of 11 loses its
            // seed.
            std::uint32_t q = counts[m] / share;
            if (q >= 1) distributeMeans(log2Of(roundUpToPowerOfTwo(q)), boxes[m], seeded, 0, q);
        }
        // Rounding the share down can give too many seeds: 15 elements over 8 clusters have a
        // share of 1, and so up to 15 seeds.
        if (seeded.size() > g) seeded.resize(g);
        if (seeded.size() < g) {
            std::uint32_t missing = g - static_cast<std::uint32_t>(seeded.size());
            // The gap is filled from the whole box. Its g cells are enough for whatever is
            // missing, and the lower cells are served first.
            distributeMeans(log2Of(g), box, seeded, 0, missing);
        }
        means = std::move(seeded);
    }
    // A mean that got no elements adds no key, so the keys may have gaps.
    for (std::size_t e = 0; e < elements.size(); ++e) clusters[assigned[e]].push_back(elements[e].first);
}

bool clusterByBudget(const CVertexStreams& streams, const CPrimitiveStream& primitives, std::uint32_t byteBudget,
                     ClusterMap& clusters) {
    clusters.clear();
    std::vector<SClusterElement> elements;
    core::aabbox3d<float> box;
    if (byteBudget == 0 || !boxTriangles(streams, primitives, elements, box)) return false;
    const std::uint32_t vertices = primitives.vertexEnd - primitives.vertexStart;
    // The size is reckoned from the first stream's stride, in 64 bits so that the product cannot
    // overflow. 1000 vertices of 32 bytes against a budget of 8000 give 4 pieces, and so a target
    // of 250 vertices for each.
    const std::uint64_t pieces = static_cast<std::uint64_t>(vertices) * streams.begin()->stride / byteBudget;
    if (pieces <= 1) return false;
    kdTreeClustering(clusters, elements, static_cast<std::uint32_t>(vertices / pieces), box);
    // A single cluster may be left in the map when this is false, so callers go by the result and
    // not by the map.
    return clusters.size() > 1;
}

bool clusterByGrid(const CVertexStreams& streams, const CPrimitiveStream& primitives,
                   const core::vector3d<float>& cellSize, ClusterMap& clusters) {
    clusters.clear();
    std::vector<SClusterElement> elements;
    core::aabbox3d<float> box;
    if (!boxTriangles(streams, primitives, elements, box)) return false;
    spatialGridClustering(clusters, elements, cellSize);
    // A cell size of (0, 0, 0) puts all triangles in one cell, which makes this false and leaves
    // the draw whole.
    return clusters.size() > 1;
}

bool isVertexStreamHomolaced(const CVertexStreams& streams, std::int32_t& smallestOffset) {
    const SVertexStream* first = nullptr;
    const SVertexStream* last = nullptr;
    bool sameLayout = true;
    for (const SVertexStream& stream : streams) {
        // Streams without a buffer have no say in the layout.
        if (!inUse(stream)) continue;
        if (!first) {
            first = last = &stream;
            continue;
        }
        // Streams in other buffers cannot be copied as one stride of the first.
        if (stream.stride != first->stride || stream.buffer != first->buffer) sameLayout = false;
        if (stream.offset < first->offset) first = &stream;
        if (stream.offset > last->offset) last = &stream;
    }
    // With no stream in use there is nothing to copy as a block, so the answer is false and the
    // offset 0.
    if (!first) {
        smallestOffset = 0;
        return false;
    }
    smallestOffset = first->offset;
    // The span runs from the smallest offset to the end of the stream with the largest. Offsets 0,
    // 12 and 24 with 8 bytes in the last span 32 bytes, which just fits a stride of 32.
    const std::int64_t span =
        static_cast<std::int64_t>(last->offset) + last->getElementSize() - static_cast<std::int64_t>(first->offset);
    return sameLayout && span <= first->stride;
}

void copyVertex(std::uint16_t index, const CVertexStreams& source, const CVertexStreams&,
                const std::byte* interleavedSource, std::byte*& destinationCursor, bool interleaved) {
    if (interleaved) {
        // The interleaved case implies one common stride, so the first stream in use can supply
        // it. Gaps between the attributes are copied along.
        std::uint16_t stride = 0;
        for (const SVertexStream& stream : source) {
            if (inUse(stream)) {
                stride = stream.stride;
                break;
            }
        }
        std::memcpy(destinationCursor, interleavedSource + static_cast<std::ptrdiff_t>(index) * stride, stride);
        destinationCursor += stride;
        return;
    }
    for (const SVertexStream& stream : source) {
        if (!inUse(stream)) continue;
        const std::uint32_t size = stream.getElementSize();
        const SVertexStream::SMapBuffer<const void> mapped(stream);
        if (mapped) std::memcpy(destinationCursor, mapped.at(index), size);
        // The cursor moves on even when a stream could not be mapped, so the values after it keep
        // their places.
        destinationCursor += size;
    }
}

// The triangle numbers are those of boxTriangles, and the indices are read as 16-bit, so the draw
// must be of the kind it accepts. Both buffers are made at their largest possible size first, and
// the true vertex count is set once the copy is done.
SClusterPiece buildClusterPiece(IVideoDriver& driver, const CVertexStreams& streams, const CPrimitiveStream& primitives,
                                const std::vector<unsigned int>& triangles) {
    SClusterPiece piece;
    std::int32_t smallestOffset = 0;
    const bool interleaved = isVertexStreamHomolaced(streams, smallestOffset);
    // The clone is redirected to the new buffer below, and the caller's streams stay as they are.
    piece.streams = streams.clone();
    const auto triangleCount = static_cast<std::uint32_t>(triangles.size());

    std::uint32_t vertexSize = 0;
    if (interleaved) {
        for (const SVertexStream& stream : streams) {
            if (inUse(stream)) {
                vertexSize = stream.stride;
                break;
            }
        }
    } else {
        for (const SVertexStream& stream : streams)
            if (inUse(stream)) vertexSize += stream.getElementSize();
    }
    // Room for three separate vertices per triangle is the worst case; shared vertices leave the
    // end of the buffer unused.
    const auto vertices = driver.createBufferCopy(E_BUFFER_TYPE::Vertex, E_BUFFER_USAGE::SystemOnly,
                                                  vertexSize * 3 * triangleCount, nullptr);
    std::uint32_t packedOffset = 0;
    for (SVertexStream& stream : *piece.streams) {
        if (!inUse(stream)) continue;
        stream.buffer = vertices;
        if (interleaved) {
            // The copy starts at the smallest offset, so offsets 100 and 112 become 0 and 12 while
            // the stride stays.
            stream.offset -= smallestOffset;
        } else {
            // Streams are packed in the order in which copyVertex writes them: sizes 12 and 8 give
            // offsets 0 and 12 and a stride of 20. Changing one order without the other would mix
            // up the attributes.
            stream.offset = static_cast<std::int32_t>(packedOffset);
            stream.stride = static_cast<std::uint16_t>(vertexSize);
            packedOffset += stream.getElementSize();
        }
    }
    piece.streams->updateStates(false);

    const auto indices =
        driver.createBufferCopy(E_BUFFER_TYPE::Index, E_BUFFER_USAGE::SystemOnly, 6 * triangleCount, nullptr);
    std::uint32_t distinct = 0;
    {
        // The mappings live in this block so that they are released before the piece is handed
        // out.
        CBufferMapping<void> destination(vertices.get());
        CBufferMapping<std::uint16_t> newIndices(indices.get());
        const CPrimitiveStream::SMapBuffer<const std::uint16_t> sourceIndices(primitives);
        CBufferMapping<const std::byte> interleavedSource;
        for (const SVertexStream& stream : streams) {
            if (interleaved && inUse(stream)) {
                // One mapping is enough, since interleaved streams share a buffer. It begins at
                // the smallest offset, where copyVertex expects vertex 0.
                interleavedSource.reset(stream.buffer.get(), E_BUFFER_READ_MAP_ACCESS::Read, smallestOffset);
                break;
            }
        }
        auto* cursor = static_cast<std::byte*>(destination.bytes());
        std::unordered_map<std::uint16_t, std::uint16_t> renumbered;
        std::uint32_t written = 0;
        for (const unsigned int triangle : triangles) {
            for (std::uint32_t corner = 0; corner < 3; ++corner) {
                const std::uint16_t old = sourceIndices[3 * triangle + corner];
                // A vertex gets the next free number when it is first met, and later uses find
                // that number again. Indices 4, 5, 6, 6, 5, 7 become 0, 1, 2, 2, 1, 3 with four
                // vertices copied.
                auto [entry, added] = renumbered.try_emplace(old, static_cast<std::uint16_t>(distinct));
                if (added) {
                    copyVertex(old, streams, *piece.streams, interleavedSource.bytes(), cursor, interleaved);
                    ++distinct;
                }
                newIndices.get()[written++] = entry->second;
            }
        }
    }
    piece.streams->setVertexCount(distinct);
    piece.primitives = {indices, 0, 3 * triangleCount, 0, distinct, E_INDEX_TYPE::U16, E_PRIMITIVE_TYPE::Triangles};
    return piece;
}

}  // namespace kelvor::video
