#pragma once

#include "kelvor/scene/mesh/IMesh.h"

namespace kelvor::scene {

enum class E_ANIMATED_MESH_TYPE : std::int32_t { Unknown = 0 };

/// A sequence of meshes, one for each frame. As an IMesh it stands for frame 0.
class IAnimatedMesh : public IMesh {
public:
    static constexpr std::int32_t FullDetail = 255;

    virtual std::uint32_t getFrameCount() const = 0;
    /// Null when there is no such frame.
    virtual boost::intrusive_ptr<IMesh> getMesh(std::int32_t frame, std::int32_t detailLevel = FullDetail,
                                                std::int32_t loopStart = -1, std::int32_t loopEnd = -1) const = 0;
    virtual E_ANIMATED_MESH_TYPE getMeshType() const { return E_ANIMATED_MESH_TYPE::Unknown; }

protected:
    using IMesh::IMesh;
};

}  // namespace kelvor::scene
