/*
 * Supplies the engine's own scene, animator and blend chain builders as the initial entries of the
 * table that SceneAssetBuilders hands out. The two clip builders open their file through the
 * resource cache of the mesh's root node, found by filesOf.
 */
#include "game/world/SceneAssets.h"

#include "kelvor/collada/CColladaDatabase.h"
#include "kelvor/collada/animation/CAnimationSet.h"
#include "kelvor/collada/animation/CSceneNodeAnimatorBlender.h"
#include "kelvor/collada/animation/CSceneNodeAnimatorSet.h"
#include "kelvor/collada/animation/CTimelineController.h"
#include "kelvor/collada/animation/ISceneNodeAnimator.h"
#include "kelvor/collada/node/CRootSceneNode.h"

#include <algorithm>

namespace {

SceneAssets::Node constructScene(kelvor::video::IVideoDriver* driver, const char* file,
                                 kelvor::collada::CColladaFactory* factory) {
    return kelvor::collada::CColladaDatabase::constructScene(driver, file, true, factory);
}

/// The cache that loaded the mesh's own scene file.
kelvor::collada::CResFileManager* filesOf(kelvor::scene::ISceneNode* mesh) {
    // A null mesh, or one that is not the root node of a loaded scene, gives a null cache.
    const auto* root = dynamic_cast<const kelvor::collada::CRootSceneNode*>(mesh);
    return root ? root->getDatabase().getResFileManager() : nullptr;
}

SceneAssets::Animator constructAnimator(kelvor::scene::ISceneNode* mesh, const char* file,
                                        kelvor::collada::CColladaFactory* factory) {
    auto animator = kelvor::collada::CColladaDatabase::constructAnimator(filesOf(mesh), file, factory);
    // The result holds its own reference, so the animator outlives the local pointer. An object of
    // another type becomes null.
    return SceneAssets::Animator(dynamic_cast<kelvor::collada::ISceneNodeAnimator*>(animator.get()));
}

bool constructBlendChain(const char* file, kelvor::collada::CColladaFactory* factory, kelvor::scene::ISceneNode* mesh,
                         SBlendChain& out) {
    using namespace kelvor::collada;
    const CColladaDatabase database(filesOf(mesh), file, factory);
    // Nothing is written to out before this test, so on false the caller's chain is unchanged.
    if (!database || !mesh) return false;
    out.set = kelvor::makeRef<CAnimationSet>();
    out.set->addAnimationLibrary(database);
    out.set->compile();
    out.outgoingClock = kelvor::makeRef<CTimelineController>();
    out.incomingClock = kelvor::makeRef<CTimelineController>();
    out.outgoing = kelvor::makeRef<CSceneNodeAnimatorSet>(out.set);
    out.incoming = kelvor::makeRef<CSceneNodeAnimatorSet>(out.set);
    // Separate clocks let one clip stand still while the other advances during a blend.
    out.outgoing->setTimelineCtrl(out.outgoingClock.get());
    out.outgoing->setEventsManager(nullptr);
    out.incoming->setTimelineCtrl(out.incomingClock.get());
    out.incoming->setEventsManager(nullptr);
    out.blender = kelvor::makeRef<CSceneNodeAnimatorBlender>();
    out.blender->addAnimator(out.outgoing.get());
    out.blender->addAnimator(out.incoming.get());
    out.blender->compile(nullptr);
    out.blender->setTimelineCtrl(nullptr);
    out.blender->setEventsManager(nullptr);
    // Both weights are cleared, so neither clip has a share in the pose until the user of the
    // chain sets them.
    std::fill(out.blender->getWeights().begin(), out.blender->getWeights().end(), 0.0f);
    out.blender->onBind(mesh);
    return true;
}

}  // namespace

SceneAssets& SceneAssetBuilders() {
    // Built on the first call and shared from then on. The reference is mutable, so an entry
    // replaced by a caller stays in force for all later calls.
    static SceneAssets builders{constructScene, constructAnimator, constructBlendChain};
    return builders;
}
