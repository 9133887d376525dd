#pragma once

#include "kelvor/collada/records/AnimationRecords.h"

#include <boost/intrusive_ptr.hpp>

namespace kelvor::scene {
class ISceneNodeAnimator;
}

namespace kelvor::collada {

class CColladaDatabase;

/// The default factory's animator, still without tracks: scene construction adds the file's tracks and events.
boost::intrusive_ptr<scene::ISceneNodeAnimator> makeSceneNodeAnimator(const CColladaDatabase& database,
                                                                      SLibraryAnimationClips* clips);

/// Lets the loader bind tracks to animation records and release the data of animations before a file goes. The
/// device installs them when it makes the cache; anything that loads scene files without a device calls this first.
void installAnimationHooks();

}  // namespace kelvor::collada
