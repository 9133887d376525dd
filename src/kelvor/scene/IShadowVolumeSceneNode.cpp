#include "kelvor/scene/IShadowVolumeSceneNode.h"

#include "kelvor/video/material/CMaterial.h"

namespace kelvor::scene {

boost::intrusive_ptr<video::CMaterial> IShadowVolumeSceneNode::Material;

}  // namespace kelvor::scene
