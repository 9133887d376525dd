/*
 * Turns the pixels of a heightmap into a square grid of vertices and draws it in patches whose
 * detail falls with distance from the camera. Two buffers hold the grid: m_mesh keeps the vertices
 * as loaded, and m_renderBuffer holds them scaled, turned and moved, which applyTransformation
 * derives afresh from the first on each change. load has to succeed before there is anything to
 * draw. After that, registration picks a level of detail per patch when the camera or the terrain
 * has moved, and rewrites the index buffer that render draws.
 */
#include "kelvor/scene/stock/CTerrainSceneNode.h"

#include "kelvor/core/math/CMatrix4.h"
#include "kelvor/io/IAttributes.h"
#include "kelvor/io/IFileSystem.h"
#include "kelvor/io/IReadFile.h"
#include "kelvor/os/Printer.h"
#include "kelvor/os/Timer.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ICameraSceneNode.h"
#include "kelvor/scene/SViewFrustum.h"
#include "kelvor/scene/mesh/CMesh.h"
#include "kelvor/video/buffer/CVertexStreams.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/image/CImage.h"
#include "kelvor/video/material/CMaterial.h"
#include "kelvor/video/mesh/CMeshBuffer.h"
#include "kelvor/video/texture/CTextureManager.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

namespace kelvor::scene {

namespace {

using core::vector2df;
using core::vector3df;
using video::E_VERTEX_ATTRIBUTE;
using Reader = video::SVertexStream::SMapBuffer<const void>;
using Writer = video::SVertexStream::SMapBuffer<void>;

constexpr float ScaleEpsilon = 0.000001f;
/// Widest heightmap taken, in pixels: a grid of 2049 x 2049 vertices, 128 patches of 17 along a side.
constexpr std::int32_t MaxHeightmapWidth = 2049;

/// The levels of detail that a patch size has room for.
std::int32_t maxLODFor(std::int32_t patchSize) {
    // Level k strides over 2^k steps, and the coarsest level allowed still cuts a side in two: 17
    // vertices make 16 steps, and level 3, the last of 4, strides 8 of them.
    switch (patchSize) {
    case 9: return 3;
    case 17: return 4;
    case 33: return 5;
    case 65: return 6;
    default: return 7;
    }
}

/// Gives a buffer of the streams `count` vertices in one new interleaved vertex buffer.
bool allocateVertices(video::IVideoDriver& driver, video::CVertexStreams& streams, std::uint32_t mask,
                      std::uint32_t count) {
    const auto buffer = driver.createBuffer(video::E_BUFFER_TYPE::Vertex, video::E_BUFFER_USAGE::SystemOnly);
    if (!buffer) return false;
    // The product is taken in 64 bits so that a large grid is refused here instead of wrapping to
    // a small allocation. The stride must come from setupStreams first, as it depends on which
    // attributes the mask selects.
    const std::uint64_t stride = streams.setupStreams(buffer, mask);
    const std::uint64_t bytes = stride * count;
    if (bytes > std::numeric_limits<std::uint32_t>::max()) return false;
    buffer->allocate(static_cast<std::uint32_t>(bytes));
    streams.setVertexCount(count);
    return true;
}

/// The texture-coordinate sets that the streams have, of the two a terrain can have.
std::vector<E_VERTEX_ATTRIBUTE> texCoordSets(const video::CVertexStreams& streams) {
    std::vector<E_VERTEX_ATTRIBUTE> sets;
    for (E_VERTEX_ATTRIBUTE set : {E_VERTEX_ATTRIBUTE::TexCoord0, E_VERTEX_ATTRIBUTE::TexCoord1}) {
        const video::SVertexStream* stream = streams.getStream(set);
        if (stream && stream->buffer) sets.push_back(set);
    }
    return sets;
}

const video::SVertexStream* activeStream(const video::CVertexStreams& streams, E_VERTEX_ATTRIBUTE attribute) {
    const video::SVertexStream* stream = streams.getStream(attribute);
    return stream && stream->buffer ? stream : nullptr;
}

}  // namespace

CTerrainSceneNode::CTerrainSceneNode(io::IFileSystem* fileSystem, std::int32_t id, std::uint32_t attributes,
                                     std::int32_t maxLOD, E_TERRAIN_PATCH_SIZE patchSize,
                                     const core::vector3df& position, const core::quaternion& rotation,
                                     const core::vector3df& scale)
    : ISceneNode(id, position, rotation, scale),
      m_attributes(attributes | video::VertexMask::Position),
      m_fileSystem(fileSystem) {
    // The terrain keeps its own transformation because applyTransformation works it into the
    // vertices, rather than giving it to the driver as a world matrix.
    m_terrain.position = position;
    m_terrain.rotation = rotation;
    m_terrain.scale = scale;
    m_terrain.patchSize = static_cast<std::int32_t>(patchSize);
    // A patch of 17 vertices a side has 16 steps, and neighbours share their border vertices, so
    // patches start 16 apart.
    m_terrain.calcPatchSize = m_terrain.patchSize - 1;
    m_terrain.maxLOD = maxLOD;
    m_mesh = makeRef<CMesh>();
    m_mesh->addMeshBuffer(
        makeRef<CMeshBuffer>(video::CVertexStreams::allocate(m_attributes),
                             video::CPrimitiveStream::unindexed(video::E_PRIMITIVE_TYPE::Triangles, 0, 0)));
    m_renderBuffer = makeRef<CMeshBuffer>(video::CVertexStreams::allocate(m_attributes),
                                          video::CPrimitiveStream::unindexed(video::E_PRIMITIVE_TYPE::Triangles, 0, 0));
    setAutomaticCulling(E_CULLING_TYPE::Off);
}

CTerrainSceneNode::~CTerrainSceneNode() = default;

bool CTerrainSceneNode::loadHeightMap(io::IReadFile* file, video::SColor colour, std::int32_t smoothing) {
    return load(getCurrentDriver(), file, colour, smoothing);
}

bool CTerrainSceneNode::load(video::IVideoDriver* driver, io::IReadFile* file, video::SColor colour,
                             std::int32_t smoothing) {
    if (!file || !driver || !driver->getTextureManager()) return false;
    const std::uint32_t start = os::Timer::getRealTime();
    const char* name = file->getFileName() ? file->getFileName() : "";
    auto image = driver->getTextureManager()->createImageFromFile(file);
    if (!image) {
        os::Printer::logf(ELL_WARNING, "Unable to load heightmap. %s", name);
        return false;
    }
    // Pixels are read one by one, which an image with alpha, as a PNG file with alpha decodes to, does not allow.
    if (image->getPixelFormat() == video::E_PIXEL_FORMAT::R8G8B8A8)
        image = makeRef<video::CImage>(video::E_PIXEL_FORMAT::A8R8G8B8, *image);
    // One column of vertices has no steps between them to lay texture coordinates or patches over.
    const core::dimension2di pixels = image->getDimension();
    if (pixels.width < 2) {
        os::Printer::logf(ELL_WARNING, "Unable to load heightmap %s: it is narrower than two pixels.", name);
        return false;
    }
    // The grid is as long as the image is wide, whatever its height: a few bytes of PNG can ask for billions of
    // vertices. The bound keeps the grid, its copy and the 32-bit indices within what a phone can hold.
    if (pixels.width > MaxHeightmapWidth) {
        os::Printer::logf(ELL_WARNING, "Unable to load heightmap %s: it is wider than %d pixels.", name,
                          MaxHeightmapWidth);
        return false;
    }

    m_heightmapName = name;
    const std::int32_t size = pixels.width;
    const auto count = static_cast<std::uint32_t>(size) * static_cast<std::uint32_t>(size);
    m_terrain.size = size;
    // Without this limit a patch could get a stride longer than itself: 17 vertices allow levels 0
    // to 3, so a requested 7 becomes 4.
    m_terrain.maxLOD = std::min(m_terrain.maxLOD, maxLODFor(m_terrain.patchSize));

    video::CVertexStreams& grid = *m_mesh->getMeshBuffer(0)->getVertexStreams();
    video::CVertexStreams& drawn = *m_renderBuffer->getVertexStreams();
    if (!allocateVertices(*driver, grid, m_attributes, count) || !allocateVertices(*driver, drawn, m_attributes, count))
        return false;
    video::CPrimitiveStream& primitives = m_renderBuffer->getPrimitiveStream();
    if (!primitives.indexBuffer) {
        primitives.indexBuffer = driver->createBuffer(video::E_BUFFER_TYPE::Index, video::E_BUFFER_USAGE::SystemOnly);
        primitives.indexType = video::E_INDEX_TYPE::U16;
        primitives.primitiveType = video::E_PRIMITIVE_TYPE::Triangles;
    }

    {
        // The writers live in this block so that they end before smooth and calculateNormals open
        // the same streams. The step makes the last vertex land on the texture's edge: with 257
        // vertices it is 1/256.
        const float step = 1.0f / static_cast<float>(size - 1);
        const Writer positions(*grid.getStream(E_VERTEX_ATTRIBUTE::Position));
        const std::vector<E_VERTEX_ATTRIBUTE> sets = texCoordSets(grid);
        std::array<Writer, 2> texCoords;
        for (std::size_t set = 0; set < sets.size(); ++set) texCoords[set].reset(*grid.getStream(sets[set]));
        const video::SVertexStream* normalStream = activeStream(grid, E_VERTEX_ATTRIBUTE::Normal);
        const video::SVertexStream* colourStream = activeStream(grid, E_VERTEX_ATTRIBUTE::Color0);
        Writer normals, colours;
        if (normalStream) normals.reset(*normalStream);
        if (colourStream) colours.reset(*colourStream);
        for (std::int32_t i = 0; i < size; ++i) {
            for (std::int32_t j = 0; j < size; ++j) {
                const std::uint32_t index = static_cast<std::uint32_t>(i * size + j);
                // Row 0 reads the rightmost pixel column, and its u of 1 below matches that, so a
                // texture drawn like the heightmap lies over it unmirrored. Grid columns past the
                // image's height take a default colour, and pixel rows past the image's width are
                // not read.
                const std::int32_t x = size - 1 - i;
                const video::SColor pixel = j < pixels.height ? image->getPixel(x, j) : video::SColor();
                // The weights add up to 1, so a grey pixel keeps its value as height: 100 in each
                // channel gives 30 + 59 + 11 = 100, while a pure red of 255 gives 76.5.
                const float height = 0.3f * pixel.r + 0.59f * pixel.g + 0.11f * pixel.b;
                positions.write(index, vector3df(static_cast<float>(i), height, static_cast<float>(j)));
                const vector2df uv(1 - static_cast<float>(i) * step, static_cast<float>(j) * step);
                for (std::size_t set = 0; set < sets.size(); ++set) texCoords[set].write(index, uv);
                if (normalStream) normals.write(index, vector3df(0, 1, 0));
                if (colourStream) colours.write(index, colour);
            }
        }
    }
    // Normals come from the heights, so smoothing goes first. Both work on the grid and must be
    // done before copyStreams hands its attributes to the drawn buffer, because
    // applyTransformation later rewrites only the positions there.
    smooth(smoothing);
    calculateNormals();

    // All attributes are copied, then the positions are overwritten with the scaled and moved
    // ones. No rotation is applied yet, because its pivot is the centre of the box measured from
    // these positions.
    drawn.copyStreams(grid, 0, count, 0, m_attributes);
    {
        const Reader loaded(*grid.getStream(E_VERTEX_ATTRIBUTE::Position));
        const Writer placed(*drawn.getStream(E_VERTEX_ATTRIBUTE::Position));
        for (std::uint32_t i = 0; i < count; ++i)
            placed.write(i, loaded.read<vector3df>(i) * m_terrain.scale + m_terrain.position);
    }

    // Patches are made before calculatePatchData measures them, and the pivot is set before
    // setRotation, whose applyTransformation places every vertex again, now turned about it.
    calculateDistanceThresholds();
    createPatches();
    calculatePatchData();
    m_terrain.rotationPivot = m_terrain.centre;
    setRotation(m_terrain.rotation);

    const std::uint32_t steps = static_cast<std::uint32_t>(m_terrain.calcPatchSize);
    const std::uint32_t patches = static_cast<std::uint32_t>(m_terrain.patchCount);
    // Within the width's bound: at most (MaxHeightmapWidth - 1)^2 x 6 indices of 4 bytes.
    const std::uint64_t indexCount = std::uint64_t{steps} * steps * 6 * patches * patches;
    // Widths up to 255 fit 16-bit indices, with 65025 vertices; 256 gives 65536 and takes the wide
    // type. preRenderIndicesCalculations reads the type to choose the width it writes.
    primitives.indexType = count < 65535 ? video::E_INDEX_TYPE::U16 : video::E_INDEX_TYPE::U32;
    primitives.indexBuffer->allocate(
        static_cast<std::uint32_t>(indexCount * video::getIndexTypeSize(primitives.indexType)));
    primitives.offset = 0;
    primitives.elementCount = 0;
    primitives.vertexStart = 0;
    primitives.vertexEnd = count;

    char message[96];
    std::snprintf(message, sizeof message, "Generated terrain data (%dx%d) in %.4f seconds", size, size,
                  static_cast<double>(os::Timer::getRealTime() - start) / 1000.0);
    os::Printer::log(message);
    return true;
}

void CTerrainSceneNode::smooth(std::int32_t times) {
    const std::int32_t size = m_terrain.size;
    if (size < 3 || times <= 0) return;
    const Writer positions(*m_mesh->getMeshBuffer(0)->getVertexStreams()->getStream(E_VERTEX_ATTRIBUTE::Position));
    const auto at = [size](std::int32_t i, std::int32_t j) { return static_cast<std::uint32_t>(i * size + j); };
    const auto height = [&](std::int32_t i, std::int32_t j) { return positions.read<vector3df>(at(i, j)).y; };
    for (std::int32_t run = 0; run < times; ++run) {
        for (std::int32_t i = 1; i < size - 1; ++i) {
            for (std::int32_t j = 1; j < size - 1; ++j) {
                vector3df vertex = positions.read<vector3df>(at(i, j));
                // A vertex takes the mean of its four neighbours, its own height left out:
                // neighbours of 0, 0, 0 and 8 give 2. Writing in place means that inner neighbours
                // at i - 1 and j - 1 already hold this run's heights. The border is never written
                // and keeps its height.
                vertex.y = (height(i, j - 1) + height(i, j + 1) + height(i - 1, j) + height(i + 1, j)) * 0.25f;
                positions.write(at(i, j), vertex);
            }
        }
    }
}

void CTerrainSceneNode::calculateNormals() {
    video::CVertexStreams& grid = *m_mesh->getMeshBuffer(0)->getVertexStreams();
    const video::SVertexStream* normalStream = activeStream(grid, E_VERTEX_ATTRIBUTE::Normal);
    if (!normalStream) return;
    const std::int32_t size = m_terrain.size;
    const Reader positions(*grid.getStream(E_VERTEX_ATTRIBUTE::Position));
    const Writer normals(*normalStream);
    const auto vertex = [&](std::int32_t i, std::int32_t j) {
        return positions.read<vector3df>(static_cast<std::uint32_t>(i * size + j));
    };
    // The eight triangles about a vertex, each by its corners as offsets (row, column), with the condition under which
    // it lies on the grid.
    struct STriangle {
        int di[3];
        int dj[3];
        bool (*on)(std::int32_t i, std::int32_t j, std::int32_t size);
    };
    // Each condition covers the two triangles of one cell, so an inner vertex gathers eight, one
    // on an edge four and a corner vertex two.
    static constexpr STriangle Triangles[] = {
        {{-1, -1, 0}, {-1, 0, 0}, [](std::int32_t i, std::int32_t j, std::int32_t) { return i > 0 && j > 0; }},
        {{-1, 0, 0}, {-1, -1, 0}, [](std::int32_t i, std::int32_t j, std::int32_t) { return i > 0 && j > 0; }},
        {{-1, -1, 0}, {0, 1, 1}, [](std::int32_t i, std::int32_t j, std::int32_t s) { return i > 0 && j < s - 1; }},
        {{-1, 0, 0}, {0, 1, 0}, [](std::int32_t i, std::int32_t j, std::int32_t s) { return i > 0 && j < s - 1; }},
        {{0, 0, 1}, {1, 0, 1}, [](std::int32_t i, std::int32_t j, std::int32_t s) { return i < s - 1 && j < s - 1; }},
        {{0, 1, 1}, {1, 1, 0}, [](std::int32_t i, std::int32_t j, std::int32_t s) { return i < s - 1 && j < s - 1; }},
        {{0, 0, 1}, {-1, 0, 0}, [](std::int32_t i, std::int32_t j, std::int32_t s) { return i < s - 1 && j > 0; }},
        {{0, 1, 1}, {-1, 0, -1}, [](std::int32_t i, std::int32_t j, std::int32_t s) { return i < s - 1 && j > 0; }},
    };
    for (std::int32_t i = 0; i < size; ++i) {
        for (std::int32_t j = 0; j < size; ++j) {
            vector3df sum;
            for (const STriangle& triangle : Triangles) {
                if (!triangle.on(i, j, size)) continue;
                const vector3df a = vertex(i + triangle.di[0], j + triangle.dj[0]);
                const vector3df b = vertex(i + triangle.di[1], j + triangle.dj[1]);
                const vector3df c = vertex(i + triangle.di[2], j + triangle.dj[2]);
                vector3df normal = (c - a).crossProduct(b - a);
                // The corners are listed in both turning senses; every triangle of a height field faces up.
                if (normal.y < 0) normal = -normal;
                // Each normal is brought to length 1 before it is added, so every triangle weighs
                // the same whatever its size.
                sum += normal.normalize();
            }
            normals.write(static_cast<std::uint32_t>(i * size + j),
                          sum == vector3df() ? vector3df(0, 1, 0) : sum.normalize());
        }
    }
}

void CTerrainSceneNode::setPosition(const core::vector3df& position) {
    // On a loaded terrain the drawn vertices are rebuilt at once. That moves the patch boxes and
    // resets the levels to 0 in calculatePatchData, so the flag makes the next registration choose
    // levels again even if the camera stands still. setRotation and setScale work the same way.
    m_terrain.position = position;
    applyTransformation();
    m_forceRecalculation = true;
}

void CTerrainSceneNode::setRotation(const core::quaternion& rotation) {
    m_terrain.rotation = rotation;
    applyTransformation();
    m_forceRecalculation = true;
}

void CTerrainSceneNode::setScale(const core::vector3df& scale) {
    m_terrain.scale = scale;
    applyTransformation();
    m_forceRecalculation = true;
}

void CTerrainSceneNode::setRotationPivot(const core::vector3df& pivot) {
    // Once this is cleared, calculatePatchData no longer replaces the pivot with the centre of the
    // box.
    m_useDefaultRotationPivot = false;
    m_terrain.rotationPivot = pivot;
}

void CTerrainSceneNode::applyTransformation() {
    if (m_mesh->getMeshBufferCount() == 0 || m_terrain.size == 0) return;
    // The transposed turn of the rotation's matrix, as every scene node turns.
    const core::matrix4 turn = m_terrain.rotation.getMatrix();
    // The pivot is subtracted before the turn and added after it, so that point stays put: with
    // the pivot at (5, 0, 0), scale 1 and no offset in position, a vertex there becomes the zero
    // vector, which a rotation leaves alone, and comes back to (5, 0, 0).
    const vector3df offset = m_terrain.position - m_terrain.rotationPivot;
    const vector3df& pivot = m_terrain.rotationPivot;
    const Reader loaded(*m_mesh->getMeshBuffer(0)->getVertexStreams()->getStream(E_VERTEX_ATTRIBUTE::Position));
    const Writer placed(*m_renderBuffer->getVertexStreams()->getStream(E_VERTEX_ATTRIBUTE::Position));
    const std::uint32_t count = m_renderBuffer->getVertexStreams()->getVertexCount();
    for (std::uint32_t i = 0; i < count; ++i) {
        const vector3df q = loaded.read<vector3df>(i) * m_terrain.scale + offset;
        placed.write(i, turn.transformDirection(q) + pivot);
    }
    calculateDistanceThresholds();
    calculatePatchData();
}

void CTerrainSceneNode::calculateDistanceThresholds() {
    if (m_overrideDistanceThreshold) return;
    m_terrain.lodDistanceThreshold.clear();
    const double area =
        static_cast<double>(m_terrain.patchSize) * m_terrain.patchSize * m_terrain.scale.x * m_terrain.scale.z;
    for (std::int32_t k = 0; k < m_terrain.maxLOD; ++k) {
        // k / 2 is an integer division, so levels 0 to 3 get 1, 2, 4 and 5 steps. The thresholds
        // are squared distances, to match getDistanceFromSQ: 17-vertex patches at scale 1 give
        // 289, 1156, 4624 and 7225, which are 17, 34, 68 and 85 units away.
        const double steps = k + 1 + k / 2;
        m_terrain.lodDistanceThreshold.push_back(steps * steps * area);
    }
}

void CTerrainSceneNode::createPatches() {
    // The division drops a remainder: 100 vertices with 16 steps a patch give 6 patches, which
    // reach vertex 96, and the rows and columns past it are in no patch and are not drawn.
    // Replacing the patches also drops their neighbour links, which calculatePatchData must set
    // again.
    m_terrain.patchCount = (m_terrain.size - 1) / m_terrain.calcPatchSize;
    m_terrain.patches.assign(static_cast<std::size_t>(m_terrain.patchCount * m_terrain.patchCount), SPatch{});
}

void CTerrainSceneNode::calculatePatchData() {
    m_terrain.box = {{999999.9f, 999999.9f, 999999.9f}, {-999999.9f, -999999.9f, -999999.9f}};
    const std::int32_t count = m_terrain.patchCount;
    const std::int32_t steps = m_terrain.calcPatchSize;
    const std::int32_t size = m_terrain.size;
    if (count > 0) {
        const Reader placed(*m_renderBuffer->getVertexStreams()->getStream(E_VERTEX_ATTRIBUTE::Position));
        for (std::int32_t r = 0; r < count; ++r) {
            for (std::int32_t c = 0; c < count; ++c) {
                SPatch& patch = m_terrain.patches[static_cast<std::size_t>(r * count + c)];
                patch.currentLOD = 0;
                patch.box = {{1e30f, 1e30f, 1e30f}, {-1e30f, -1e30f, -1e30f}};
                // Both ends are included: the last row and column of a patch are the first of its
                // neighbour, so the boxes meet without gaps.
                for (std::int32_t i = r * steps; i <= (r + 1) * steps; ++i)
                    for (std::int32_t j = c * steps; j <= (c + 1) * steps; ++j)
                        patch.box.addInternalPoint(placed.read<vector3df>(static_cast<std::uint32_t>(i * size + j)));
                m_terrain.box.addInternalPoint(patch.box.minEdge);
                m_terrain.box.addInternalPoint(patch.box.maxEdge);
                patch.centre = patch.box.getCenter();
                const auto at = [&](std::int32_t row, std::int32_t column) {
                    return &m_terrain.patches[static_cast<std::size_t>(row * count + column)];
                };
                // The links point into the patches vector and hold only while it is not resized or
                // replaced. A null link marks the terrain's border, where getIndex has no
                // neighbour to match.
                patch.top = r > 0 ? at(r - 1, c) : nullptr;
                patch.bottom = r < count - 1 ? at(r + 1, c) : nullptr;
                patch.right = c < count - 1 ? at(r, c + 1) : nullptr;
                patch.left = c > 0 ? at(r, c - 1) : nullptr;
            }
        }
    }
    m_terrain.centre = m_terrain.box.getCenter();
    if (m_useDefaultRotationPivot) m_terrain.rotationPivot = m_terrain.centre;
}

bool CTerrainSceneNode::overrideLODDistance(std::int32_t lod, double distance) {
    m_overrideDistanceThreshold = true;
    if (lod < 0 || lod >= m_terrain.maxLOD) return false;
    if (m_terrain.lodDistanceThreshold.size() < static_cast<std::size_t>(m_terrain.maxLOD))
        m_terrain.lodDistanceThreshold.resize(static_cast<std::size_t>(m_terrain.maxLOD), 0.0);
    // Stored squared, since preRenderLODCalculations compares squared distances: 50 becomes 2500.
    m_terrain.lodDistanceThreshold[static_cast<std::size_t>(lod)] = distance * distance;
    return true;
}

// The level holds until levels are chosen again: preRenderLODCalculations sets each patch anew
// once the camera has moved enough or the force flag is set.
void CTerrainSceneNode::setLODOfPatch(std::int32_t row, std::int32_t column, std::int32_t lod) {
    const std::int32_t count = m_terrain.patchCount;
    if (row < 0 || row >= count || column < 0 || column >= count) return;
    m_terrain.patches[static_cast<std::size_t>(row * count + column)].currentLOD = lod;
}

void CTerrainSceneNode::setCurrentLODOfPatches(std::int32_t lod) {
    for (SPatch& patch : m_terrain.patches) patch.currentLOD = lod;
}

void CTerrainSceneNode::setCurrentLODOfPatches(const std::vector<std::int32_t>& lods) {
    for (std::size_t i = 0; i < std::min(lods.size(), m_terrain.patches.size()); ++i)
        m_terrain.patches[i].currentLOD = lods[i];
}

std::int32_t CTerrainSceneNode::getCurrentLODOfPatches(std::vector<std::int32_t>& lods) const {
    lods.clear();
    for (const SPatch& patch : m_terrain.patches) lods.push_back(patch.currentLOD);
    return static_cast<std::int32_t>(lods.size());
}

const core::aabbox3df& CTerrainSceneNode::getBoundingBox(std::int32_t row, std::int32_t column) const {
    const std::int32_t count = m_terrain.patchCount;
    if (row < 0 || row >= count || column < 0 || column >= count) return m_terrain.box;
    return m_terrain.patches[static_cast<std::size_t>(row * count + column)].box;
}

// Maps a corner of patch (row, column), v rows and u columns in, to a vertex of the whole grid.
// With 16 steps a patch and 257 vertices a side, patch (1, 2) at v 3, u 4 is (16 + 3) * 257 + 32 +
// 4 = 4919.
std::uint32_t CTerrainSceneNode::getIndex(std::int32_t row, std::int32_t column, std::uint32_t v,
                                          std::uint32_t u) const {
    const std::int32_t count = m_terrain.patchCount;
    const auto steps = static_cast<std::uint32_t>(m_terrain.calcPatchSize);
    const SPatch& patch = m_terrain.patches[static_cast<std::size_t>(row * count + column)];
    // Only the finer of two patches adapts. A neighbour out of view has level -1, so it is not
    // coarser than a visible patch and needs no match.
    const auto coarser = [&patch](const SPatch* neighbour) {
        return neighbour && neighbour->currentLOD > patch.currentLOD;
    };
    // On an edge shared with a coarser neighbour, vertices that the neighbour skips are pulled
    // back to one that it uses, or cracks would open between the two. Beside a level 2 neighbour u
    // 7 becomes 7 & ~3 = 4, and edge triangles whose corners fall together have no area. The shift
    // needs a level of 0 or more, which holds because forEachPatchIndex leaves out patches below 0
    // and the neighbour's level is higher still.
    const auto snap = [](std::uint32_t offset, const SPatch* neighbour) {
        return offset & ~((1u << neighbour->currentLOD) - 1);
    };
    if (v == 0 && coarser(patch.top))
        u = snap(u, patch.top);
    else if (v == steps && coarser(patch.bottom))
        u = snap(u, patch.bottom);
    if (u == 0 && coarser(patch.left))
        v = snap(v, patch.left);
    else if (u == steps && coarser(patch.right))
        v = snap(v, patch.right);
    const auto patchSize = static_cast<std::uint32_t>(m_terrain.patchSize);
    // A stride longer than the patch ends at its last vertex: level 5 set by hand on 17 vertices
    // strides 32, which is cut to 16, and the patch becomes one quad.
    if (u >= patchSize) u = steps;
    if (v >= patchSize) v = steps;
    const auto size = static_cast<std::uint32_t>(m_terrain.size);
    return (static_cast<std::uint32_t>(row) * steps + v) * size + static_cast<std::uint32_t>(column) * steps + u;
}

// Calls put with a running position and a vertex index, six per cell, and returns how many it
// gave. A culled patch, at level -1, gives none. At level 0 a 17-vertex patch gives 16 * 16 * 6 =
// 1536, at level 2 only 4 * 4 * 6 = 96.
template <class Put>
std::uint32_t CTerrainSceneNode::forEachPatchIndex(std::int32_t row, std::int32_t column, Put put) const {
    const SPatch& patch = m_terrain.patches[static_cast<std::size_t>(row * m_terrain.patchCount + column)];
    if (patch.currentLOD < 0) return 0;
    const std::uint32_t step = 1u << patch.currentLOD;
    const auto steps = static_cast<std::uint32_t>(m_terrain.calcPatchSize);
    std::uint32_t written = 0;
    for (std::uint32_t v = 0; v < steps; v += step) {
        for (std::uint32_t u = 0; u < steps; u += step) {
            const std::uint32_t i1 = getIndex(row, column, v, u);
            const std::uint32_t i2 = getIndex(row, column, v, u + step);
            const std::uint32_t i3 = getIndex(row, column, v + step, u);
            const std::uint32_t i4 = getIndex(row, column, v + step, u + step);
            // The diagonal runs from i1 to i4 in both triangles, and getHeight splits its cells
            // along the same line.
            for (std::uint32_t index : {i3, i1, i4, i4, i1, i2}) put(written++, index);
        }
    }
    return written;
}

// Returns the number of indices, -1 for a patch or level out of range, or -2 for a patch that is
// out of view. A level of -1 takes the patch as it stands. Any other level is set on all patches
// for the moment, so no neighbour is coarser and no edge is snapped, and the kept levels are put
// back at the end.
std::int32_t CTerrainSceneNode::getIndicesForPatch(std::vector<std::uint32_t>& indices, std::int32_t row,
                                                   std::int32_t column, std::int32_t lod) {
    const std::int32_t count = m_terrain.patchCount;
    if (row < 0 || row >= count || column < 0 || column >= count || lod < -1 || lod >= m_terrain.maxLOD) return -1;
    std::vector<std::int32_t> kept;
    if (lod != -1) {
        getCurrentLODOfPatches(kept);
        setCurrentLODOfPatches(lod);
    }
    std::int32_t result = -2;
    if (m_terrain.patches[static_cast<std::size_t>(row * count + column)].currentLOD >= 0) {
        const auto side = static_cast<std::size_t>(m_terrain.patchSize);
        // With 17-vertex patches the vector gets 17 * 17 * 6 = 1734 entries while level 0 fills
        // 1536, so the caller must go by the returned count and not by the size.
        indices.assign(side * side * 6, 0);
        result = static_cast<std::int32_t>(
            forEachPatchIndex(row, column, [&indices](std::uint32_t at, std::uint32_t index) { indices[at] = index; }));
    }
    if (lod != -1) setCurrentLODOfPatches(kept);
    return result;
}

bool CTerrainSceneNode::onRegisterSceneNode() {
    CSceneManager* manager = getSceneManager();
    // Without a camera there is nothing to measure distance from, and a force flag that is set
    // stays set for a later registration.
    if (!manager || !manager->getActiveCamera()) return true;
    preRenderLODCalculations();
    preRenderIndicesCalculations();
    m_forceRecalculation = false;
    return true;
}

bool CTerrainSceneNode::preRenderLODCalculations() {
    CSceneManager& manager = *getSceneManager();
    // Registered before the early return below, because the terrain must be drawn also when the
    // camera has not moved. The 1 is the render data; render draws nothing for 0.
    manager.registerNodeForRendering(this, m_mesh->getMaterial(0), 1, E_SCENE_NODE_RENDER_PASS::Automatic);

    const ICameraSceneNode& camera = *manager.getActiveCamera();
    const vector3df position = camera.getAbsolutePosition();
    const vector3df angle = (camera.getTarget() - position).getHorizontalAngle();
    const float fov = camera.getFOV();
    if (!m_forceRecalculation && std::abs(angle.x - m_oldCameraRotation.x) < m_cameraRotationDelta &&
        std::abs(angle.y - m_oldCameraRotation.y) < m_cameraRotationDelta &&
        std::abs(position.x - m_oldCameraPosition.x) < m_cameraMovementDelta &&
        std::abs(position.y - m_oldCameraPosition.y) < m_cameraMovementDelta &&
        std::abs(position.z - m_oldCameraPosition.z) < m_cameraMovementDelta &&
        std::abs(fov - m_oldCameraFOV) < m_cameraFOVDelta)
        return false;
    // The old values change only when the levels are chosen again, so slow movement adds up until
    // it reaches a delta.
    m_oldCameraPosition = position;
    m_oldCameraRotation = angle;
    m_oldCameraFOV = fov;

    const core::aabbox3df& seen = camera.getViewFrustum()->boundingBox;
    for (SPatch& patch : m_terrain.patches) {
        if (!patch.box.intersectsWithBox(seen)) {
            patch.currentLOD = -1;
            continue;
        }
        const double distance = static_cast<double>(patch.centre.getDistanceFromSQ(position));
        patch.currentLOD = 0;
        // Searched from the farthest threshold down, so the coarsest level reached wins: with
        // thresholds of 289, 1156, 4624 and 7225 a squared distance of 2000 gives level 1.
        // Anything closer than the first threshold stays at 0.
        for (std::int32_t k = static_cast<std::int32_t>(m_terrain.lodDistanceThreshold.size()) - 1; k >= 0; --k) {
            if (distance >= m_terrain.lodDistanceThreshold[static_cast<std::size_t>(k)]) {
                patch.currentLOD = k;
                break;
            }
        }
    }
    return true;
}

void CTerrainSceneNode::preRenderIndicesCalculations() {
    video::CPrimitiveStream& primitives = m_renderBuffer->getPrimitiveStream();
    m_indicesToRender = 0;
    if (!primitives.indexBuffer || m_terrain.patches.empty()) {
        primitives.elementCount = 0;
        return;
    }
    void* bytes = primitives.indexBuffer->map(video::E_BUFFER_MAP_ACCESS::Write);
    if (!bytes) return;
    std::uint32_t written = 0;
    const bool wide = primitives.indexType == video::E_INDEX_TYPE::U32;
    // The lambda reads written by reference, and that grows only after a patch is finished, so at
    // counts from 0 within each patch and the patches land one behind the other.
    const auto put = [&](std::uint32_t at, std::uint32_t index) {
        if (wide)
            static_cast<std::uint32_t*>(bytes)[written + at] = index;
        else
            static_cast<std::uint16_t*>(bytes)[written + at] = static_cast<std::uint16_t>(index);
    };
    for (std::int32_t r = 0; r < m_terrain.patchCount; ++r)
        for (std::int32_t c = 0; c < m_terrain.patchCount; ++c) written += forEachPatchIndex(r, c, put);
    primitives.indexBuffer->unmap();
    m_indicesToRender = static_cast<std::int32_t>(written);
    primitives.elementCount = written;
}

void CTerrainSceneNode::render(RenderData data) {
    CSceneManager* manager = getSceneManager();
    video::IVideoDriver* driver = getCurrentDriver();
    if (!isVisible() || !manager || !manager->getActiveCamera() || !driver || m_mesh->getMeshBufferCount() == 0) return;
    // The vertices are already in world space through applyTransformation, so the world matrix
    // must be the identity or the terrain would be transformed twice.
    driver->setTransform(video::E_TRANSFORMATION_STATE::World, core::matrix4());
    if (data == 0 || m_indicesToRender == 0) return;
    driver->setMaterial(m_mesh->getMaterial(0), m_mesh->getMaterialVertexAttributeMap(0));
    driver->drawMeshBuffer(m_renderBuffer);
}

float CTerrainSceneNode::getHeight(float x, float z) const {
    const std::int32_t size = m_terrain.size;
    if (m_mesh->getMeshBufferCount() == 0 || size < 2) return NoHeight;
    core::matrix4 turn;
    m_terrain.rotation.getMatrix(turn);
    vector3df point = turn.transformDirection(vector3df(x, 0, z)) - m_terrain.position;
    point = point / m_terrain.scale;
    // A scale of 0 makes the point infinite or NaN: it lies on no triangle of the grid.
    if (!std::isfinite(point.x) || !std::isfinite(point.z)) return NoHeight;
    const std::int32_t i = platform::toInt(std::floor(point.x));
    const std::int32_t j = platform::toInt(std::floor(point.z));
    if (i < 0 || i >= size - 1 || j < 0 || j >= size - 1) return NoHeight;
    const float dx = point.x - static_cast<float>(i);
    const float dz = point.z - static_cast<float>(j);
    const Reader loaded(*m_mesh->getMeshBuffer(0)->getVertexStreams()->getStream(E_VERTEX_ATTRIBUTE::Position));
    const auto height = [&](std::int32_t row, std::int32_t column) {
        return loaded.read<vector3df>(static_cast<std::uint32_t>(row * size + column)).y;
    };
    const float a = height(i, j), b = height(i, j + 1), c = height(i + 1, j), d = height(i + 1, j + 1);
    // The surface is that of level 0, whatever level the patch shows. dx > dz picks the triangle
    // a, c, d, otherwise a, d, b. With a 0, c 10, d 30, dx 0.75 and dz 0.25 the height is 0 + 20 *
    // 0.25 + 10 * 0.75 = 12.5, before scale and position.
    const float h = dx > dz ? a + (d - c) * dz + (c - a) * dx : a + (d - b) * dx + (b - a) * dz;
    return h * m_terrain.scale.y + m_terrain.position.y;
}

void CTerrainSceneNode::scaleTexture(float scale1, float scale2) {
    video::CVertexStreams& drawn = *m_renderBuffer->getVertexStreams();
    const std::vector<E_VERTEX_ATTRIBUTE> sets = texCoordSets(drawn);
    if (sets.empty() || m_terrain.size < 2) return;
    m_textureScale1 = scale1;
    m_textureScale2 = scale2;
    const std::int32_t size = m_terrain.size;
    // Only the drawn buffer is rescaled; the grid keeps the plain coordinates. At 257 vertices and
    // a scale of 4, k1 is 4 / 256, so u runs from 1 down to -3 and v from 0 up to 4, four repeats
    // for a texture that wraps.
    const float k1 = scale1 / static_cast<float>(size - 1);
    const float k2 = scale2 / static_cast<float>(size - 1);
    // The first set present takes the first scale; a second set the second scale, or the first's values at 0.
    const Writer first(*drawn.getStream(sets[0]));
    Writer second;
    if (sets.size() > 1) second.reset(*drawn.getStream(sets[1]));
    for (std::int32_t i = 0; i < size; ++i) {
        for (std::int32_t j = 0; j < size; ++j) {
            const auto index = static_cast<std::uint32_t>(i * size + j);
            const vector2df one(1 - static_cast<float>(i) * k1, static_cast<float>(j) * k1);
            first.write(index, one);
            if (sets.size() > 1)
                second.write(index,
                             scale2 == 0 ? one : vector2df(1 - static_cast<float>(i) * k2, static_cast<float>(j) * k2));
        }
    }
}

boost::intrusive_ptr<video::CMaterial> CTerrainSceneNode::getMaterial(std::uint32_t index) const {
    return index < m_mesh->getMeshBufferCount() ? m_mesh->getMaterial(index) : nullptr;
}

std::uint32_t CTerrainSceneNode::getMaterialCount() const {
    return m_mesh->getMeshBufferCount();
}

void CTerrainSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const {
    ISceneNode::serializeAttributes(out, options);
    out->addString("Heightmap", m_heightmapName.c_str());
    out->addFloat("TextureScale1", m_textureScale1);
    out->addFloat("TextureScale2", m_textureScale2);
}

void CTerrainSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options) {
    const std::string name = in->getString("Heightmap");
    float scale1 = in->getFloat("TextureScale1");
    float scale2 = in->getFloat("TextureScale2");
    // The heightmap is read again only when its name changes, and before the texture scales are
    // applied, since scaleTexture needs the vertices.
    if (!name.empty() && name != m_heightmapName) {
        const auto file = m_fileSystem ? m_fileSystem->createAndOpenFile(name.c_str()) : nullptr;
        if (file)
            loadHeightMap(file.get(), video::SColor(255, 255, 255, 255), 0);
        else
            os::Printer::log("could not open heightmap", name.c_str(), ELL_WARNING);
    }
    // A scale of about 0 would squeeze the texture to one point, so it counts as 1. The special
    // case of 0 in scaleTexture is therefore never reached from here.
    if (std::abs(scale1) < ScaleEpsilon) scale1 = 1.0f;
    if (std::abs(scale2) < ScaleEpsilon) scale2 = 1.0f;
    if (std::abs(scale1 - m_textureScale1) >= ScaleEpsilon || std::abs(scale2 - m_textureScale2) >= ScaleEpsilon)
        scaleTexture(scale1, scale2);
    ISceneNode::deserializeAttributes(in, options);
}

boost::intrusive_ptr<ISceneNode> CTerrainSceneNode::clone() const {
    // The heights are read from the file again rather than copied from this node. When no file can
    // be opened, the copy is left without vertices.
    auto copy = makeRef<CTerrainSceneNode>(
        m_fileSystem, getID(), m_renderBuffer->getVertexStreams()->getAttributeMask(), 4, E_TERRAIN_PATCH_SIZE::ETPS_17,
        m_terrain.position, m_terrain.rotation, m_terrain.scale);
    copy->cloneMembers(*this);
    // The copy has no scene manager yet, so it loads through this node's driver.
    if (const auto file = m_fileSystem && !m_heightmapName.empty()
                              ? m_fileSystem->createAndOpenFile(m_heightmapName.c_str())
                              : nullptr)
        copy->load(getCurrentDriver(), file.get(), video::SColor(255, 255, 255, 255), 0);
    copy->scaleTexture(m_textureScale1, m_textureScale2);
    for (std::uint32_t i = 0; i < std::min(m_mesh->getMeshBufferCount(), copy->m_mesh->getMeshBufferCount()); ++i)
        copy->m_mesh->setMaterial(i, m_mesh->getMaterial(i), m_mesh->getMaterialVertexAttributeMap(i));
    return copy;
}

}  // namespace kelvor::scene
