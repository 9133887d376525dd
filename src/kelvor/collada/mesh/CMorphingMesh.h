#pragma once

#include "kelvor/collada/mesh/IMesh.h"
#include "kelvor/scene/mesh/TMeshBufferList.h"

#include <vector>

namespace kelvor::collada {

class CRootSceneNode;
struct SMorph;

/// A base mesh blended with the geometries of a morph record by their weights, into a process buffer of the driver.
/// It stays listed with the root of its scene, by its id, for as long as both live.
class CMorphingMesh : public scene::TMeshBufferList<IMesh> {
public:
    CMorphingMesh(const CColladaDatabase& database, video::IVideoDriver* driver, SController* controller,
                  CRootSceneNode* root);
    ~CMorphingMesh() override;

    E_MESH_TYPE getType() const override { return E_MESH_TYPE::Morphing; }
    /// Morphs are not cloned.
    boost::intrusive_ptr<scene::IMesh> clone() const override { return nullptr; }
    /// Also gives the base mesh the material.
    void setMaterial(std::uint32_t index, const boost::intrusive_ptr<video::CMaterial>& material,
                     const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& attributeMap) override;
    const core::aabbox3df& getBoundingBox() const override;
    void setBoundingBox(const core::aabbox3df&) override {}

    void init(video::IVideoDriver* driver, bool transientOutput) override;
    std::uint32_t onPrepareBufferForRendering(E_PREPARE_BUFFER_STEP step, video::IVideoDriver* driver,
                                              std::uint32_t index) override;
    void releaseProcessBuffer(video::IVideoDriver* driver, std::uint32_t index) override;
    /// Blends buffer `index` into its output.
    void morph(std::uint32_t index);

    /// Of morph target `index` (from 0), as animations set it. Out of range reads 0 and writes nothing.
    float getWeight(std::uint32_t index) const;
    void setWeight(std::uint32_t index, float weight);
    /// Where the weight of morph target `index` is kept, for an animation to write into; null out of range.
    float* getWeightAddress(std::uint32_t index);
    /// Its root is going: it no longer lists this mesh.
    void forgetRoot() { m_root = nullptr; }

private:
    struct STarget {
        boost::intrusive_ptr<IMesh> mesh;
        float weight;
    };

    static std::uint32_t outputMask();

    std::vector<STarget> m_targets;  ///< The base first.
    SMorph* m_record;
    CRootSceneNode* m_root;
    std::uint32_t m_firstMorphMask = 0xFFFFFFFF;
};

}  // namespace kelvor::collada
