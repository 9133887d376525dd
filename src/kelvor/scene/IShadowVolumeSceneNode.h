#pragma once

#include "kelvor/scene/ISceneNode.h"

#include <cstdint>

namespace kelvor::scene {

/// The base of nodes that draw stencil shadow volumes. They share one material with the scene manager, which uses it
/// to darken the stencilled area.
class IShadowVolumeSceneNode : public ISceneNode {
public:
    static constexpr std::uint8_t NoTechnique = 255;

    explicit IShadowVolumeSceneNode(std::int32_t id) : ISceneNode(id) {}

    /// Null while no shadow volume exists.
    static boost::intrusive_ptr<video::CMaterial> Material;
    static inline std::uint8_t TechniqueDraw = NoTechnique;
};

}  // namespace kelvor::scene
