#pragma once

#include "kelvor/collada/CColladaFactory.h"
#include "kelvor/collada/records/AnimationRecords.h"

#include <boost/intrusive_ptr.hpp>
#include <cstdint>

namespace kelvor::io {
class IReadFile;
}

namespace kelvor::collada {

class CAnimationStreamingManager;
class CAnimationTrackEx;
class CImage;
class CResFile;
class CResFileManager;

/// A handle on a loaded scene file, paired with the factory that builds objects from it. It is cheap to copy, and
/// everything built from a file keeps one, which keeps the file loaded. When the last goes, the file is unloaded,
/// unless the manager's auto-unload is off.
///
/// A handle whose file did not load is false, and finds and builds nothing. Lookups give null when nothing matches.
class CColladaDatabase {
public:
    template <class T>
    using Ref = boost::intrusive_ptr<T>;
    using Driver = video::IVideoDriver*;
    using Root = CRootSceneNode*;

    /// The bits of find's mask, in the order of its search.
    enum Kind : std::uint32_t {
        AnimationKind = 1,
        AnimationClipKind = 2,
        ImageKind = 4,
        EffectKind = 8,
        MaterialKind = 16,
        GeometryKind = 32,
        ControllerKind = 64,
        VisualSceneKind = 128,
    };

    /// Stands in wherever the factory is null. A factory is not owned, and must outlive all that it built.
    static CColladaFactory DefaultFactory;

    CColladaDatabase() = default;
    /// Loads through the manager given; without one there is no file.
    CColladaDatabase(CResFileManager* files, const char* name, CColladaFactory* factory = nullptr);
    CColladaDatabase(CResFileManager* files, io::IReadFile* file, CColladaFactory* factory = nullptr);
    CColladaDatabase(CResFileManager* files, io::IReadFile* file, bool resident, CColladaFactory* factory);
    /// Looks in the other file's folder first, through the other file's manager.
    CColladaDatabase(const CColladaDatabase* relativeTo, const char* name, CColladaFactory* factory);
    explicit CColladaDatabase(CResFile* file, CColladaFactory* factory = nullptr);
    CColladaDatabase(const CColladaDatabase& other);
    CColladaDatabase& operator=(CColladaDatabase other);
    ~CColladaDatabase() { clear(); }

    void clear();
    explicit operator bool() const { return m_file != nullptr; }
    CResFile* getFile() const { return m_file; }
    /// The manager that caches the file; null without one.
    CResFileManager* getResFileManager() const;
    /// That of the manager that loaded the file; null without one.
    CAnimationStreamingManager* getAnimationStreamingManager() const;
    /// Null without a file.
    const char* getFileName() const;
    CColladaFactory* getFactory() const { return m_factory; }

    // Records

    /// Without a file, a root whose libraries are all empty.
    SCollada& getRoot() const;
    const char* getVersion() const;
    const res::vector<SInstance>& getScene() const;
    SLibraryAnimationClips* getAnimationClipLibrary() const;
    /// The segment that holds the time, or else the last one.
    SAnimationSegment* getAnimationSegment(int time) const;

    SAnimation* getAnimation(int index) const;
    SAnimation* getAnimation(const char* id) const;
    SAnimationClip* getAnimationClip(int index) const;
    SAnimationClip* getAnimationClip(const char* id) const;
    SCamera* getCamera(int index) const;
    SCamera* getCamera(const char* id) const;
    SLight* getLight(int index) const;
    SLight* getLight(const char* id) const;
    SImage* getImage(int index) const;
    SImage* getImage(const char* id) const;
    SEffect* getEffect(int index) const;
    SEffect* getEffect(const char* id) const;
    SMaterial* getMaterial(int index) const;
    SMaterial* getMaterial(const char* id) const;
    /// From a file next to this one, which then stays loaded as long as this one.
    SMaterial* getMaterial(const char* file, const char* id) const;
    SMaterial* getMaterial(const SInstanceMaterial& binding) const;
    SGeometry* getGeometry(int index) const;
    SGeometry* getGeometry(const char* id) const;
    SController* getController(int index) const;
    SController* getController(const char* id) const;
    SEmitter* getEmitter(int index) const;
    SEmitter* getEmitter(const char* id) const;
    SKNPSEmitter* getKNPSEmitter(int index) const;
    SKNPSEmitter* getKNPSEmitter(const char* id) const;
    SForce* getForce(int index) const;
    SForce* getForce(const char* id) const;
    SCoronas* getCoronas(int index) const;
    SCoronas* getCoronas(const char* id) const;
    SVisualScene* getVisualScene(int index) const;
    SVisualScene* getVisualScene(const char* id) const;

    /// Searches the libraries in the mask. On success the mask is narrowed to the kind that was found.
    void* find(const char* id, std::uint32_t& kinds) const;
    /// Searches the first visual scene only, in pre-order.
    SNode* getNode(const char* uid) const;
    SNode* getNode(const char* uid, SNode& start) const;

    /// The first animation of the target that drives the same property, or a part of it.
    SAnimation* getAnimation(const char* target, SChannel::Type type, std::uint8_t subTarget) const;
    /// The first animation of a material's parameter, whose case does not matter.
    SAnimation* getAnimation(const char* target, int type, const char* parameter) const;
    SAnimation* getBlendableAnimation(const SChannel* channel) const;
    /// The track that evaluates the animation, chosen by its first channel's type and how its keys are stored; null
    /// for what no track plays.
    static const CAnimationTrackEx* getAnimationTrackEx(const SAnimation* animation);
    SAnimation* getBlendableAnimation(const SAnimation* animation) const;

    /// Points `out` at the value, inside the records, that an animated property has at rest. `subTarget` leads to a
    /// morph target's index byte or to a material parameter's name.
    bool getDefaultValue(const char* target, SChannel::Type type, void** out, const void* subTarget) const;
    bool getDefaultValue(const SChannel* channel, void** out) const;
    bool getDefaultValue(const SAnimation* animation, void** out) const;

    scene::CLightSceneNode* getExternalLightSceneNode(const video::CMaterial& material, std::uint16_t parameter,
                                                      std::uint32_t index, const char* url) const;
    scene::CLightSceneNode* getExternalLightSceneNode(const video::CMaterialRenderer& renderer, std::uint16_t parameter,
                                                      std::uint32_t index, const char* url) const;
    /// To be called when a binding gets its attribute map, which is then released with the file's objects.
    void linkInstanceMaterial(SInstanceMaterial* binding) const;

    // Loading and building in one call, through the manager that loads for the driver. The file stays cached. Null
    // when it does not load.

    static Ref<CRootSceneNode> constructScene(Driver, const char* path, CColladaFactory*);
    static Ref<CRootSceneNode> constructScene(Driver, const char* path, bool withAnimator, CColladaFactory*);
    static Ref<CRootSceneNode> constructScene(Driver, io::IReadFile*, bool withAnimator, CColladaFactory*);
    static Ref<CRootSceneNode> constructScene(Driver, io::IReadFile*, bool withAnimator, bool resident,
                                              CColladaFactory*);
    static Ref<CRootSceneNode> constructNode(Driver, const char* path, const char* uid, CColladaFactory*);
    static Ref<CRootSceneNode> constructNode(Driver, io::IReadFile*, const char* uid, CColladaFactory*);
    static Ref<CRootSceneNode> constructNode(Driver, io::IReadFile*, const char* uid, bool resident, CColladaFactory*);
    static Ref<scene::ISceneNodeAnimator> constructAnimator(CResFileManager*, const char* path, CColladaFactory*);
    static Ref<scene::ISceneNodeAnimator> constructAnimator(CResFileManager*, io::IReadFile*, CColladaFactory*);
    static Ref<scene::ISceneNodeAnimator> constructAnimator(CResFileManager*, io::IReadFile*, bool resident,
                                                            CColladaFactory*);

    // Building from this file. A null or missing record gives null. The root, which may be null, is that of the scene
    // being filled: it shares materials and learns of skins, morphs, cameras and lights.

    Ref<CRootSceneNode> constructScene(Driver) const;
    Ref<CRootSceneNode> constructScene(Driver, bool withAnimator) const;
    /// Into the given root, or else a new one.
    Ref<CRootSceneNode> constructVisualScene(Driver, SVisualScene*, Root) const;
    Ref<CRootSceneNode> constructVisualScene(Driver, int index, Root) const;
    Ref<CRootSceneNode> constructVisualScene(Driver, const char* id, Root) const;
    /// A subtree, which the caller adds to the root.
    Ref<scene::ISceneNode> constructNode(Driver, SNode*, Root) const;
    /// A finished scene of that subtree alone.
    Ref<CRootSceneNode> constructNode(Driver, SNode*) const;
    Ref<CRootSceneNode> constructNode(Driver, const char* uid) const;
    /// Null when the file has nothing to animate.
    Ref<scene::ISceneNodeAnimator> constructAnimator() const;

    /// Unlike the rest, this hands a null or missing effect to the factory, whose default is the pink wireframe.
    Ref<video::CMaterialRenderer> constructEffect(Driver, SEffect*, Root) const;
    Ref<video::CMaterialRenderer> constructEffect(Driver, int index, Root) const;
    Ref<video::CMaterialRenderer> constructEffect(Driver, const char* id, Root) const;
    Ref<video::CMaterial> constructMaterial(Driver, SMaterial*, Root) const;
    Ref<video::CMaterial> constructMaterial(Driver, int index, Root) const;
    Ref<video::CMaterial> constructMaterial(Driver, const char* id, Root) const;
    Ref<CImage> constructImage(SImage*, Root) const;
    Ref<CImage> constructImage(int index, Root) const;

    Ref<IMesh> constructGeometry(Driver, SGeometry*) const;
    Ref<IMesh> constructGeometry(Driver, int index) const;
    Ref<IMesh> constructGeometry(Driver, const char* id) const;
    Ref<IMesh> constructGeometry(Driver, const char* file, const char* id) const;
    Ref<IMesh> constructGeometry(Driver, SInstanceGeometry*, Root) const;
    Ref<IMesh> constructController(Driver, SController*, Root) const;
    Ref<IMesh> constructController(Driver, int index, Root) const;
    Ref<IMesh> constructController(Driver, const char* id, Root) const;
    /// `transientOutput` is passed to IMesh::init.
    Ref<IMesh> constructController(Driver, SInstanceController*, Root, bool transientOutput) const;
    /// What a skin or a morph deforms: the geometry of that id, or else the controller.
    Ref<IMesh> constructSource(Driver, const char* id, Root) const;
    Ref<CSkinnedMesh> constructSkin(Driver, SController*, Root) const;
    Ref<CMorphingMesh> constructMorph(Driver, SController*, Root) const;
    Ref<IMesh> constructModularSkin(SInstanceModularSkin*, Root) const;

    Ref<CCameraSceneNode> constructCamera(SCamera*, Root) const;
    Ref<CCameraSceneNode> constructCamera(int index, Root) const;
    Ref<CCameraSceneNode> constructCamera(const char* id, Root) const;
    /// Always null: a node's camera is built from the instance's URL.
    Ref<CCameraSceneNode> constructCamera(SInstanceCamera*, Root) const;
    Ref<CLightSceneNode> constructLight(SLight*, Root) const;
    Ref<CLightSceneNode> constructLight(int index, Root) const;
    Ref<CLightSceneNode> constructLight(const char* id, Root) const;

    using ForceNames = res::vector<res::String>*;
    Ref<scene::ISceneNode> constructCoronas(SCoronas*, Driver, Root) const;
    Ref<scene::ISceneNode> constructCoronas(const char* id, Driver, Root) const;
    Ref<scene::ISceneNode> constructCoronas(SInstanceCoronas*, Driver, Root) const;
    Ref<IParticleSystemSceneNode> constructEmitter(SEmitter*, Driver, ForceNames, Root) const;
    Ref<IParticleSystemSceneNode> constructEmitter(int index, Driver, ForceNames, Root) const;
    Ref<IParticleSystemSceneNode> constructEmitter(const char* id, Driver, ForceNames, Root) const;
    Ref<IParticleSystemSceneNode> constructEmitter(SInstanceEmitter*, Driver, Root) const;
    Ref<IParticleSystemSceneNode> constructKNPSEmitter(SKNPSEmitter*, Driver, ForceNames, Root) const;
    Ref<IParticleSystemSceneNode> constructKNPSEmitter(int index, Driver, ForceNames, Root) const;
    Ref<IParticleSystemSceneNode> constructKNPSEmitter(const char* id, Driver, ForceNames, Root) const;
    Ref<IParticleSystemSceneNode> constructKNPSEmitter(SInstanceKNPSEmitter*, Driver, Root) const;
    Ref<scene::ISceneNode> constructForce(SForce*, Root) const;
    Ref<scene::ISceneNode> constructForce(int index, Root) const;
    Ref<scene::ISceneNode> constructForce(const char* id, Root) const;
    Ref<scene::ISceneNode> constructForce(SInstanceForce*, Root) const;

private:
    Ref<scene::ISceneNode> constructInstance(Driver, const SInstance&, void* userData, Root) const;

    CResFile* m_file = nullptr;  ///< Counted by hand, because letting go may have to unload it.
    CColladaFactory* m_factory = &DefaultFactory;
};

}  // namespace kelvor::collada
