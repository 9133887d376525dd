#pragma once

#include "kelvor/collada/records/RecordsFwd.h"

#include <boost/intrusive_ptr.hpp>
#include <cstdint>
#include <string>

namespace kelvor::scene {
class CLightSceneNode;
class ISceneNode;
class ISceneNodeAnimator;
}  // namespace kelvor::scene

namespace kelvor::video {
class CMaterial;
class CMaterialRenderer;
class CMaterialVertexAttributeMap;
class IVideoDriver;
}  // namespace kelvor::video

namespace kelvor::collada {

class CCameraSceneNode;
class CColladaDatabase;
class CLightSceneNode;
class CMorphingMesh;
class CRootSceneNode;
class CSkinnedMesh;
class IMesh;
class IParticleSystemSceneNode;
struct SBufferConfig;
struct SEffectList;

/// Turns records into objects for scene construction. A game derives from it to replace a kind of object. Where an
/// operation returns null, the instance that asked for it adds nothing to the scene.
class CColladaFactory {
public:
    template <class T>
    using Ref = boost::intrusive_ptr<T>;
    using Database = const CColladaDatabase&;
    using Driver = video::IVideoDriver*;

    virtual ~CColladaFactory() = default;

    // Effects and materials

    /// May append effects whose techniques and parameters extend the one being built.
    virtual void getAdditionalEffects(Database, SEffect*, SEffectList&) {}
    /// The name under which an effect's renderer is shared.
    virtual std::string getEffectName(Database, const char* effectId, const char* file);
    virtual Ref<video::CMaterialRenderer> createMaterialRenderer(Database, Driver, SEffect*, CRootSceneNode*);
    virtual Ref<video::CMaterialRenderer> createMaterialRenderer(Database, Driver, SEffect*, const char* effectId,
                                                                 const char* file, CRootSceneNode*);
    virtual Ref<video::CMaterial> createMaterial(Database, Driver, SMaterial*, CRootSceneNode*);
    /// Construction asks only for buffers that exist and have a material.
    virtual Ref<video::CMaterialVertexAttributeMap> createMaterialVertexAttributeMap(
        Database, SInstanceMaterial* binding, const Ref<IMesh>& mesh, const Ref<video::CMaterial>& material,
        std::uint32_t buffer, bool rebuild);

    /// The light for a parameter whose URL names none in its own scene: by default one among the device's nodes.
    virtual scene::CLightSceneNode* getExternalLightSceneNode(Database, const Ref<const video::CMaterial>&,
                                                              std::uint16_t parameter, std::uint32_t index,
                                                              const char* url);
    virtual scene::CLightSceneNode* getExternalLightSceneNode(Database, const Ref<const video::CMaterialRenderer>&,
                                                              std::uint16_t parameter, std::uint32_t index,
                                                              const char* url);

    // Meshes

    virtual SBufferConfig getVertexBufferConfig(Database, SGeometry*);
    virtual SBufferConfig getIndexBufferConfig(Database, SGeometry*);
    /// Whether all meshes of the geometry use the same mesh buffer objects.
    virtual bool isSharingMeshBuffers(Database, SGeometry*) { return true; }
    virtual Ref<IMesh> createGeometry(Database, Driver, SGeometry*);
    virtual Ref<CMorphingMesh> createMorph(Database, Driver, SController*, CRootSceneNode*);
    virtual Ref<CSkinnedMesh> createSkin(Database, Driver, SController*, CRootSceneNode*);
    virtual Ref<IMesh> createModularSkin(Database, SInstanceModularSkin*, CRootSceneNode*);

    // Nodes. `userData` is the user-property record of the node that places the mesh, or null.

    virtual Ref<CRootSceneNode> createScene(Database);
    virtual Ref<scene::ISceneNode> createNode(Database, SNode*);
    virtual Ref<scene::ISceneNode> createBillboard(Database, SNode*);
    virtual Ref<CCameraSceneNode> createCameraNode(Database, SCamera*);
    virtual Ref<CLightSceneNode> createLight(Database, SLight*);
    virtual Ref<scene::ISceneNode> createMeshNode(Database, const Ref<IMesh>&, void* userData);
    virtual Ref<scene::ISceneNode> createSkinNode(Database, const Ref<IMesh>&, void* userData);
    virtual Ref<scene::ISceneNode> createModularSkinNode(Database, const Ref<IMesh>&, void* userData);
    virtual Ref<scene::ISceneNode> createCoronas(Database, Driver, SCoronas*, CRootSceneNode*);

    // Particles. `names` are the URLs of the nodes whose forces act on the system.

    virtual Ref<IParticleSystemSceneNode> createParticleSystem(Database, Driver, SEmitter*,
                                                               res::vector<res::String>* names, CRootSceneNode*);
    virtual Ref<IParticleSystemSceneNode> createKelvorNewParticleSystem(Database, Driver, SKNPSEmitter*,
                                                                        res::vector<res::String>* names,
                                                                        CRootSceneNode*);
    virtual Ref<scene::ISceneNode> createParticleSystemGravityForce(Database, SForce*);
    virtual Ref<scene::ISceneNode> createParticleSystemWindForce(Database, SForce*);
    virtual Ref<scene::ISceneNode> createParticleSystemDeflectorForce(Database, SForce*);

    // Animation

    virtual Ref<scene::ISceneNodeAnimator> createAnimator(Database, SLibraryAnimationClips*);
};

}  // namespace kelvor::collada
