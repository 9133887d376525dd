#pragma once

#include <boost/intrusive_ptr.hpp>

namespace kelvor::scene {
class ISceneNode;
}
namespace kelvor::video {
class IVideoDriver;
}
namespace kelvor::collada {
class CAnimationSet;
class CColladaFactory;
class CSceneNodeAnimatorBlender;
class CSceneNodeAnimatorSet;
class CTimelineController;
class ISceneNodeAnimator;
}  // namespace kelvor::collada

/// What cross-fades one clip into the next: two animator sets on one animation set, each on its own clock, mixed by
/// a blender that starts with both weights 0.
struct SBlendChain {
    boost::intrusive_ptr<kelvor::collada::CAnimationSet> set;
    boost::intrusive_ptr<kelvor::collada::CSceneNodeAnimatorSet> outgoing;
    boost::intrusive_ptr<kelvor::collada::CSceneNodeAnimatorSet> incoming;
    boost::intrusive_ptr<kelvor::collada::CTimelineController> outgoingClock;
    boost::intrusive_ptr<kelvor::collada::CTimelineController> incomingClock;
    boost::intrusive_ptr<kelvor::collada::CSceneNodeAnimatorBlender> blender;
};

/// How the world's objects build what scene files hold: a scene, an animator over a file's clips, and the blend chain
/// over a file's clips, bound to a mesh; the two over clips load their file as the mesh's own file was loaded. Each
/// gives null when the file does not build. The engine's scene
/// file loader fills these in; a test may put its own builders in place.
struct SceneAssets {
    using Node = boost::intrusive_ptr<kelvor::scene::ISceneNode>;
    using Animator = boost::intrusive_ptr<kelvor::collada::ISceneNodeAnimator>;

    Node (*constructScene)(kelvor::video::IVideoDriver*, const char* file, kelvor::collada::CColladaFactory*) = nullptr;
    Animator (*constructAnimator)(kelvor::scene::ISceneNode* mesh, const char* file,
                                  kelvor::collada::CColladaFactory*) = nullptr;
    bool (*constructBlendChain)(const char* file, kelvor::collada::CColladaFactory*, kelvor::scene::ISceneNode* mesh,
                                SBlendChain& out) = nullptr;
};

/// The builders in use.
SceneAssets& SceneAssetBuilders();
