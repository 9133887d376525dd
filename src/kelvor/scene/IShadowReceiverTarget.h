#pragma once

#include "kelvor/core/IReferenceCounted.h"
#include "kelvor/core/SColor.h"
#include "kelvor/scene/ICameraSceneNode.h"
#include "kelvor/video/texture/ITexture.h"

#include <cstdint>

namespace kelvor::video {
class IVideoDriver;
}

namespace kelvor::scene {

/// A texture into which the shadow casters are drawn each frame, once for every view of a projector camera.
class IShadowReceiverTarget : public IReferenceCounted {
public:
    virtual std::uint32_t getViewCount() const = 0;
    /// Aims the camera for a view. Its projection is mirrored in x afterwards, so set that anew each time.
    virtual void selectView(std::uint32_t view) = 0;
    virtual void prepare(video::IVideoDriver* driver) = 0;
    virtual void bindView(video::IVideoDriver* driver) = 0;
    virtual void finishView(video::IVideoDriver* driver) = 0;

    boost::intrusive_ptr<video::ITexture> texture;
    boost::intrusive_ptr<ICameraSceneNode>
        camera;  ///< It reaches the driver through its scene manager, so it needs one.
    video::SColor clearColor;
};

}  // namespace kelvor::scene
