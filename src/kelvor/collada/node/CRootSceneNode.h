#pragma once

#include "kelvor/collada/node/CSceneNode.h"

#include <map>
#include <string>
#include <variant>
#include <vector>

namespace kelvor::video {
class ITexture;
}

namespace kelvor::collada {

/// The top of a scene built from a file. It shares the scene's materials, finishes what needs the whole tree, and
/// finds the things that animations drive. It holds the lights, cameras and particle systems that it lists, so that
/// taking one out of the tree leaves nothing dangling.
class CRootSceneNode : public CSceneNode {
public:
    template <class T>
    using Ref = boost::intrusive_ptr<T>;

    explicit CRootSceneNode(const CColladaDatabase& database);
    ~CRootSceneNode() override;

    // While the scene is built

    void addParticleSystem(IParticleSystemSceneNode* system);
    void addLight(CLightSceneNode* light);
    void addCamera(CCameraSceneNode* camera);
    /// Not held: a morphing mesh removes itself when it dies.
    void addMorphingMesh(CMorphingMesh* mesh);
    void removeMorphingMesh(CMorphingMesh* mesh);
    /// The skin finds its joints under this root: at once after onPostLoad, otherwise then.
    void attachSkin(CSkinnedMesh* mesh);
    /// Has resolveURLs set one element of a light parameter.
    void addURLToResolve(const Ref<video::CMaterialRenderer>& renderer, std::uint16_t parameter, std::uint32_t index,
                         const res::String& url);
    void addURLToResolve(const Ref<video::CMaterial>& material, std::uint16_t parameter, std::uint32_t index,
                         const res::String& url);

    /// Attaches skins, cameras and particle systems, and brings transformations and the box up to date.
    void onPostLoad();
    void resolveURLs();

    // Materials and images

    /// Builds the material and lists it, even when it is listed already.
    Ref<video::CMaterial> addMaterial(SMaterial* record, video::IVideoDriver* driver);
    Ref<video::CMaterial> addMaterial(const char* id, video::IVideoDriver* driver);
    /// The scene's one material of that id. With a driver, one that is not listed yet is added.
    Ref<video::CMaterial> getMaterial(SMaterial* record, video::IVideoDriver* driver);
    Ref<video::CMaterial> getMaterial(const char* id, video::IVideoDriver* driver);
    Ref<video::CMaterial> hasMaterial(const char* id) const;
    /// Does nothing: materials stay for the life of the scene.
    void removeMaterial(const Ref<video::CMaterial>&) {}
    Ref<video::CMaterial> getMaterial(std::uint32_t index) const override;
    std::uint32_t getMaterialCount() const override;
    Ref<CImage> getImage(const char* id);

    /// Makes a texture parameter follow an animated image list.
    void addIFLAnimation(SAnimation* animation, Ref<video::CMaterial> material, std::uint16_t parameter);
    void setIFLAnimationValue(SAnimation* animation, const Ref<video::ITexture>& texture);

    // Lookups; null when nothing matches

    /// Ignores case.
    IParticleSystemSceneNode* getParticleSystem(const char* uid) const;
    CLightSceneNode* getLight(const char* uid) const;
    CMorphingMesh* getMorphingMesh(const char* id) const;

    /// When off, the subtree is animated only in frames in which the root is not culled.
    void setAnimateAlways(bool always) { m_animateAlways = always; }

    scene::E_SCENE_NODE_TYPE getType() const override { return NodeType::Root; }
    /// The file's name; empty for a root without a file.
    const char* getUID() const override {
        const char* name = getDatabase().getFileName();
        return name ? name : "";
    }
    void onAnimate(std::uint32_t timeMs) override;
    bool onRegisterSceneNode() override;
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;

private:
    struct SListedMaterial {
        SMaterial* record;
        Ref<video::CMaterial> material;
    };
    struct SAnimatedTexture {
        Ref<video::CMaterial> material;
        std::uint16_t parameter;
    };
    struct SLightReference {
        std::variant<Ref<video::CMaterialRenderer>, Ref<video::CMaterial>> target;
        std::uint16_t parameter;
        std::uint32_t index;
        std::string url;
    };

    void attachSkin();
    void attachCameras();
    void attachParticleSystems();

    std::vector<Ref<IParticleSystemSceneNode>> m_particleSystems;
    std::vector<Ref<CCameraSceneNode>> m_cameras;
    std::vector<Ref<CLightSceneNode>> m_lights;
    std::vector<CMorphingMesh*> m_morphingMeshes;
    std::vector<Ref<CSkinnedMesh>> m_skins;  ///< Those that wait for onPostLoad, or have been attached.
    std::vector<SListedMaterial> m_materials;
    std::vector<Ref<CImage>> m_images;
    std::map<SAnimation*, std::vector<SAnimatedTexture>> m_animatedTextures;
    std::vector<SLightReference> m_lightReferences;
    bool m_postLoaded = false;
    bool m_animateAlways = true;
    std::uint32_t m_lastAnimationTime = 0;
};

}  // namespace kelvor::collada
