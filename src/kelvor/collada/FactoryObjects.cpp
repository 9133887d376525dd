// The factory's operations for the objects that other parts of the engine define: particle systems and their forces
// come with the particle nodes. Until those exist, each builds nothing, and the instance that asked adds nothing to the
// scene.

#include "kelvor/collada/CColladaFactory.h"

#include "kelvor/collada/animation/AnimationHooks.h"
#include "kelvor/collada/mesh/IMesh.h"
#include "kelvor/collada/node/CRootSceneNode.h"
#include "kelvor/collada/node/IParticleSystemSceneNode.h"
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
Factory::Ref<scene::ISceneNode> Factory::createParticleSystemGravityForce(Database, SForce*) {
    return nullptr;
}
Factory::Ref<scene::ISceneNode> Factory::createParticleSystemWindForce(Database, SForce*) {
    return nullptr;
}
Factory::Ref<scene::ISceneNode> Factory::createParticleSystemDeflectorForce(Database, SForce*) {
    return nullptr;
}
Factory::Ref<scene::ISceneNode> Factory::createCoronas(Database, Driver, SCoronas*, CRootSceneNode*) {
    return nullptr;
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
