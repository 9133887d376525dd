/*
 * Stores an animation as a list of whole meshes, with a type tag and one bounding box kept beside
 * them. After filling it with addFrame, call recalculateBoundingBox, since reading the box does
 * not derive it.
 */
#pragma once

#include "kelvor/scene/mesh/IAnimatedMesh.h"

#include <vector>

namespace kelvor::scene {

/// An animated mesh that is a list of meshes. A new one has no references; hand it straight to an intrusive_ptr.
class SAnimatedMesh : public IAnimatedMesh {
public:
    explicit SAnimatedMesh(const boost::intrusive_ptr<IMesh>& firstFrame = nullptr,
                           E_ANIMATED_MESH_TYPE type = E_ANIMATED_MESH_TYPE::Unknown);

    /// Ignores null. The box stays as it is.
    void addFrame(const boost::intrusive_ptr<IMesh>& mesh);
    // Replaces the box, even one given to setBoundingBox, with the union of the frames' own boxes
    // as they are now.
    void recalculateBoundingBox();

    std::uint32_t getFrameCount() const override { return static_cast<std::uint32_t>(m_frames.size()); }
    // The detail level and the loop range have no effect on which frame is returned.
    boost::intrusive_ptr<IMesh> getMesh(std::int32_t frame, std::int32_t detailLevel = FullDetail,
                                        std::int32_t loopStart = -1, std::int32_t loopEnd = -1) const override;
    E_ANIMATED_MESH_TYPE getMeshType() const override { return m_type; }

    boost::intrusive_ptr<IMesh> clone() const override;
    std::uint32_t getMeshBufferCount() const override;
    boost::intrusive_ptr<CMeshBuffer> getMeshBuffer(std::uint32_t index) const override;
    boost::intrusive_ptr<video::CMaterial> getMaterial(std::uint32_t index) const override;
    boost::intrusive_ptr<video::CMaterialVertexAttributeMap> getMaterialVertexAttributeMap(
        std::uint32_t index) const override;
    void setMaterial(std::uint32_t index, const boost::intrusive_ptr<video::CMaterial>& material,
                     const boost::intrusive_ptr<video::CMaterialVertexAttributeMap>& attributeMap) override;
    const core::aabbox3df& getBoundingBox() const override { return m_box; }
    void setBoundingBox(const core::aabbox3df& box) override { m_box = box; }

private:
    core::aabbox3df m_box;
    // Never holds null, because addFrame drops it and clone copies from another such list; the
    // methods call frames without checking.
    std::vector<boost::intrusive_ptr<IMesh>> m_frames;
    E_ANIMATED_MESH_TYPE m_type;
};

}  // namespace kelvor::scene
