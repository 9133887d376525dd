#pragma once

#include "kelvor/scene/ISceneNode.h"

#include <cstdint>
#include <memory>

namespace kelvor::io {
class IReadFile;
}
namespace kelvor::video {
class CMaterialRenderer;
struct SShadowVolumeMaterial;
}  // namespace kelvor::video

namespace kelvor::scene {

class IMesh;

/// The base of nodes that draw stencil shadow volumes. The volumes of one driver share one material with the scene
/// manager, which uses it to darken the stencilled area (video::SShadowVolumeMaterial).
class IShadowVolumeSceneNode : public ISceneNode {
public:
    explicit IShadowVolumeSceneNode(std::int32_t id) : ISceneNode(id) {}

    /// The mesh whose shadow is cast.
    virtual void setShadowMesh(const boost::intrusive_ptr<IMesh>& mesh) = 0;
    /// Rebuilds the volumes for the current lights.
    virtual void updateShadowVolumes() = 0;
    virtual std::uint32_t load(io::IReadFile* file) = 0;
    virtual std::uint32_t save(const char* path, bool enabled, const core::matrix4& matrix) = 0;

    /// Counts one more user of the driver's shared material, which the first one loads, and gives it.
    static std::shared_ptr<video::SShadowVolumeMaterial> setupMaterials(video::IVideoDriver* driver);
    /// Counts one user less; the last one releases the material. The technique ids stay.
    static void unSetupMaterials(video::SShadowVolumeMaterial& shared);
    /// The shadow effect counts from the middle of an 8-bit stencil buffer. For a buffer of other depth (but none)
    /// the first pass of every technique of `renderer` counts from that buffer's middle, (1 << (bits - 1)) - 1;
    /// `setupMaterials` does this for its driver's buffer.
    static void adaptToStencilBits(video::CMaterialRenderer& renderer, std::uint8_t bits);

    /// Makes the shared material for a driver; filled in once by the layer that reads scene files, the same function
    /// for every driver. Without it the volumes have no material and are not drawn.
    using MaterialLoader = boost::intrusive_ptr<video::CMaterial> (*)(video::IVideoDriver* driver);
    static inline MaterialLoader LoadMaterial = nullptr;

protected:
    /// Set when one stencil pass is enough.
    bool m_singlePass = false;
};

}  // namespace kelvor::scene
