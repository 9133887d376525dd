#pragma once

#include "kelvor/collada/mesh/IMesh.h"

namespace kelvor::collada {

/// A mesh whose vertices follow the joints of a scene: one skin, or a character put together from several.
/// While skinning is on, the vertices come out in world space and are drawn with an identity world transformation.
class ISkinnedMesh : public IMesh {
public:
    /// Chooses the skin technique of buffer `index` for its material's current technique, and prepares it.
    virtual void updateTechnique(std::uint32_t index) = 0;
    /// Deforms buffer `index` by the joints' current transformations.
    virtual void skin(std::uint32_t index) = 0;
    /// Whether some buffer is skinned on the processor, into vertices of its own.
    virtual bool needOutputBuffer() const = 0;
    /// Without skinning the bind pose is drawn, placed by the node.
    virtual void setIsSkinningEnabled(bool enabled) = 0;
    bool isSkinningEnabled() const { return m_skinningEnabled; }
    /// The world transformation to draw with, for a node at `world`: identity while skinning is on or the first
    /// buffer prepares its own vertices, else the node's.
    virtual core::matrix4 getTransform(const core::matrix4& world) const;
    void setTransform(video::IVideoDriver* driver, const core::matrix4& world) override;

protected:
    using IMesh::IMesh;

    bool m_skinningEnabled = true;
};

}  // namespace kelvor::collada
