#pragma once

#include "kelvor/collada/mesh/ISkinnedMesh.h"
#include "kelvor/core/math/CMatrix4.h"
#include "kelvor/core/math/dual_quaternion.h"

#include <memory>
#include <vector>

namespace kelvor::scene {
class ISceneNode;
}
namespace kelvor::video {
class ITexture;
}

namespace kelvor::collada {

class CRootSceneNode;
struct SSkin;

namespace detail {
class IColladaSkinTechnique;
}

/// What the techniques of one skinned mesh share: joint matrices, recomputed at most once a frame.
struct SSkinCache {
    enum Flag : std::uint32_t {
        SkinningMatrices = 0x1,
        DualQuaternions = 0x2,
        BoneTexture = 0x4,
        BoundingBox = 0x8,
        JointPointers = 0x10000,
        EveryFrame = 0xFFFF,
    };

    std::uint32_t flags = 0xFFFFFFFF;
    std::vector<core::matrix4> matrices;
    /// The absolute transformation of each joint node; null for a joint that was not found.
    std::vector<const core::matrix4*> joints;
    std::vector<core::dual_quaternion> dualQuaternions;
    boost::intrusive_ptr<video::ITexture> boneTexture;
};

/// One buffer of the source mesh, as the skin draws it.
struct SSkinBuffer {
    static constexpr std::uint8_t None = 0xFF;

    boost::intrusive_ptr<scene::CMeshBuffer> proxy;  ///< What is drawn: the source's streams with the skin's own.
    boost::intrusive_ptr<video::CMaterial> material;
    boost::intrusive_ptr<video::CMaterialVertexAttributeMap> attributeMap;
    detail::IColladaSkinTechnique* technique = nullptr;
    std::uint8_t selectedTechnique = None;
    std::uint8_t initializedTechnique = None;
};

/// A mesh deformed by the joints of a skin record, over a source mesh (a geometry, or a morph). Joint matrices are
/// world-space, so the skinned vertices are drawn with an identity world transformation.
class CSkinnedMesh : public ISkinnedMesh {
public:
    CSkinnedMesh(const CColladaDatabase& database, video::IVideoDriver* driver, SController* controller,
                 CRootSceneNode* root);
    ~CSkinnedMesh() override;

    E_MESH_TYPE getType() const override { return E_MESH_TYPE::Skinned; }
    /// Skins are not cloned.
    boost::intrusive_ptr<scene::IMesh> clone() const override { return nullptr; }
    std::uint32_t getMeshBufferCount() const override { return static_cast<std::uint32_t>(m_buffers.size()); }
    boost::intrusive_ptr<scene::CMeshBuffer> getMeshBuffer(std::uint32_t index) const override;
    boost::intrusive_ptr<video::CMaterial> getMaterial(std::uint32_t index) const override;
    boost::intrusive_ptr<video::CMaterialVertexAttributeMap> getMaterialVertexAttributeMap(
        std::uint32_t index) const override;
    void setMaterial(std::uint32_t index, const boost::intrusive_ptr<video::CMaterial>& material,
                     const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& attributeMap) override;
    const core::aabbox3df& getBoundingBox() const override;
    void setBoundingBox(const core::aabbox3df&) override {}

    /// Finds the joints below the node.
    void attach(scene::ISceneNode* root);
    void onAnimate(std::uint32_t timeMs) override;
    void init(video::IVideoDriver* driver, bool transientOutput) override;
    /// As the last `init` was told.
    bool isTransientOutput() const { return m_transientOutput; }
    std::uint32_t onPrepareBufferForRendering(E_PREPARE_BUFFER_STEP step, video::IVideoDriver* driver,
                                              std::uint32_t index) override;
    void releaseProcessBuffer(video::IVideoDriver* driver, std::uint32_t index) override;

    void updateTechnique(std::uint32_t index) override;
    void skin(std::uint32_t index) override;
    bool needOutputBuffer() const override;
    void setIsSkinningEnabled(bool enabled) override;
    /// Also places the bind pose by the skin's bind shape matrix.
    core::matrix4 getTransform(const core::matrix4& world) const override;
    const boost::intrusive_ptr<IMesh>& getSourceMesh() const { return m_source; }

private:
    void chooseTechnique(SSkinBuffer& buffer);
    void initTechnique(std::uint32_t index, video::IVideoDriver* driver);
    scene::CMeshBuffer* sourceBuffer(std::uint32_t index) const;

    SSkin* m_skin;
    bool m_transientOutput = false;
    bool m_sourceProcessing = false;
    mutable core::aabbox3df m_box{{-1, -1, -1}, {1, 1, 1}};
    mutable SSkinCache m_cache;
    std::vector<std::unique_ptr<detail::IColladaSkinTechnique>> m_techniques;
    std::vector<SSkinBuffer> m_buffers;
    boost::intrusive_ptr<IMesh> m_source;
    scene::ISceneNode* m_attached = nullptr;
};

}  // namespace kelvor::collada
