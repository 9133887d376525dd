/*
 * Turns the emitter records of a scene file into running particle systems and draws them.
 * initParticleSystem creates the system and copies the record's fields into named context
 * parameters, then finishSystem hands over the billboard buffers and caches pointers into the
 * context. Materials must be added before init, which binds the animation tracks, picks the
 * material to draw with and starts the system, while attach lets the scene's forces join. On each
 * tick onAnimate advances the system, onRegisterSceneNode queues the node while particles live,
 * and render fills the vertices and draws them. Billboard nodes of one generation share a template
 * quad and an index buffer for each driver.
 */
#include "kelvor/collada/particles/CParticleSystemSceneNode.h"

#include "kelvor/collada/animation/CAnimationStreamingManager.h"
#include "kelvor/collada/node/CRootSceneNode.h"
#include "kelvor/collada/particles/CForceSceneNode.h"
#include "kelvor/collada/records/AnimationRecords.h"
#include "kelvor/collada/records/SCollada.h"
#include "kelvor/ps/ClassicModels.h"
#include "kelvor/ps/KNPSModels.h"
#include "kelvor/ps/SRenderData.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ICameraSceneNode.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/material/CMaterial.h"
#include "kelvor/video/material/CMaterialRenderer.h"

#include <algorithm>
#include <cstring>

namespace kelvor::collada {

namespace {

using video::E_BUFFER_TYPE;
using video::E_BUFFER_USAGE;

// The vertex attributes that render asks the driver to provide, for billboards and for meshes. The
// two masks differ in the single bit 0x40000.
constexpr std::uint32_t BillboardMask = 0x60003;
constexpr std::uint32_t MeshMask = 0x20003;
// Two triangles that share the edge from corner 0 to corner 2. The order belongs to the corner
// table in prepare, so the two must change together.
constexpr std::uint16_t BillboardIndices[6] = {0, 1, 2, 0, 2, 3};

/// A field of a record, by its offset.
template <class T>
T field(const void* record, std::size_t offset) {
    // The copy through memcpy allows any offset, aligned or not, and needs no declared member
    // there. Nothing checks the range: the caller must keep offset + sizeof(T) inside the record.
    T value;
    std::memcpy(&value, static_cast<const std::byte*>(record) + offset, sizeof value);
    return value;
}
core::vector3df vectorAt(const void* record, std::size_t offset) {
    return {field<float>(record, offset), field<float>(record, offset + 4), field<float>(record, offset + 8)};
}

/// The storage of an index buffer, grown to `bytes` when it is smaller, and the buffer's bytes to write.
std::uint16_t* indexStorage(video::IBuffer& buffer, std::uint32_t bytes) {
    // The buffer never shrinks here. The mapping may yield null, which callers test before they
    // write, and a successful call obliges them to unmap the buffer.
    if (buffer.getSize() < bytes) buffer.allocate(bytes);
    return static_cast<std::uint16_t*>(buffer.map(video::E_BUFFER_MAP_ACCESS::Write));
}

template <class P>
void setDomain(ps::IParticleContext<P>& c, const void* record) {
    // The kind at offset 8 decides how the floats from offset 12 on are read. The height's place
    // depends on it: kind 0 has the radius at 12, the width at 16 and the height at 20, while kind
    // 2 has the height directly after the radius, at 16. Kind 1 takes the radius alone, and other
    // kinds set no dimension.
    const auto type = field<std::int32_t>(record, 8);
    c.setParameter("EmitterType", type);
    if (type == 0 || type == 1 || type == 2) c.setParameter("RadiusLength", field<float>(record, 12));
    if (type == 0) {
        c.setParameter("Width", field<float>(record, 16));
        c.setParameter("Height", field<float>(record, 20));
    } else if (type == 2) {
        c.setParameter("Height", field<float>(record, 16));
    }
}

/// The diffuse colour's parameter in the renderer of a material; 0xFFFF when it has none.
std::uint16_t diffuseColorId(const video::CMaterial* material) {
    // A material without a renderer is treated like no material at all. Callers compare with
    // 0xFFFF before they use the id, since it indexes the renderer's parameters.
    if (!material || !material->getMaterialRenderer()) return 0xFFFF;
    return material->getMaterialRenderer()->getParameterID(video::E_SHADER_PARAMETER_TYPE(6), 0);
}

}  // namespace

// The shared billboard buffers

void SSharedBillboardBuffers::prepare(video::IVideoDriver* driver, std::uint32_t particles) {
    if (!driver) return;
    // The template is made once and then kept, whatever number of particles later calls ask for.
    if (!BillboardMeshBuffer) {
        boost::intrusive_ptr<video::IBuffer> indexBuffer = driver->createBufferCopy(
            E_BUFFER_TYPE::Index, E_BUFFER_USAGE::SystemOnly, sizeof BillboardIndices, BillboardIndices);
        boost::intrusive_ptr<video::CVertexStreams> vertices = video::CVertexStreams::allocate(BillboardMask);
        boost::intrusive_ptr<video::IBuffer> vertexBuffer =
            driver->createBuffer(E_BUFFER_TYPE::Vertex, E_BUFFER_USAGE::SystemOnly);
        // The stride follows from the attributes in the mask and is known only after the streams
        // are laid out, so the buffer gets its memory after this call: four vertices of one stride
        // each.
        const std::uint32_t stride = vertices->setupStreams(vertexBuffer, BillboardMask);
        vertexBuffer->allocate(4 * stride);
        vertices->setVertexCount(4);
        // Only the texture coordinates are written into the template. They run around the quad, so
        // that the index pattern 0-1-2, 0-2-3 covers it with both triangles.
        if (const video::SVertexStream* uv = vertices->getStream(video::E_VERTEX_ATTRIBUTE::TexCoord0)) {
            const video::SVertexStream::SMapBuffer<void> out(*uv);
            const float corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            for (std::uint32_t i = 0; i < 4; ++i) out.write(i, corners[i]);
        }
        BillboardMeshBuffer = new scene::CMeshBuffer(
            vertices, video::CPrimitiveStream::indexed(video::E_PRIMITIVE_TYPE::Triangles, indexBuffer, 6, 4));
    }
    // Indices made for a larger system serve a smaller one too: after a call for 100 particles, a
    // call for 60 ends here, while one for 200 writes all 200 slots again. The buffer object
    // itself stays the same, so systems that were given it earlier go on using it.
    if (BillboardMaxParticles >= particles) return;
    if (!OutBillboardIndexBuffer)
        OutBillboardIndexBuffer = driver->createBuffer(E_BUFFER_TYPE::Index, E_BUFFER_USAGE::SystemOnly);
    BillboardMaxParticles = particles;
    // Six indices of two bytes for each slot, so 100 particles need 1200 bytes.
    if (std::uint16_t* out = indexStorage(*OutBillboardIndexBuffer, BillboardMaxParticles * 6 * 2)) {
        // Each slot repeats the quad's pattern, moved on by its four vertices: slot 2 gets 8, 9,
        // 10, 8, 10, 11.
        for (std::uint32_t i = 0; i < BillboardMaxParticles; ++i)
            for (std::uint32_t j = 0; j < 6; ++j)
                out[6 * i + j] = static_cast<std::uint16_t>(4 * i + BillboardIndices[j]);
        OutBillboardIndexBuffer->unmap();
    }
}

void SSharedBillboardBuffers::release() {
    // Only this structure's references are dropped; a node that still holds the template keeps it
    // alive. The count must return to 0 with them, or the next prepare would take the old capacity
    // as still present and return without making an index buffer.
    OutBillboardIndexBuffer = nullptr;
    BillboardMeshBuffer = nullptr;
    BillboardMaxParticles = 0;
}

SSharedBillboardBuffers& CParticleSystemSceneNode::sharedBuffers(video::IVideoDriver& driver) {
    return driver.kept<SClassicBillboardBuffers>();
}

SSharedBillboardBuffers& CKelvorNewParticleSystemSceneNode::sharedBuffers(video::IVideoDriver& driver) {
    return driver.kept<SKelvorNewBillboardBuffers>();
}

void installParticleHooks() {
    // The hook captures nothing and finds the driver through the manager, so one installation
    // serves every manager. Releasing buffers that are already released changes nothing.
    scene::CSceneManager::addHooks({.onDestroyed = [](scene::CSceneManager& manager) {
        video::IVideoDriver* driver = manager.getVideoDriver();
        if (!driver) return;
        CParticleSystemSceneNode::deleteSharedBuffer(*driver);
        CKelvorNewParticleSystemSceneNode::deleteSharedBuffer(*driver);
    }});
}

// The shared node

template <class P>
CParticleSystemSceneNodeBase<P>::CParticleSystemSceneNodeBase(const CColladaDatabase& database, const char* uid,
                                                              res::vector<res::String>* forces, CRootSceneNode* root)
    : IParticleSystemSceneNode(-1), m_uid(uid), m_database(database), m_forces(forces), m_root(root) {
    // The uid, the force list and the root are kept as bare pointers, so what they point to must
    // outlive the node. A null root is allowed and just leaves the node unregistered.
    setAutomaticCulling(scene::E_CULLING_TYPE::FrustumBox);
    animateEveryFrame();  // The particles move with the time.
    if (root) root->addParticleSystem(this);
}

template <class P>
CParticleSystemSceneNodeBase<P>::~CParticleSystemSceneNodeBase() {
    // The system goes first, because its context was given the bare pointer of the mesh and of the
    // animation data, which this node's references keep alive.
    m_system.reset();
    m_materials.clear();
    m_mesh = nullptr;
}

template <class P>
void CParticleSystemSceneNodeBase<P>::finishSystem(video::IVideoDriver* driver, bool billboard,
                                                   SSharedBillboardBuffers& (*buffersOf)(video::IVideoDriver&)) {
    // Needs an existing system whose maximum is already set, since the size of the shared buffers
    // is computed from it.
    ps::IParticleContext<P>& c = m_system->getContext();
    m_billboard = billboard;
    m_driver = driver;
    if (billboard) {
        // Room for the most a system can hold: its maximum, raised by how far a KNPS system may vary it; a maximum of
        // 0 is no limit, which is all that one index buffer addresses.
        const void* max = c.getParameter("MaxParticles");
        const void* variation = c.getParameter("MaxParticlesVariation");
        const int most = max ? *static_cast<const int*>(max) : 0;
        const int more = variation ? std::max(*static_cast<const int*>(variation), 0) : 0;
        // A maximum of 100 with a variation of 20 gives room for 120. The variation is subtracted
        // from the limit before the comparison and added back afterwards, so a huge maximum from
        // the file ends exactly at the limit, and the sum cannot overflow.
        const int count = most > 0 ? std::min(most, ps::MaxIndexedParticles - more) + more : ps::MaxIndexedParticles;
        // Without a driver a billboard node gets no mesh here, and render then returns early for
        // want of one.
        if (driver) {
            SSharedBillboardBuffers& shared = buffersOf(*driver);
            shared.prepare(driver, static_cast<std::uint32_t>(std::clamp(count, 0, ps::MaxIndexedParticles)));
            m_mesh = shared.BillboardMeshBuffer;
            c.setParameter("OutIndexBuffer", shared.OutBillboardIndexBuffer);
        }
        m_attributeMask = BillboardMask;
    }
    // For a mesh system this may still be null; setParticleMesh passes the mesh on when it
    // arrives.
    c.setParameter("RenderMesh", m_mesh.get());
    // These point into the system's own parameters: render writes the view matrix through one, and
    // the bounding box is read through the other. They hold only as long as this system does, so a
    // newly created system must pass through here again.
    m_viewMatrix = static_cast<core::matrix4*>(c.getParameter("ViewMatrix"));
    m_box = static_cast<core::aabbox3df*>(c.getParameter("BBox"));
}

template <class P>
boost::intrusive_ptr<video::CMaterial> CParticleSystemSceneNodeBase<P>::getMaterial(std::uint32_t index) const {
    return index < m_materials.size() ? m_materials[index] : nullptr;
}

template <class P>
void CParticleSystemSceneNodeBase<P>::addMaterial(const boost::intrusive_ptr<video::CMaterial>& material) {
    // Null is dropped here, so init and render can use the list's entries without testing them.
    if (material) m_materials.push_back(material);
}

template <class P>
void CParticleSystemSceneNodeBase<P>::setParticleMesh(const boost::intrusive_ptr<scene::CMeshBuffer>& mesh) {
    // Works before or after the system exists: without one the mesh is only stored, and
    // finishSystem hands it over later. The context receives a bare pointer, so m_mesh is what
    // keeps the mesh alive.
    m_mesh = mesh;
    if (m_system) m_system->getContext().setParameter("RenderMesh", m_mesh.get());
}

template <class P>
void CParticleSystemSceneNodeBase<P>::init() {
    // There is no system when the node had no record or initParticleSystem has not run, and then
    // nothing is bound.
    if (!m_system) return;
    ps::IParticleContext<P>& c = m_system->getContext();
    const SCollada& root = m_database.getRoot();
    // The keys come from the clip's block: the image's own data, or what was read of the tail, which the node keeps.
    const SAnimationClip* clip = nullptr;
    if (const SLibraryAnimationClips* clips = m_database.getAnimationClipLibrary(); clips && !clips->empty())
        clip = clips->data();
    const SAnimationClip& played = clip ? *clip : root.wholeClip;
    // The block is looked up at the first frame of the clip, never below 0. A clip from 10 to 50
    // gives 10, and a start of -5 gives 0. The inner max keeps the upper bound from falling below
    // the lower one, which std::clamp requires.
    const SAnimationBlockSearchKey key{m_database, clip, std::clamp(played.start, 0, std::max(played.end, 0))};
    CAnimationStreamingManager* streaming = m_database.getAnimationStreamingManager();
    m_animationBlock = streaming ? streaming->getAnimationBlock(key) : nullptr;
    const SAnimationData* data = m_animationBlock ? m_animationBlock->getData() : nullptr;
    // Set in either case: null tells the context that there are no keys.
    c.setParameter("AnimationDatabase", static_cast<const void*>(data));
    if (data) {
        // The colour and texture tracks are the file's own only without a streamed tail; the over-life curves are
        // bound either way, from the keys of the clip's block.
        const bool streamed = root.streamPath.get() != nullptr;
        for (const boost::intrusive_ptr<video::CMaterial>& material : m_materials) {
            if (streamed) break;
            const char* target = material->getName();
            const std::uint16_t id = diffuseColorId(material.get());
            // Three lookups in turn, and the first hit wins: the renderer's own name for the
            // diffuse parameter, then the legacy channel, then a fixed name. If none hits, null is
            // set as the track.
            SAnimation* color = nullptr;
            if (id != 0xFFFF) {
                if (const video::SShaderParameterDef* def = material->getMaterialRenderer()->getParameterDef(id))
                    color = m_database.getAnimation(target, static_cast<int>(SChannel::Type::MaterialParameter),
                                                    def->Name.c_str());
            }
            // The fallback colour channel is code 25 (of the unnamed 21 to 25 family), sub-index 255.
            constexpr auto LegacyDiffuseColorType = SChannel::Type(25);
            if (!color) color = m_database.getAnimation(target, LegacyDiffuseColorType, 255);
            if (!color)
                color = m_database.getAnimation(target, static_cast<int>(SChannel::Type::MaterialParameter),
                                                "__kelvor_Diffuse_color");
            c.setParameter("DiffuseColorTrack", color);
            c.setParameter("TextureTransformTrack",
                           m_database.getAnimation(target, SChannel::Type::AnyTextureTransform, 0));
        }
        bindCurves(data);
    } else {
        // Without keys no track may be read.
        m_animationBlock = nullptr;
    }
    // The first material is the one the node is sorted and drawn with, so its diffuse id is the
    // one render needs.
    if (!m_materials.empty()) {
        m_diffuseColorId = diffuseColorId(m_materials.front().get());
        c.setParameter("RenderMaterial", m_materials.front());
    }
    // Runs last, when tracks, curves and material are all in the context.
    m_system->init();
}

template <class P>
void CParticleSystemSceneNodeBase<P>::attach(CRootSceneNode* root) {
    if (!root || !m_forces) return;
    for (const res::String& url : *m_forces) {
        // The URL names a parent node, and the forces are looked for among its direct children
        // only. A URL that finds no node is skipped.
        scene::ISceneNode* node = root->getSceneNodeFromUID(url.urlId());
        if (!node) continue;
        for (const boost::intrusive_ptr<scene::ISceneNode>& child : node->getChildren()) {
            // The gravity, wind and deflector nodes all inherit this type value from
            // CForceSceneNode, which makes the cast valid; the virtual bind then picks the right
            // kind of force.
            if (child->getType() == particle_system::CForceSceneNode::Type)
                static_cast<particle_system::CForceSceneNode*>(child.get())->bind(this);
        }
    }
}

template <class P>
void* CParticleSystemSceneNodeBase<P>::getParticleSystemParameter(const char* name) {
    // The result is an untyped pointer into the context, so the caller must know the parameter's
    // type and must not keep the pointer beyond the system's life.
    return m_system && name ? m_system->getContext().getParameter(name) : nullptr;
}

template <class P>
bool CParticleSystemSceneNodeBase<P>::isScaledOverLife(const char* scale) const {
    if (!scale) return false;
    // The order must match m_overLife, which the KNPS constructor fills. A classic node never sets
    // those flags, so it answers false for every name.
    const std::string_view names[4] = {"SizeScale", "SpeedScale", "SpinScale", "MotionRandomScale"};
    for (int i = 0; i < 4; ++i)
        if (names[i] == scale) return m_overLife[i] != 0;
    return false;
}

template <class P>
std::uint32_t CParticleSystemSceneNodeBase<P>::getParticleCount() const {
    return m_system ? static_cast<std::uint32_t>(m_system->getContext().getParticles().size()) : 0;
}

template <class P>
void CParticleSystemSceneNodeBase<P>::onAnimate(std::uint32_t timeMs) {
    ISceneNode::onAnimate(timeMs);
    if (!m_system) return;
    // Matrices are refreshed before the update, so that this tick's particles are computed with
    // current ones.
    prepareUpdate();
    m_lastTime = timeMs;
    // The system receives the absolute time in seconds, not the step since the last tick: 2500 ms
    // becomes 2.5.
    m_system->update(static_cast<float>(timeMs) / 1000.0f);
}

template <class P>
bool CParticleSystemSceneNodeBase<P>::onRegisterSceneNode() {
    // A node without living particles or without a material is not queued at all, but the result
    // is true all the same.
    if (getParticleCount() > 0 && !m_materials.empty() && getSceneManager()) {
        getSceneManager()->registerNodeForRendering(this, m_materials.front(), 0,
                                                    scene::E_SCENE_NODE_RENDER_PASS::Transparent, nullptr, 0x7FFFFFFF);
    }
    return true;
}

template <class P>
void CParticleSystemSceneNodeBase<P>::render(scene::RenderData) {
    video::IVideoDriver* driver = getSceneManager() ? getSceneManager()->getCurrentDriver() : nullptr;
    if (!driver || !m_system || !m_mesh || m_materials.empty()) return;
    ps::IParticleContext<P>& c = m_system->getContext();
    const scene::ICameraSceneNode* camera = getSceneManager()->getActiveCamera();
    // Written at draw time, so the vertices face the camera that is active now. Without a camera
    // the identity stands in.
    if (m_viewMatrix) *m_viewMatrix = camera ? camera->getViewMatrix() : core::matrix4();
    // The vertices come in world space already, so the node's own transformation must not be
    // applied again.
    driver->setTransform(video::E_TRANSFORMATION_STATE::World, core::matrix4());
    video::CVertexStreams* streams = c.getRenderVertexStreams();
    if (!streams) return;
    // One copy of the mesh for each living particle: 10 billboards of 4 vertices need room for 40.
    const std::uint32_t vertices = getParticleCount() * m_mesh->getPrimitiveStream().getVertexCount();
    // Lends the streams memory for this draw only. If the driver has none, the node is not drawn
    // this time and there is nothing to give back.
    if (driver->getProcessBuffer(video::E_PROCESS_BUFFER_TYPE::Heap, 0, vertices, m_attributeMask, *streams, nullptr,
                                 true) != video::E_DRIVER_ALLOCATION_RESULT::Allocated)
        return;
    streams->updateStates(true);
    // Asked for only once the streams have memory. A null result skips the draw, but the release
    // below must still run.
    if (const ps::SRenderData* data = c.getRenderData(0)) {
        const boost::intrusive_ptr<video::CMaterial>& material = m_materials.front();
        // With a colour track, white is put into the material's diffuse parameter, so the
        // material's own colour does not add to that of the track. The white stays on the material
        // after the draw.
        if (c.hasColorAnimationTrack() && m_diffuseColorId != 0xFFFF)
            material->setParameterCvt(m_diffuseColorId, 0, video::SColor(255, 255, 255, 255));
        driver->setMaterial(material, material->getTechnique(), nullptr);
        driver->draw(*data->streams, data->primitives);
    }
    driver->releaseProcessBuffer(video::E_PROCESS_BUFFER_TYPE::Heap, streams, 0, m_attributeMask, nullptr);
}

template <class P>
const core::aabbox3df& CParticleSystemSceneNodeBase<P>::getTransformedBoundingBox() const {
    // Before a system exists, a cube of side 2 about the origin stands in for the box.
    static const core::aabbox3df none({-1, -1, -1}, {1, 1, 1});
    return m_box ? *m_box : none;
}

template <class P>
const core::aabbox3df& CParticleSystemSceneNodeBase<P>::getBoundingBox() const {
    // Only the node's position is taken off the world box; rotation and scale are not undone. With
    // the node at x = 10, a box from 9 to 12 becomes -1 to 2. The reference returned is to a
    // member that the next call overwrites.
    const core::vector3df at = getAbsoluteTransformation().getTranslation();
    const core::aabbox3df& world = getTransformedBoundingBox();
    m_localBox = core::aabbox3df(world.minEdge - at, world.maxEdge - at);
    return m_localBox;
}

// The template's methods are defined in this source file, so each particle type in use needs its
// instantiation here, or other sources would not link.
template class CParticleSystemSceneNodeBase<ps::SParticle>;
template class CParticleSystemSceneNodeBase<ps::KNPSParticle>;

// The classic node

CParticleSystemSceneNode::CParticleSystemSceneNode(const CColladaDatabase& database, SEmitter* record,
                                                   res::vector<res::String>* forces, CRootSceneNode* root)
    : CParticleSystemSceneNodeBase(database, record ? record->id.c_str() : "", forces, root), m_record(record) {}

// Without a record no system is made, and the other methods then do nothing. The numbers are byte
// offsets into the record, and finishSystem must come after the maximum has been set.
void CParticleSystemSceneNode::initParticleSystem(video::IVideoDriver* driver, bool billboard) {
    if (!m_record) return;
    m_system.reset(ps::PSManager::createPCloudSystem(billboard));
    ps::IParticleContext<ps::SParticle>& c = m_system->getContext();
    const void* r = m_record;
    setDomain(c, r);
    c.setParameter("MaxParticles", field<std::int32_t>(r, 24));
    c.setParameter("BirthRate", field<float>(r, 32));
    c.setParameter("Life", field<float>(r, 40));
    c.setParameter("LifeVariation", field<float>(r, 44));
    c.setParameter("TargetSize", field<float>(r, 48));
    c.setParameter("SizeVariation", field<float>(r, 52));
    c.setParameter("SizeGrowthTime", field<float>(r, 56));
    c.setParameter("SizeFadeTime", field<float>(r, 60));
    c.setParameter("Speed", field<float>(r, 64));
    c.setParameter("SpeedVariation", field<float>(r, 68));
    // The kind decides what the following bytes mean: the variation lies at 88 for kind 1 but at
    // 80 for kind 2. Kind 0 sets a zero direction, and an unknown kind leaves the context's values
    // untouched.
    switch (field<std::int32_t>(r, 72)) {
    case 0: c.setParameter("Direction", core::vector3df(0, 0, 0)); break;
    case 1:
        // Only the first float of the direction lies before the shape's kind and record (offsets 80 and 84), which
        // are no floats: as such their values would be 0 or a few denormal bits, so they are taken as 0.
        c.setParameter("Direction", core::vector3df(field<float>(r, 76), 0, 0));
        c.setParameter("DirectionVariation", field<float>(r, 88));
        break;
    case 2: c.setParameter("DirectionVariation", field<float>(r, 80)); break;
    default: break;
    }
    c.setParameter("AnimKeyMappingType", field<std::int32_t>(r, 100));
    c.setParameter("AnimOffset", field<float>(r, 92));
    c.setParameter("AnimOffsetVariation", field<float>(r, 96));
    c.setParameter("AnimLength", field<float>(r, 104));
    c.setParameter("AnimLengthVariation", field<float>(r, 108));
    c.setParameter("AnimScaleMultiplier", field<float>(r, 112));
    c.setParameter("AnimScaleMultiplierVariation", field<float>(r, 116));
    c.setParameter("SpinTime", field<float>(r, 120));
    c.setParameter("SpinVariation", field<float>(r, 124));
    c.setParameter("SpinPhase", field<float>(r, 128));
    c.setParameter("SpinPhaseVariation", field<float>(r, 132));
    const auto axisType = field<std::int32_t>(r, 136);
    c.setParameter("SpinAxisType", axisType);
    // The record ends at 144: of the axis only x lies inside it, and the rest would be read from whatever follows.
    c.setParameter("SpinAxis", core::vector3df(axisType == 1 ? field<float>(r, 140) : 0.0f, 0, 0));
    c.setParameter("SpinAxisVariation", 0.0f);
    finishSystem(driver, billboard, &sharedBuffers);
}

void CParticleSystemSceneNode::setParticleMesh(const boost::intrusive_ptr<scene::CMeshBuffer>& mesh) {
    CParticleSystemSceneNodeBase::setParticleMesh(mesh);
    // Billboards keep the shared indices. A mesh system gets a buffer of its own, because the
    // pattern depends on the index and vertex counts of its mesh.
    if (m_billboard || !m_system || !mesh || !m_driver) return;
    ps::IParticleContext<ps::SParticle>& c = m_system->getContext();
    const video::CPrimitiveStream& primitives = mesh->getPrimitiveStream();
    const void* max = c.getParameter("MaxParticles");
    const std::uint32_t n = primitives.elementCount;
    const std::uint32_t v = primitives.getVertexCount();
    // The copies are drawn with 16-bit indices: a slot beyond what they address could never be drawn right, and the
    // file's count alone would size the buffer (a billion slots, gigabytes of indices).
    const std::uint32_t addressable = v != 0 ? ps::MaxParticleVertices / v : 0;
    const auto count =
        std::min(static_cast<std::uint32_t>(std::max(max ? *static_cast<const int*>(max) : 0, 0)), addressable);
    boost::intrusive_ptr<video::IBuffer> indices =
        m_driver->createBuffer(E_BUFFER_TYPE::Index, E_BUFFER_USAGE::SystemOnly);
    // The product comes from the file's numbers: in 32 bits it could wrap to a buffer shorter than the writes.
    if (count * std::uint64_t{n} != 0 && count * std::uint64_t{n} * 2 <= UINT32_MAX) {
        const video::CPrimitiveStream::SMapBuffer<const std::uint16_t> in(primitives);
        std::uint16_t* out = in.get() ? indexStorage(*indices, count * n * 2) : nullptr;
        if (out) {
            // Copy i starts at index i * n and refers to vertices from i * v on. For a mesh of 8
            // vertices and 36 indices, copy 2 fills the places from 72 on and adds 16 to every
            // index.
            for (std::uint32_t i = 0; i < count; ++i)
                for (std::uint32_t j = 0; j < n; ++j) out[i * n + j] = static_cast<std::uint16_t>(i * v + in[j]);
            indices->unmap();
        }
    }
    c.setParameter("OutIndexBuffer", indices);
    m_attributeMask = MeshMask;
}

void CParticleSystemSceneNode::prepareUpdate() {
    // A classic emitter is placed by its parent's transformation, passed anew before each update,
    // and gets null when it has no parent.
    m_system->setWorldMatrix(getParent() ? &getParent()->getAbsoluteTransformation() : nullptr);
}

// The KNPS node

CKelvorNewParticleSystemSceneNode::CKelvorNewParticleSystemSceneNode(const CColladaDatabase& database,
                                                                     SKNPSEmitter* record,
                                                                     res::vector<res::String>* forces,
                                                                     CRootSceneNode* root)
    : CParticleSystemSceneNodeBase(database, record ? record->id.c_str() : "", forces, root), m_record(record) {
    if (!record) return;
    // The same offsets as the flags in initParticleSystem's scale calls, in the order of
    // m_overLife. They are read here so that isScaledOverLife can answer before a system exists.
    const std::size_t flags[4] = {60, 76, 128, 192};
    for (int i = 0; i < 4; ++i) m_overLife[i] = field<std::uint8_t>(record, flags[i]) != 0;
}

void CKelvorNewParticleSystemSceneNode::initParticleSystem(video::IVideoDriver* driver, bool billboard) {
    if (!m_record) return;
    m_system.reset(ps::PSManager::createKNPSSystem(billboard));
    ps::IParticleContext<ps::KNPSParticle>& c = m_system->getContext();
    const void* r = m_record;
    // The constant is set only when the flag is 0. Otherwise the parameter is left for the curve
    // that bindCurves later stores under the same name: for the size, the flag is at 60 and the
    // constant at 56.
    const auto scale = [&](const char* flagName, std::size_t flag, const char* name, std::size_t value) {
        const auto overLife = field<std::uint8_t>(r, flag);
        c.setParameter(flagName, overLife);
        if (overLife == 0) c.setParameter(name, field<float>(r, value));
    };
    setDomain(c, r);
    c.setParameter("BirthRate", field<float>(r, 16));
    c.setParameter("BirthRateVariation", field<float>(r, 20));
    c.setParameter("MaxParticles", field<std::int32_t>(r, 24));
    c.setParameter("MaxParticlesVariation", field<std::int32_t>(r, 28));
    c.setParameter("Life", field<float>(r, 32));
    c.setParameter("LifeVariation", field<float>(r, 36));
    c.setParameter("TargetSize", field<float>(r, 48));
    c.setParameter("SizeVariation", field<float>(r, 52));
    scale("SizeScaleOverLife", 60, "SizeScale", 56);
    c.setParameter("Speed", field<float>(r, 64));
    c.setParameter("SpeedVariation", field<float>(r, 68));
    scale("SpeedScaleOverLife", 76, "SpeedScale", 72);
    c.setParameter("Direction", vectorAt(r, 80));
    c.setParameter("DirectionVariation", vectorAt(r, 92));
    c.setParameter("StartAngleType", field<std::uint8_t>(r, 104));
    c.setParameter("SpinPhase", field<float>(r, 108));
    c.setParameter("SpinPhaseVariation", field<float>(r, 112));
    c.setParameter("SpinKeepAlignedToMotion", field<std::uint8_t>(r, 105));
    c.setParameter("SpinTime", field<float>(r, 116));
    c.setParameter("SpinVariation", field<float>(r, 120));
    scale("SpinScaleOverLife", 128, "SpinScale", 124);
    c.setParameter("SpinPivotPoint", vectorAt(r, 164));
    c.setParameter("SpinAxisType", std::int32_t{field<std::uint8_t>(r, 132)});
    c.setParameter("SpinAxis", vectorAt(r, 136));
    c.setParameter("SpinAxisVariation", vectorAt(r, 148));
    c.setParameter("MotionRandom", field<float>(r, 180));
    c.setParameter("MotionRandomVariation", field<float>(r, 184));
    scale("MotionRandomScaleOverLife", 192, "MotionRandomScale", 188);
    // One byte serves both directions, so the texture is divided evenly: 4 gives 4 by 4.
    const std::int32_t cells = field<std::uint8_t>(r, 196);
    c.setParameter("TextureSubDiviseH", cells);
    c.setParameter("TextureSubDiviseV", cells);
    c.setParameter("TextureSubDiviseRandomPick", std::int32_t{field<std::uint8_t>(r, 198)});
    finishSystem(driver, billboard, &sharedBuffers);
    m_viewRotMatrix = static_cast<core::matrix4*>(c.getParameter("ViewRotMatrix"));
    // The node's own transformation, where the classic node uses its parent's. It is given once
    // here, not before every update.
    m_system->setWorldMatrix(&getAbsoluteTransformation());
}

void CKelvorNewParticleSystemSceneNode::bindCurves(const SAnimationData*) {
    if (!m_record) return;
    ps::IParticleContext<ps::KNPSParticle>& c = m_system->getContext();
    // Curves are found by name, as the emitter's id plus a suffix: an emitter "smoke" has its size
    // curve under "smoke_particle_size_scale". One that is missing leaves its parameter as it was.
    const std::string id = m_record->id.c_str();
    const std::pair<const char*, const char*> curves[] = {{"_particle_size_scale", "SizeScale"},
                                                          {"_particle_speed_scale", "SpeedScale"},
                                                          {"_spin_scale", "SpinScale"},
                                                          {"_motion_random_scale", "MotionRandomScale"}};
    for (const auto& [suffix, name] : curves) {
        if (const SAnimation* curve = m_database.getAnimation((id + suffix).c_str()))
            ps::setTrackParameter(c, name, curve);
    }
}

void CKelvorNewParticleSystemSceneNode::prepareUpdate() {
    const scene::CSceneManager* scenes = getSceneManager();
    const scene::ICameraSceneNode* camera = scenes ? scenes->getActiveCamera() : nullptr;
    // This matrix is needed by the update itself, so it is written before each one, whereas the
    // view matrix is written only in render.
    if (m_viewRotMatrix) *m_viewRotMatrix = camera ? camera->getViewMatrix() : core::matrix4();
}

}  // namespace kelvor::collada
