/*
 * Builds shadow volumes for a mesh, one for each pair of light and mesh buffer that passes the
 * checks, draws them and can write them to a file. updateShadowVolumes() brings each light into
 * object space and calls createShadowVolume(), which fills a reused record: near vertices in even
 * slots, their copies pushed away from the light in odd slots, and indices for walls and, with
 * depth fail, caps. The outline comes either from the sides of each lit triangle or from a cached
 * silhouette. prepareDrawing() then wraps the arrays in driver buffers, and render() draws what
 * the last update left.
 */
#include "kelvor/scene/shadow/CShadowVolumeSceneNode.h"

#include "kelvor/os/byteswap.h"

#include "kelvor/io/IFileSystem.h"
#include "kelvor/io/IWriteFile.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/mesh/IMesh.h"
#include "kelvor/video/buffer/CVertexStreams.h"
#include "kelvor/video/buffer/IBuffer.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/material/CMaterial.h"
#include "kelvor/video/material/ShadowVolumeMaterial.h"
#include "kelvor/video/mesh/CMeshBuffer.h"

#include <algorithm>
#include <unordered_map>

namespace kelvor::scene {

namespace {

using core::vector3df;
using video::E_LIGHT_TYPE;

// The low four bits mean a static node, and the same four choices repeat in the high four bits for
// a dynamic one. 0x01 is static with neither depth fail nor silhouette, 0x02 has depth fail, 0x04
// silhouette, 0x08 both; 0x40 is a dynamic node with silhouette.
constexpr std::uint32_t StaticBits = 0x0F;
constexpr std::uint32_t DepthFailBits = 0xAA;
constexpr std::uint32_t SilhouetteBits = 0xCC;
// The most a lit face can need: two caps of 3 indices and three walls of 6, so 6 + 18 = 24.
// addCaps() and addWall() rely on this bound as they write, so any added geometry must raise it.
constexpr std::uint32_t IndicesPerFace = 24;
constexpr std::uint16_t CornerMask = 0x7FFF;

// Vertex v owns slots 2v and 2v + 1, near and far. The mask keeps the result in 16 bits: corner
// 0x7FFF gives 65534, and its far slot is 65535.
std::uint16_t slotOf(std::uint16_t corner) {
    return static_cast<std::uint16_t>((corner & CornerMask) * 2);
}

/// Whether the buffer is a list of triangles over 16-bit indices and float positions, which is all a volume reads.
bool canCast(const CMeshBuffer& buffer) {
    const video::CPrimitiveStream& primitives = buffer.getPrimitiveStream();
    const video::SVertexStream* positions = buffer.getVertexStreams()->getStream(video::E_VERTEX_ATTRIBUTE::Position);
    return primitives.primitiveType == video::E_PRIMITIVE_TYPE::Triangles &&
           primitives.indexType == video::E_INDEX_TYPE::U16 && positions &&
           positions->valueType == video::E_VERTEX_ATTRIBUTE_VALUE_TYPE::Float && positions->componentCount >= 3;
}

}  // namespace

// The light must be in the space of the vertices: a vector towards the light if directional,
// otherwise a position. The triangle (0,0,0), (1,0,0), (0,1,0) has the normal (0,0,1), so a light
// at (0,0,5) gives 5 and lights it, while one at (0,0,-5) gives -5. Edge-on and degenerate
// triangles give 0 and count as lit.
bool facesLight(const vector3df& p0, const vector3df& p1, const vector3df& p2, const vector3df& light,
                E_LIGHT_TYPE type) {
    const vector3df towards = type == E_LIGHT_TYPE::Directional ? light : light - p0;
    return towards.dotProduct((p1 - p0).crossProduct(p2 - p0)) >= 0;
}

void SSilhouette::createSilhouette(const vector3df& light, E_LIGHT_TYPE type, const CMeshBuffer& buffer) {
    const video::SVertexStream* stream = buffer.getVertexStreams()->getStream(video::E_VERTEX_ATTRIBUTE::Position);
    const video::SVertexStream::SMapBuffer<const void> positions(*stream);
    const std::vector<std::uint16_t>& corners = connectivity.getFaces();
    facing.assign(connectivity.getFaceCount(), 0);
    for (std::uint32_t face = 0; face < connectivity.getFaceCount(); ++face) {
        const std::uint16_t* c = &corners[std::size_t{face} * 3];
        facing[face] = facesLight(positions.read<vector3df>(c[0]), positions.read<vector3df>(c[1]),
                                  positions.read<vector3df>(c[2]), light, type);
    }
    edges.clear();
    for (const CMeshConnectivity::SEdge& edge : connectivity.getEdges()) {
        std::uint32_t lit = edge.faces[0];
        // A border edge belongs to the outline when its only face is lit, an edge with two faces
        // when exactly one of them is.
        if (edge.faceCount == 1) {
            if (!facing[lit]) continue;
        } else if (edge.faceCount == 2) {
            if (facing[edge.faces[0]] == facing[edge.faces[1]]) continue;
            if (!facing[lit]) lit = edge.faces[1];
        } else {
            continue;
        }
        // In the winding of the lit face, so that the wall faces outwards.
        const std::uint16_t* c = &corners[std::size_t{lit} * 3];
        std::uint16_t from = edge.first, to = edge.second;
        // Edges are stored smaller vertex first, which loses their direction. For edge 3, 7 and a
        // lit face 7 3 5, the face runs from 7 to 3, so the pair is swapped.
        for (int side = 0; side < 3; ++side)
            if (c[side] == edge.second && c[(side + 1) % 3] == edge.first) std::swap(from, to);
        edges.push_back(from);
        edges.push_back(to);
    }
}

CShadowVolumeSceneNode::SShadowVolume::SShadowVolume() = default;
CShadowVolumeSceneNode::SShadowVolume::~SShadowVolume() = default;
CShadowVolumeSceneNode::SShadowVolume::SShadowVolume(SShadowVolume&&) noexcept = default;
CShadowVolumeSceneNode::SShadowVolume& CShadowVolumeSceneNode::SShadowVolume::operator=(SShadowVolume&&) noexcept =
    default;

CShadowVolumeSceneNode::CShadowVolumeSceneNode(video::IVideoDriver* driver, const boost::intrusive_ptr<IMesh>& mesh,
                                               std::int32_t id, std::uint32_t type, float extrusionDistance)
    : IShadowVolumeSceneNode(id),
      m_driver(driver),
      m_mesh(mesh),
      m_extrusion(extrusionDistance),
      m_static((type & StaticBits) != 0),
      m_needsUpdate(m_static),
      m_depthFail((type & DepthFailBits) != 0),
      m_silhouette((type & SilhouetteBits) != 0) {
    // The volume reaches far past its caster and can be in view when the caster is not, so culling
    // by the node's box could drop visible shadows.
    setAutomaticCulling(E_CULLING_TYPE::Off);
    m_shared = setupMaterials(driver);
}

CShadowVolumeSceneNode::~CShadowVolumeSceneNode() {
    if (m_shared) unSetupMaterials(*m_shared);
}

void CShadowVolumeSceneNode::setShadowMesh(const boost::intrusive_ptr<IMesh>& mesh) {
    m_mesh = mesh;
    // Static nodes can reuse near vertices and silhouettes between updates; the flag makes the
    // next update build both again from the new mesh.
    m_needsUpdate = true;
}

const core::matrix4& CShadowVolumeSceneNode::parentTransformation() const {
    return getParent() ? getParent()->getAbsoluteTransformation() : getAbsoluteTransformation();
}

void CShadowVolumeSceneNode::updateShadowVolumes() {
    // Reset before the early returns, so a missing mesh or driver, or a parent matrix with no
    // inverse, leaves nothing to draw instead of the previous result.
    m_usedVolumes = 0;
    if (!m_mesh || !m_driver) return;
    core::matrix4 toObject;
    if (!parentTransformation().getInverse(toObject)) return;
    const vector3df parentPosition = parentTransformation().getTranslation();

    for (std::uint16_t i = 0; i < m_driver->getDynamicLightCount(); ++i) {
        const boost::intrusive_ptr<video::CLight> light = m_driver->getDynamicLight(i);
        if (!light) continue;
        const core::matrix4& placed = light->getAbsoluteTransformation();
        SLight seen{{}, light->getType()};
        if (seen.type == E_LIGHT_TYPE::Directional) {
            seen.vector = toObject.transformDirection(placed.getColumn(2));
        } else if (seen.type == E_LIGHT_TYPE::Point || seen.type == E_LIGHT_TYPE::Spot) {
            const float radius = light->getRadius();
            if (!light->getCastShadows()) continue;
            // Comparing squares saves the root. A light is skipped when it is more than two radii
            // from the parent's position: with radius 10 the limit is 400, so a light 20 units
            // away still counts and one at 21, with 441, does not.
            if (4 * radius * radius < placed.getTranslation().getDistanceFromSQ(parentPosition)) continue;
            seen.vector = toObject.transformPoint(placed.getTranslation());
        } else {
            continue;
        }
        // A zero vector gives a directional light no direction: facesLight() would accept each
        // triangle and projected() would move nothing. A point light exactly at the object's
        // origin is skipped by the same test.
        if (seen.vector == vector3df(0, 0, 0)) continue;
        for (std::uint32_t b = 0; b < m_mesh->getMeshBufferCount(); ++b)
            if (const auto buffer = m_mesh->getMeshBuffer(b)) createShadowVolume(*buffer, seen);
    }
    m_needsUpdate = false;
}

void CShadowVolumeSceneNode::createShadowVolume(const CMeshBuffer& buffer, const SLight& light) {
    // Wider indices would wrap in the volume's 16-bit slots: such buffers cast no shadow.
    if (!canCast(buffer)) return;
    const video::CPrimitiveStream& primitives = buffer.getPrimitiveStream();
    const video::CPrimitiveStream::SMapBuffer<const std::uint16_t> indices(primitives);
    const video::SVertexStream* stream = buffer.getVertexStreams()->getStream(video::E_VERTEX_ATTRIBUTE::Position);
    const video::SVertexStream::SMapBuffer<const void> positions(*stream);
    if (!indices || !positions) return;
    const std::uint32_t faceCount = primitives.elementCount / 3;
    // Each vertex takes two slots and slots are 16-bit numbers, so 0x8000 vertices, which make
    // 65536 slots, are the most a volume can address.
    const std::uint32_t vertexCount = std::min<std::uint32_t>(buffer.getVertexStreams()->getVertexCount(), 0x8000);

    // Records are handed out in order and reused by later updates, so their arrays, driver buffers
    // and silhouettes can survive. Two lights on three usable buffers take six records.
    if (m_usedVolumes == m_volumes.size()) m_volumes.emplace_back();
    SShadowVolume& volume = m_volumes[m_usedVolumes++];
    bool fresh = false;
    if (volume.vertexCapacity < 2 * vertexCount) {
        volume.vertexCapacity = 2 * vertexCount;
        volume.vertices.assign(volume.vertexCapacity, vector3df(0, 0, 0));
        fresh = true;
    }
    if (volume.indices.size() < std::size_t{faceCount} * IndicesPerFace) {
        volume.indices.assign(std::size_t{faceCount} * IndicesPerFace, 0);
        fresh = true;
    }
    if (fresh) {
        volume.firstVertex = 0xFFFF;
        volume.endVertex = 0;
        volume.streams = nullptr;  // The buffers referred to the old arrays.
    }
    volume.indexCount = 0;

    // The depth-fail caps move the even slots in place, so a static node starts each build from the mesh again:
    // otherwise the bias would add up from one update to the next and the volume would drift off its caster.
    if (!m_static || m_needsUpdate || fresh || m_depthFail)
        for (std::uint32_t v = 0; v < vertexCount; ++v) volume.vertices[2 * v] = positions.read<vector3df>(v);

    if (m_silhouette)
        createSilhouetteVolume(buffer, faceCount, light, volume);
    else
        createFacingTriangleVolume(indices.get(), faceCount, light, volume);
    prepareDrawing(volume);
}

// The local vector points from the vertex to the light, hence the subtraction. With extrusion 100,
// a vertex at the origin and a light at (0,10,0), the result is (0,-100,0) when normalised and
// (0,-1000,0) when not, since the distance to the light then scales the push.
vector3df CShadowVolumeSceneNode::projected(const vector3df& vertex, const SLight& light, bool normalise) const {
    if (light.type == E_LIGHT_TYPE::Directional) return vertex - light.vector * m_extrusion;
    vector3df away = light.vector - vertex;
    if (normalise) away.normalize();
    return vertex - away * m_extrusion;
}

void CShadowVolumeSceneNode::addCaps(SShadowVolume& volume, const SLight& light, std::uint16_t a, std::uint16_t b,
                                     std::uint16_t c) {
    const vector3df source = light.type == E_LIGHT_TYPE::Directional ? light.vector * m_extrusion : light.vector;
    for (const std::uint16_t slot : {a, b, c})
        volume.vertices[slot + 1] = projected(volume.vertices[slot], light, true);
    // Pushes the near cap away from the light, so that with a positive bias it does not lie
    // exactly on the lit surface. For a directional light the source is a point along the light
    // vector, so the push only approximates the light's direction.
    for (const std::uint16_t slot : {a, b, c})
        volume.vertices[slot] += (volume.vertices[slot] - source).getNormalized() * m_biasFactor;
    // The far cap lists its corners in reverse, because it must face the other way: slots 0 2 4
    // give 0 2 4 and 1 5 3.
    const std::uint16_t written[] = {a,
                                     b,
                                     c,
                                     static_cast<std::uint16_t>(a + 1),
                                     static_cast<std::uint16_t>(c + 1),
                                     static_cast<std::uint16_t>(b + 1)};
    std::copy(std::begin(written), std::end(written), volume.indices.begin() + volume.indexCount);
    volume.indexCount += 6;
    volume.firstVertex = std::min({volume.firstVertex, a, b, c});
    volume.endVertex = static_cast<std::uint16_t>(std::max<int>({volume.endVertex, a + 2, b + 2, c + 2}));
}

// Joins a near edge to its far copy with two triangles: slots 0 and 2 give 0 1 2 and 2 1 3. The
// push is normalised only for depth fail; addCaps(), which runs only in that mode, normalises too,
// so walls and far cap follow one rule.
void CShadowVolumeSceneNode::addWall(SShadowVolume& volume, const SLight& light, std::uint16_t a, std::uint16_t b) {
    volume.vertices[a + 1] = projected(volume.vertices[a], light, m_depthFail);
    volume.vertices[b + 1] = projected(volume.vertices[b], light, m_depthFail);
    const std::uint16_t written[] = {a, static_cast<std::uint16_t>(a + 1), b,
                                     b, static_cast<std::uint16_t>(a + 1), static_cast<std::uint16_t>(b + 1)};
    std::copy(std::begin(written), std::end(written), volume.indices.begin() + volume.indexCount);
    volume.indexCount += 6;
    volume.firstVertex = std::min({volume.firstVertex, a, b});
    volume.endVertex = static_cast<std::uint16_t>(std::max<int>({volume.endVertex, a + 2, b + 2}));
}

void CShadowVolumeSceneNode::createFacingTriangleVolume(const std::uint16_t* indices, std::uint32_t faceCount,
                                                        const SLight& light, SShadowVolume& volume) {
    // Scratch space kept between calls and never shrunk, with two entries for each of a face's
    // three sides. edgeCount, not the size, says how much is in use.
    if (m_edges.size() < std::size_t{faceCount} * 6) m_edges.resize(std::size_t{faceCount} * 6);
    std::size_t edgeCount = 0;
    for (std::uint32_t face = 0; face < faceCount; ++face) {
        const std::uint16_t a = slotOf(indices[face * 3]), b = slotOf(indices[face * 3 + 1]),
                            c = slotOf(indices[face * 3 + 2]);
        // The + 1 counts the far slot as well. With 4 vertices and capacity 8, index 3 takes slots
        // 6 and 7 and passes, while index 4 would need 8 and 9.
        if (std::max({a, b, c}) + 1u >= volume.vertexCapacity) continue;  // An index past the buffer's vertices.
        if (!facesLight(volume.vertices[a], volume.vertices[b], volume.vertices[c], light.vector, light.type)) continue;
        for (const auto& [from, to] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}}) {
            m_edges[edgeCount++] = from;
            m_edges[edgeCount++] = to;
        }
        if (m_depthFail) addCaps(volume, light, a, b, c);
    }
    // Walls wait until the last cap has moved its near slots. Walls that share a slot then project
    // it from the same final position, which keeps them joined.
    for (std::size_t e = 0; e < edgeCount; e += 2) addWall(volume, light, m_edges[e], m_edges[e + 1]);
}

void CShadowVolumeSceneNode::createSilhouetteVolume(const CMeshBuffer& buffer, std::uint32_t, const SLight& light,
                                                    SShadowVolume& volume) {
    // A record that comes to another buffer must not walk the edges of the one before.
    if (!volume.silhouette || volume.silhouetteOf != &buffer) {
        // The connectivity holds the buffer, so its address cannot pass to another buffer while
        // silhouetteOf still names it.
        volume.silhouette =
            std::make_unique<SSilhouette>(boost::intrusive_ptr<CMeshBuffer>(const_cast<CMeshBuffer*>(&buffer)));
        // Welding decides once, at this build, which vertices are one. A dynamic mesh may move
        // them apart later, so only static nodes weld.
        volume.silhouette->connectivity.creatEdgeList(m_static);
        volume.silhouetteOf = &buffer;
        volume.lastLight = light.vector + vector3df(1, 1, 1);
    }
    SSilhouette& silhouette = *volume.silhouette;
    // The vector is in object space, so moving the parent under a fixed point light also brings a
    // new outline, even though the mesh itself has not changed.
    if (light.vector != volume.lastLight || m_needsUpdate || !m_static) {
        silhouette.createSilhouette(light.vector, light.type, buffer);
        volume.lastLight = light.vector;
    }
    if (m_depthFail) {
        const std::vector<std::uint16_t>& corners = silhouette.connectivity.getFaces();
        for (std::uint32_t face = 0; face < silhouette.connectivity.getFaceCount(); ++face)
            if (silhouette.facing[face])
                addCaps(volume, light, slotOf(corners[face * 3]), slotOf(corners[face * 3 + 1]),
                        slotOf(corners[face * 3 + 2]));
    }
    for (std::size_t e = 0; e < silhouette.edges.size(); e += 2)
        addWall(volume, light, slotOf(silhouette.edges[e]), slotOf(silhouette.edges[e + 1]));
}

void CShadowVolumeSceneNode::prepareDrawing(SShadowVolume& volume) {
    // The buffers are created once for a pair of arrays and stay until createShadowVolume()
    // reallocates either array and clears the streams.
    if (!volume.streams) {
        volume.streams = video::CVertexStreams::allocate(video::VertexMask::Position);
        volume.vertexBuffer = m_driver->createBuffer(
            video::E_BUFFER_TYPE::Vertex, video::E_BUFFER_USAGE::SystemOnly,
            static_cast<std::uint32_t>(volume.vertices.size() * sizeof(vector3df)), volume.vertices.data(), false);
        volume.streams->setupStreams(volume.vertexBuffer);
        // Sized for the whole index array: 24 a face, not what the vertices alone would suggest.
        volume.indexBuffer = m_driver->createBuffer(
            video::E_BUFFER_TYPE::Index, video::E_BUFFER_USAGE::SystemOnly,
            static_cast<std::uint32_t>(volume.indices.size() * sizeof(std::uint16_t)), volume.indices.data(), false);
    }
    volume.streams->setVertexCount(volume.vertexCapacity);
    volume.primitives = {volume.indexBuffer,
                         0,
                         volume.indexCount,
                         volume.firstVertex,
                         volume.endVertex,
                         video::E_INDEX_TYPE::U16,
                         video::E_PRIMITIVE_TYPE::Triangles};
    // With no lit face since the arrays were set up, the range still runs from 0xFFFF to 0, start
    // above end; an empty volume gets 0 for both instead.
    if (volume.indexCount == 0) volume.primitives.vertexStart = volume.primitives.vertexEnd = 0;
}

bool CShadowVolumeSceneNode::onRegisterSceneNode() {
    CSceneManager* manager = getSceneManager();
    if (!manager) return true;
    manager->registerNodeForRendering(this, nullptr, 1, E_SCENE_NODE_RENDER_PASS::ShadowVolume);
    if (!m_singlePass) manager->registerNodeForRendering(this, nullptr, 2, E_SCENE_NODE_RENDER_PASS::ShadowVolume);
    return true;
}

void CShadowVolumeSceneNode::render(RenderData data) {
    video::IVideoDriver* driver = getCurrentDriver();
    if (!driver || m_usedVolumes == 0 || !m_shared || !m_shared->material) return;
    const boost::intrusive_ptr<video::CMaterial>& material = m_shared->material;
    driver->setTransform(video::E_TRANSFORMATION_STATE::World, parentTransformation());
    const auto& techniques = m_depthFail ? m_shared->zFail : m_shared->zPass;
    // Values 1 and 2 select the first and second technique of the chosen pair; with any other
    // value the material keeps the technique it has.
    if (data == 1 || data == 2) material->setTechnique(techniques[data - 1]);
    driver->setMaterial(material, material->getTechnique(), nullptr);
    for (const SShadowVolume& volume : getVolumes())
        if (volume.streams && volume.indexCount) driver->draw(*volume.streams, volume.primitives);
}

std::uint32_t CShadowVolumeSceneNode::save(const char* path, bool enabled, const core::matrix4& matrix) {
    if (!enabled || !getSceneManager() || !getSceneManager()->getFileSystem()) return 0;
    const boost::intrusive_ptr<io::IWriteFile> file =
        getSceneManager()->getFileSystem()->createAndWriteFile(path, false);
    return file ? save(file.get(), enabled, matrix, os::EE_LITTLE) : 0;
}

// Updates first, so that the output reflects the current lights and mesh. With 6 vertices and 24
// indices it takes 4 + 2 + 1 + 24 = 31 bytes of header, 4 + 72 for vertices, 4 + 48 for indices
// and 4 at the end: 163. Writes that fail add nothing to the total and do not stop the rest.
std::uint32_t CShadowVolumeSceneNode::save(io::IWriteFile* file, bool enabled, const core::matrix4& matrix,
                                           os::E_ENDIAN order) {
    if (!enabled || !file) return 0;
    updateShadowVolumes();
    // Vertices are told apart by 16-bit keys, which more slots than that would confuse: such volumes are not written.
    std::uint32_t slots = 0;
    for (const SShadowVolume& volume : getVolumes()) slots += volume.vertexCapacity;
    if (slots > 0xFFFF) return 0;

    // One mesh, its vertices numbered in the order the indices first meet them.
    std::unordered_map<std::uint16_t, std::uint16_t> numbers;
    std::vector<vector3df> positions;
    std::vector<std::uint16_t> indices;
    const core::matrix4& placed = getParent() ? getParent()->getAbsoluteTransformation() : matrix;
    std::uint32_t before = 0;
    for (const SShadowVolume& volume : getVolumes()) {
        for (std::uint32_t i = 0; i < volume.indexCount; ++i) {
            // The offset moves each volume's slots past those of the volumes already done: after
            // one with capacity 8, slot 3 of the next gets key 11. The limit on slots above keeps
            // the sum within 16 bits.
            const auto key = static_cast<std::uint16_t>(volume.indices[i] + before);
            const auto [at, added] = numbers.try_emplace(key, static_cast<std::uint16_t>(positions.size()));
            if (added) positions.push_back(placed.transformPoint(volume.vertices[volume.indices[i]]));
            indices.push_back(at->second);
        }
        before += volume.vertexCapacity;
    }

    std::uint32_t total = 0;
    const auto put = [&](const void* data, std::size_t size) {
        const std::int32_t written = file->write(data, static_cast<std::int32_t>(size));
        total += written > 0 ? static_cast<std::uint32_t>(written) : 0;
    };
    const bool swapped = order == os::EE_BIG;
    const auto value = [&](auto field) {
        if (swapped) field = os::byteswap(field);
        put(&field, sizeof field);
    };
    put("STSV", 4);
    value(std::uint16_t{0x1234});
    value(static_cast<std::uint8_t>(m_depthFail));
    for (const float bound :
         {m_box.minEdge.x, m_box.minEdge.y, m_box.minEdge.z, m_box.maxEdge.x, m_box.maxEdge.y, m_box.maxEdge.z})
        value(bound);
    value(static_cast<std::uint32_t>(positions.size()));
    for (const vector3df& p : positions) value(p.x), value(p.y), value(p.z);
    value(static_cast<std::uint32_t>(indices.size()));
    for (const std::uint16_t index : indices) value(index);
    value(std::uint16_t{0});
    // The cast loses nothing, since there are never more positions than slots, and those stop at
    // 0xFFFF.
    value(static_cast<std::uint16_t>(positions.size()));
    return total;
}

}  // namespace kelvor::scene
