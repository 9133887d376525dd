#pragma once

#include <boost/intrusive_ptr.hpp>

namespace kelvor::video {
class CMaterial;
class IVideoDriver;
}  // namespace kelvor::video

namespace kelvor::collada {

/// The material of stencil shadow volumes: the effect "ShadowVolume" of the scene file "ShadowVolume.zozi". Null,
/// with the reason logged by the file and effect readers, when either is missing.
boost::intrusive_ptr<video::CMaterial> loadShadowMaterial(video::IVideoDriver* driver);

}  // namespace kelvor::collada
