/*
 * Clip selection and lookup go through the virtual getTimelineCtrl, so a subclass that overrides
 * it redirects them all.
 */
#include "kelvor/scene/ISceneNodeAnimator.h"

namespace kelvor::scene {

std::int32_t ISceneNodeAnimator::setAnimationClip(std::int32_t index) {
    ITimelineController* timeline = getTimelineCtrl();
    // With 3 clips, 0 to 2 pass; -1 and 3 return before setClip, leaving the current clip
    // selected.
    if (!timeline || index < 0 || index >= timeline->getClipCount()) return ITimelineController::NoClip;
    timeline->setClip(index);
    return index;
}

std::int32_t ISceneNodeAnimator::setAnimationClip(const char* name) {
    ITimelineController* timeline = getTimelineCtrl();
    // The name reaches the controller unchecked, null included.
    return timeline ? timeline->setClip(name) : ITimelineController::NoClip;
}

std::int32_t ISceneNodeAnimator::getAnimationClipIndex(const char* name) const {
    const ITimelineController* timeline = getTimelineCtrl();
    return timeline ? timeline->getClipIndex(name) : ITimelineController::NoClip;
}

}  // namespace kelvor::scene
