/*
 * Connects the animation code to its callers through two function pointers, one for choosing a
 * track and one for releasing a file's animation data. They lead here only after
 * installAnimationHooks has run.
 */
#include "kelvor/collada/animation/AnimationHooks.h"

#include "kelvor/collada/CResFile.h"
#include "kelvor/collada/CResFileManager.h"
#include "kelvor/collada/animation/CAnimationStreamingManager.h"
#include "kelvor/collada/animation/CSceneNodeAnimator.h"
#include "kelvor/collada/animation/CheckAnimations.h"
#include "kelvor/collada/records/SCollada.h"

namespace kelvor::collada {

boost::intrusive_ptr<scene::ISceneNodeAnimator> makeSceneNodeAnimator(const CColladaDatabase& database,
                                                                      SLibraryAnimationClips* clips) {
    return makeRef<CSceneNodeAnimator>(database, clips);
}

namespace {

const void* selectTrack(const SAnimation& animation) {
    return CColladaDatabase::getAnimationTrackEx(&animation);
}

/// What the file's segments hold of ours: the cache's copies in its device's manager, and the pointers of data inside
/// the image.
void releaseAnimations(CResFile* file) {
    const CResFileManager* files = file ? file->getManager() : nullptr;
    // A null file skips both steps, while a missing manager or streaming manager skips only this
    // one. The streamed copies are released before the pointers inside the image.
    if (CAnimationStreamingManager* streaming = files ? files->getAnimationStreamingManager() : nullptr)
        streaming->release(file);
    if (SCollada* root = file ? file->getRoot() : nullptr) releaseAnimationData(*root);
}

}  // namespace

// Only assigns the two pointers, so a repeated call does no harm.
void installAnimationHooks() {
    SelectAnimationTrack = selectTrack;
    ReleaseStreamedAnimation = releaseAnimations;
}

}  // namespace kelvor::collada
