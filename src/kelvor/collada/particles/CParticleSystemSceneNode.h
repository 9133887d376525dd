#pragma once

#include "kelvor/collada/CColladaDatabase.h"
#include "kelvor/collada/node/IParticleSystemSceneNode.h"
#include "kelvor/collada/records/ParticleRecords.h"
#include "kelvor/ps/IParticleContext.h"
#include "kelvor/video/mesh/CMeshBuffer.h"

#include <memory>
#include <vector>

// The emitters of a scene file as scene nodes. A node owns its particle system, fills its parameters from the record,
// binds its tracks, lets the forces of the scene join it, advances it on every tick and draws it in the transparent
// pass with one indexed draw.

namespace kelvor::collada {

class CAnimationBlock;

/// The billboard template and the index buffer that all billboard systems of one generation share. They grow for the
/// largest system and live until `release`, which the scene manager's destruction calls.
struct SSharedBillboardBuffers {
    boost::intrusive_ptr<scene::CMeshBuffer> BillboardMeshBuffer;  ///< The template quad.
    boost::intrusive_ptr<video::IBuffer> OutBillboardIndexBuffer;  ///< Its indices, once for each slot.
    std::uint32_t BillboardMaxParticles = 0;                       ///< The slots the indices hold.

    /// Makes the template when it is missing, and the indices for at least `particles` quads.
    void prepare(video::IVideoDriver* driver, std::uint32_t particles);
    void release();
};

/// Each generation's buffers, kept by the driver that made them (video::IVideoDriver::kept), so that the nodes of two
/// drivers draw each with their own.
struct SClassicBillboardBuffers : SSharedBillboardBuffers {};
struct SKelvorNewBillboardBuffers : SSharedBillboardBuffers {};

/// What the two generations of nodes share.
template <class P>
class CParticleSystemSceneNodeBase : public IParticleSystemSceneNode {
public:
    ~CParticleSystemSceneNodeBase() override;

    const char* getUID() const override { return m_uid; }
    void onAnimate(std::uint32_t timeMs) override;
    bool onRegisterSceneNode() override;
    void render(scene::RenderData) override;
    const core::aabbox3df& getBoundingBox() const override;
    const core::aabbox3df& getTransformedBoundingBox() const override;
    std::uint32_t getMaterialCount() const override { return static_cast<std::uint32_t>(m_materials.size()); }
    boost::intrusive_ptr<video::CMaterial> getMaterial(std::uint32_t index) const override;

    void addMaterial(const boost::intrusive_ptr<video::CMaterial>& material) override;
    void init() override;
    void attach(CRootSceneNode* root) override;
    void* getParticleSystemParameter(const char* name) override;
    bool isScaledOverLife(const char* scale) const override;
    std::uint32_t getParticleCount() const override;
    void setParticleMesh(const boost::intrusive_ptr<scene::CMeshBuffer>& mesh) override;

    ps::IParticleSystem<P>* getParticleSystem() const { return m_system.get(); }
    const boost::intrusive_ptr<scene::CMeshBuffer>& getParticleMesh() const { return m_mesh; }
    std::uint32_t getVertexAttributeMask() const { return m_attributeMask; }
    const boost::intrusive_ptr<CAnimationBlock>& getAnimationBlock() const { return m_animationBlock; }

protected:
    CParticleSystemSceneNodeBase(const CColladaDatabase& database, const char* uid, res::vector<res::String>* forces,
                                 CRootSceneNode* root);

    /// Steps 1 and 3 to 5 of making the system; the caller sets the parameters between `create` and `finish`.
    void finishSystem(video::IVideoDriver* driver, bool billboard,
                      SSharedBillboardBuffers& (*buffersOf)(video::IVideoDriver&));
    /// The over-life curves and the view matrices that one generation has of its own.
    virtual void bindCurves(const SAnimationData*) {}
    virtual void prepareUpdate() = 0;

    const char* m_uid;
    CColladaDatabase m_database;
    std::uint8_t m_overLife[4] = {0, 0, 0, 0};  ///< Size, speed, spin and motion-random scales.
    boost::intrusive_ptr<scene::CMeshBuffer> m_mesh;
    std::uint32_t m_lastTime = 0;
    core::matrix4* m_viewMatrix = nullptr;
    core::aabbox3df* m_box = nullptr;
    /// The world box about the node's position, as getBoundingBox last gave it.
    mutable core::aabbox3df m_localBox;
    res::vector<res::String>* m_forces;
    CRootSceneNode* m_root;
    std::vector<boost::intrusive_ptr<video::CMaterial>> m_materials;
    std::uint16_t m_diffuseColorId = 0xFFFF;
    std::unique_ptr<ps::IParticleSystem<P>> m_system;
    bool m_billboard = false;
    video::IVideoDriver* m_driver = nullptr;
    std::uint32_t m_attributeMask = 0;
    /// Keeps animation data that was read from the file's tail for as long as the tracks use it.
    boost::intrusive_ptr<CAnimationBlock> m_animationBlock;
};

/// A classic emitter.
class CParticleSystemSceneNode final : public CParticleSystemSceneNodeBase<ps::SParticle> {
public:
    static constexpr auto Type = scene::makeNodeType("daep");
    /// The driver's billboard buffers of this generation.
    static SSharedBillboardBuffers& sharedBuffers(video::IVideoDriver& driver);

    CParticleSystemSceneNode(const CColladaDatabase& database, SEmitter* record, res::vector<res::String>* forces,
                             CRootSceneNode* root);

    scene::E_SCENE_NODE_TYPE getType() const override { return Type; }
    void initParticleSystem(video::IVideoDriver* driver, bool billboard) override;
    void setParticleMesh(const boost::intrusive_ptr<scene::CMeshBuffer>& mesh) override;
    static void deleteSharedBuffer(video::IVideoDriver& driver) { sharedBuffers(driver).release(); }
    SEmitter* getRecord() const { return m_record; }

private:
    void prepareUpdate() override;

    SEmitter* m_record;
};

/// A KNPS emitter.
class CKelvorNewParticleSystemSceneNode final : public CParticleSystemSceneNodeBase<ps::KNPSParticle> {
public:
    static constexpr auto Type = scene::makeNodeType("daeg");
    /// The driver's billboard buffers of this generation.
    static SSharedBillboardBuffers& sharedBuffers(video::IVideoDriver& driver);

    CKelvorNewParticleSystemSceneNode(const CColladaDatabase& database, SKNPSEmitter* record,
                                      res::vector<res::String>* forces, CRootSceneNode* root);

    scene::E_SCENE_NODE_TYPE getType() const override { return Type; }
    void initParticleSystem(video::IVideoDriver* driver, bool billboard) override;
    static void deleteSharedBuffer(video::IVideoDriver& driver) { sharedBuffers(driver).release(); }
    SKNPSEmitter* getRecord() const { return m_record; }

private:
    void bindCurves(const SAnimationData* data) override;
    void prepareUpdate() override;

    SKNPSEmitter* m_record;
    core::matrix4* m_viewRotMatrix = nullptr;
};

/// Lets every scene manager free its driver's billboard buffers of both generations when it goes, so that the next one
/// builds them anew. The device installs it.
void installParticleHooks();

}  // namespace kelvor::collada
