// The factory's operations for the objects that other parts of the engine define: particle systems come with the
// particle nodes. Until those exist, each builds nothing, and the instance that asked adds nothing to the scene.

#include "kelvor/collada/CColladaFactory.h"

#include "kelvor/collada/animation/AnimationHooks.h"
#include "kelvor/collada/mesh/IMesh.h"
#include "kelvor/collada/node/CCoronasSceneNode.h"
#include "kelvor/collada/node/CRootSceneNode.h"
#include "kelvor/collada/node/IParticleSystemSceneNode.h"
#include "kelvor/collada/particles/CForceSceneNode.h"
#include "kelvor/scene/ISceneNodeAnimator.h"

namespace kelvor::collada {

using Factory = CColladaFactory;

Factory::Ref<IParticleSystemSceneNode> Factory::createParticleSystem(Database, Driver, SEmitter*,
                                                                     res::vector<res::String>*, CRootSceneNode*) {
    return nullptr;
}
Factory::Ref<IParticleSystemSceneNode> Factory::createKelvorNewParticleSystem(Database, Driver, SKNPSEmitter*,
                                                                              res::vector<res::String>*,
                                                                              CRootSceneNode*) {
    return nullptr;
}
Factory::Ref<scene::ISceneNode> Factory::createParticleSystemGravityForce(Database database, SForce* force) {
    return makeRef<particle_system::CGravityForceSceneNode>(database, force);
}
Factory::Ref<scene::ISceneNode> Factory::createParticleSystemWindForce(Database database, SForce* force) {
    return makeRef<particle_system::CWindForceSceneNode>(database, force);
}
Factory::Ref<scene::ISceneNode> Factory::createParticleSystemDeflectorForce(Database database, SForce* force) {
    return makeRef<particle_system::CDeflectorForceSceneNode>(database, force);
}
Factory::Ref<scene::ISceneNode> Factory::createCoronas(Database database, Driver driver, SCoronas* coronas,
                                                       CRootSceneNode* root) {
    return coronas ? makeRef<CCoronasSceneNode>(database, driver, *coronas, root) : nullptr;
}
Factory::Ref<scene::ISceneNodeAnimator> Factory::createAnimator(Database database, SLibraryAnimationClips* clips) {
    return makeSceneNodeAnimator(database, clips);
}
Factory::Ref<IMesh> Factory::createModularSkin(Database, SInstanceModularSkin*, CRootSceneNode*) {
    return nullptr;
}
Factory::Ref<scene::ISceneNode> Factory::createModularSkinNode(Database, const Ref<IMesh>&, void*) {
    return nullptr;
}

}  // namespace kelvor::collada
