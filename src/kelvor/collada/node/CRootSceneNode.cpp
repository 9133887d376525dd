/*
 * Implements the nodes of a scene built from a file. A record node takes its transformation from
 * its record and fits its box to its children. The root adds what needs the whole tree: while the
 * scene is built it collects skins, cameras, particle systems and light references, onPostLoad
 * then attaches the first three, and resolveURLs sets the lights that materials and renderers wait
 * for. It also builds materials and images on request and shares them by id. onAnimate and
 * onRegisterSceneNode work as a pair through the stored time, so that animation can wait until the
 * root is known to be in view.
 */
#include "kelvor/collada/node/CRootSceneNode.h"

#include "kelvor/collada/CImage.h"
#include "kelvor/collada/mesh/CMorphingMesh.h"
#include "kelvor/collada/mesh/CSkinnedMesh.h"
#include "kelvor/collada/node/CCameraSceneNode.h"
#include "kelvor/collada/node/CLightSceneNode.h"
#include "kelvor/collada/node/IParticleSystemSceneNode.h"
#include "kelvor/collada/records/SCollada.h"
#include "kelvor/core/math/CMatrix4.h"
#include "kelvor/io/IAttributes.h"
#include "kelvor/os/Printer.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/video/material/CLight.h"
#include "kelvor/video/material/CMaterial.h"
#include "kelvor/video/material/CMaterialRenderer.h"
#include "kelvor/video/texture/ITexture.h"

#include <strings.h>
#include <algorithm>
#include <cstring>

namespace kelvor::collada {

template <class T>
using Ref = boost::intrusive_ptr<T>;

// Nodes of node records

CSceneNode::CSceneNode(const CColladaDatabase& database, SNode* record) : m_database(database), m_record(record) {
    // Without a record, as for the root, the node keeps the name and transformation of its base
    // class.
    if (!record) return;
    setName(record->name.c_str());
    setPosition(record->position);
    setRotation(record->rotation);
    setScale(record->scale);
}

const char* CSceneNode::getUID() const {
    return m_record ? m_record->id.c_str() : "";
}
const char* CSceneNode::getScopeID() const {
    return m_record ? m_record->scopeId.c_str() : "";
}
const void* CSceneNode::getUserProperty() const {
    return m_record ? m_record->userProperty.get() : nullptr;
}

const char* CSceneNode::getUserPropertyStr() const {
    const SUserProperty* property = m_record ? m_record->userProperty.get() : nullptr;
    // Null, not an empty string, when the record has no property.
    return property ? property->text.get() : nullptr;
}

// A node without a record keeps its own transformation but still passes the call down, so a reset
// from the root reaches the whole tree.
void CSceneNode::resetTransform(bool recursive) {
    if (m_record) {
        setPosition(m_record->position);
        setRotation(m_record->rotation);
        setScale(m_record->scale);
    }
    if (!recursive) return;
    for (scene::ISceneNode* child : getChildren()) child->resetTransform(true);
}

// Works in this node's own space. A child box from -1 to 1 on x, with the child moved by 5, counts
// as 4 to 6. Without a child that counts, m_box stays as it was.
void CSceneNode::computeBoundingBox() {
    bool first = true;
    for (scene::ISceneNode* child : getChildren()) {
        const scene::E_SCENE_NODE_TYPE type = child->getType();
        if (type != NodeType::Node && !NodeType::isMesh(type)) continue;
        // The child must be fitted first, since its box is read just below.
        if (type == NodeType::Node) static_cast<CSceneNode*>(child)->computeBoundingBox();
        core::aabbox3df box = child->getBoundingBox();
        child->getRelativeTransformation().transformBoxEx(box);
        if (first) {
            m_box = box;
            first = false;
        } else {
            m_box.addInternalBox(box);
        }
    }
}

// Works in world space, unlike the overload without arguments, and changes no node. Absolute
// transformations must therefore be up to date before the call.
bool CSceneNode::computeBoundingBox(core::aabbox3df& box) const {
    bool any = false;
    for (scene::ISceneNode* child : getChildren()) {
        const scene::E_SCENE_NODE_TYPE type = child->getType();
        core::aabbox3df contribution;
        if (NodeType::isMesh(type)) {
            contribution = child->getTransformedBoundingBox();
        } else if (type == NodeType::Node) {
            // This start value never reaches the result: the call below either replaces it or
            // returns false, and then the child is skipped.
            contribution = core::aabbox3df({-1, -1, -1}, {1, 1, 1});
            if (!static_cast<CSceneNode*>(child)->computeBoundingBox(contribution)) continue;
        } else {
            continue;
        }
        if (any) {
            box.addInternalBox(contribution);
        } else {
            // The first box replaces what the caller passed in, so old contents are not merged
            // into the result.
            box = contribution;
            any = true;
        }
    }
    return any;
}

// The root

CRootSceneNode::CRootSceneNode(const CColladaDatabase& database) : CSceneNode(database, nullptr) {
    // The root makes its own visibility test in onRegisterSceneNode, and only when animation is
    // not always on.
    setAutomaticCulling(scene::E_CULLING_TYPE::Off);
    animateEveryFrame();  // It keeps the time of its last frame.
}

CRootSceneNode::~CRootSceneNode() {
    // Done here, while the member lists still exist, because a morphing mesh that dies with its
    // node calls removeMorphingMesh.
    removeAll();
}

void CRootSceneNode::addParticleSystem(IParticleSystemSceneNode* system) {
    m_particleSystems.emplace_back(system);
}
void CRootSceneNode::addLight(CLightSceneNode* light) {
    m_lights.emplace_back(light);
}
void CRootSceneNode::addCamera(CCameraSceneNode* camera) {
    m_cameras.emplace_back(camera);
}
void CRootSceneNode::addMorphingMesh(CMorphingMesh* mesh) {
    m_morphingMeshes.push_back(mesh);
}

// A mesh that is not listed is ignored.
void CRootSceneNode::removeMorphingMesh(CMorphingMesh* mesh) {
    const auto found = std::find(m_morphingMeshes.begin(), m_morphingMeshes.end(), mesh);
    if (found != m_morphingMeshes.end()) m_morphingMeshes.erase(found);
}

void CRootSceneNode::attachSkin(CSkinnedMesh* mesh) {
    if (!mesh) return;
    m_skins.emplace_back(mesh);
    // After onPostLoad nothing else would attach a late skin, so it is done at once.
    if (m_postLoaded) mesh->attach(this);
}

void CRootSceneNode::addURLToResolve(const Ref<video::CMaterialRenderer>& renderer, std::uint16_t parameter,
                                     std::uint32_t index, const res::String& url) {
    // The url is copied, so the entry does not depend on the caller's string until resolveURLs
    // runs.
    m_lightReferences.push_back({renderer, parameter, index, std::string(url.view())});
}

void CRootSceneNode::addURLToResolve(const Ref<video::CMaterial>& material, std::uint16_t parameter,
                                     std::uint32_t index, const res::String& url) {
    m_lightReferences.push_back({material, parameter, index, std::string(url.view())});
}

void CRootSceneNode::attachSkin() {
    // Skins are attached once; those added later were attached as they came.
    if (m_postLoaded) return;
    for (const Ref<CSkinnedMesh>& skin : m_skins) skin->attach(this);
}

void CRootSceneNode::attachCameras() {
    for (const Ref<CCameraSceneNode>& camera : m_cameras) camera->attach(this);
}

void CRootSceneNode::attachParticleSystems() {
    for (const Ref<IParticleSystemSceneNode>& system : m_particleSystems) system->attach(this);
}

// The order matters. Transformations are updated before the box, which is gathered from world
// boxes, and the flag then has the transformed box worked out anew from m_box. m_postLoaded comes
// last, because attachSkin does nothing once it is set.
void CRootSceneNode::onPostLoad() {
    attachSkin();
    attachCameras();
    attachParticleSystems();
    updateAbsolutePosition(true);
    computeBoundingBox(m_box);
    setFlag(TransformedBoxDirty, true);
    m_postLoaded = true;
}

// Lights must be listed before this runs, or references to them in this scene are not found here.
void CRootSceneNode::resolveURLs() {
    for (const SLightReference& reference : m_lightReferences) {
        scene::CLightSceneNode* light = nullptr;
        // "#sun" looks for the light "sun" in this scene. A url without the mark, or an id not
        // found here, goes whole to the database instead.
        if (!reference.url.empty() && reference.url.front() == '#') light = getLight(reference.url.c_str() + 1);
        if (!light) {
            light = std::visit(
                [&](const auto& target) {
                    return getDatabase().getExternalLightSceneNode(*target, reference.parameter, reference.index,
                                                                   reference.url.c_str());
                },
                reference.target);
        }
        if (!light) {
            // A failed reference is dropped with the rest at the end, and its parameter is left as
            // it is.
            os::Printer::log("failed to resolve light parameter", reference.url.c_str(), ELL_ERROR);
            continue;
        }
        // The target is a renderer or a material; both take the light through the same call.
        std::visit(
            [&](const auto& target) { target->setParameter(reference.parameter, reference.index, light->getLight()); },
            reference.target);
    }
    // A later call handles only references added since.
    m_lightReferences.clear();
}

// Materials and images

Ref<video::CMaterial> CRootSceneNode::addMaterial(SMaterial* record, video::IVideoDriver* driver) {
    Ref<video::CMaterial> material = getDatabase().constructMaterial(driver, record, this);
    // A failed build is not listed, so the next getMaterial with a driver tries again.
    if (material) m_materials.push_back({record, material});
    return material;
}

Ref<video::CMaterial> CRootSceneNode::addMaterial(const char* id, video::IVideoDriver* driver) {
    std::uint32_t kinds = CColladaDatabase::MaterialKind;
    // The cast relies on asking the database for the material kind alone.
    auto* record = static_cast<SMaterial*>(getDatabase().find(id, kinds));
    return record ? addMaterial(record, driver) : nullptr;
}

Ref<video::CMaterial> CRootSceneNode::getMaterial(SMaterial* record, video::IVideoDriver* driver) {
    if (!record) return nullptr;
    // Matched by id, not by record address, so two records with equal ids share the material
    // listed first.
    if (Ref<video::CMaterial> held = hasMaterial(record->id.c_str())) return held;
    return driver ? addMaterial(record, driver) : nullptr;
}

Ref<video::CMaterial> CRootSceneNode::getMaterial(const char* id, video::IVideoDriver* driver) {
    if (Ref<video::CMaterial> held = hasMaterial(id)) return held;
    return driver ? addMaterial(id, driver) : nullptr;
}

// When addMaterial has listed an id twice, the earlier material is returned.
Ref<video::CMaterial> CRootSceneNode::hasMaterial(const char* id) const {
    if (!id) return nullptr;
    for (const SListedMaterial& listed : m_materials) {
        if (listed.record && listed.record->id == id) return listed.material;
    }
    return nullptr;
}

// Counts in the order of listing; an index past the end gives null.
Ref<video::CMaterial> CRootSceneNode::getMaterial(std::uint32_t index) const {
    return index < m_materials.size() ? m_materials[index].material : nullptr;
}

std::uint32_t CRootSceneNode::getMaterialCount() const {
    return static_cast<std::uint32_t>(m_materials.size());
}

// The first request builds the image and lists it, and later ones return the same object. An id
// unknown to the database gives null and lists nothing.
Ref<CImage> CRootSceneNode::getImage(const char* id) {
    if (!id) return nullptr;
    for (const Ref<CImage>& image : m_images) {
        if (std::strcmp(image->getId(), id) == 0) return image;
    }
    SImage* record = getDatabase().getImage(id);
    if (!record) return nullptr;
    m_images.push_back(getDatabase().constructImage(record, this));
    return m_images.back();
}

void CRootSceneNode::addIFLAnimation(SAnimation* animation, Ref<video::CMaterial> material, std::uint16_t parameter) {
    // One animation may drive many parameters, so each call adds a target to its list.
    m_animatedTextures[animation].push_back({std::move(material), parameter});
}

// Sets element 0 of each target's parameter. An animation without targets is ignored.
void CRootSceneNode::setIFLAnimationValue(SAnimation* animation, const Ref<video::ITexture>& texture) {
    const auto found = m_animatedTextures.find(animation);
    if (found == m_animatedTextures.end()) return;
    for (const SAnimatedTexture& target : found->second) target.material->setParameter(target.parameter, 0, texture);
}

// Lookups

IParticleSystemSceneNode* CRootSceneNode::getParticleSystem(const char* uid) const {
    if (!uid) return nullptr;
    for (const Ref<IParticleSystemSceneNode>& system : m_particleSystems) {
        if (strcasecmp(system->getUID(), uid) == 0) return system.get();
    }
    return nullptr;
}

// The list keeps its reference, so the returned pointer is borrowed. Case counts here, unlike for
// particle systems.
CLightSceneNode* CRootSceneNode::getLight(const char* uid) const {
    if (!uid) return nullptr;
    for (const Ref<CLightSceneNode>& light : m_lights) {
        if (std::strcmp(light->getUID(), uid) == 0) return light.get();
    }
    return nullptr;
}

CMorphingMesh* CRootSceneNode::getMorphingMesh(const char* id) const {
    if (!id) return nullptr;
    for (CMorphingMesh* mesh : m_morphingMeshes) {
        if (std::strcmp(mesh->getId(), id) == 0) return mesh;
    }
    return nullptr;
}

// The frame

void CRootSceneNode::onAnimate(std::uint32_t timeMs) {
    // Kept in both modes, since onRegisterSceneNode may animate with it later in the frame.
    m_lastAnimationTime = timeMs;
    if (m_animateAlways) {
        CSceneNode::onAnimate(timeMs);
    } else {
        // Positions are updated even when animation waits, because the visibility test needs them.
        updateAbsolutePosition(false);
    }
}

bool CRootSceneNode::onRegisterSceneNode() {
    // onAnimate has done the work already; going on would animate the subtree twice.
    if (m_animateAlways) return true;
    scene::CSceneManager* scenes = getSceneManager();
    // Without a scene manager there is no test, and the subtree is animated.
    if (scenes && scenes->isCulled(getTransformedBoundingBox(), scene::E_CULLING_TYPE::FrustumBox)) return true;
    // Catches up to the stored time: if onAnimate came with 400, a visible subtree is animated to
    // 400 now.
    CSceneNode::onAnimate(m_lastAnimationTime);
    return true;
}

void CRootSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const {
    CSceneNode::serializeAttributes(out, options);
    const char* name = getDatabase().getFileName();
    out->addString("Source", name ? name : "");
}

}  // namespace kelvor::collada
