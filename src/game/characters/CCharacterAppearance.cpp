// How a character looks: its meshes for each level of detail, its ambient colour and its weapons.

#include "game/characters/CCharacter.h"

#include "game/characters/CPartySystem.h"
#include "game/data/ApplicationPorts.h"
#include "game/data/CharacterNames.h"
#include "game/data/GameState.h"
#include "game/data/Ports.h"
#include "game/items/CInventory.h"
#include "game/items/CItemManager.h"
#include "game/items/StoredEquipment.h"
#include "game/world/CResourceDic.h"
#include "game/world/SceneAssets.h"
#include "kelvor/collada/mesh/CSkinnedMesh.h"
#include "kelvor/collada/node/NodeTypes.h"
#include "kelvor/core/SColor.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/IMeshSceneNode.h"
#include "kelvor/scene/ISceneNode.h"
#include "kelvor/video/material/CMaterial.h"
#include "kelvor/video/material/CMaterialRenderer.h"

#include <algorithm>
#include <cstring>
#include <vector>

using kelvor::scene::ISceneNode;

namespace {

using namespace CharacterDefine;

// Changes what is drawn of a character while its animation and place carry on. Detail copies are
// loaded hidden by InitLOD and AddDetails, and SetDetails swaps one in by handing over transform
// and clip state; m_currentLOD then tells the animation requests where to go. Weapons are found
// through a resource key made from m_weaponName, so that name must be set before a weapon is
// shown. Most wielders get a separate mesh hung under a bone and remembered in m_weapons, whereas
// the cyborg has its weapon nodes inside its own mesh and has them shown or hidden.
constexpr const char* kCyborgNodes[] = {"electronic_claw_l",     "electronic_claw_r", "electronic_claw_l_kal",
                                        "electronic_claw_r_kal", "light_blade_l",     "light_blade_r",
                                        "light_blade_l_kal",     "light_blade_r_kal", "tgsuzangchi_l",
                                        "tgsuzangchi_r",         "tgsuzangchi_l_kal", "tgsuzangchi_r_kal"};

void setNodeVisible(ISceneNode* root, const char* name, bool visible) {
    if (!root || !name) return;
    // A name that the mesh lacks is passed over, so callers can run through a whole list of nodes
    // without checking which ones a model has.
    if (ISceneNode* node = root->getSceneNodeFromName(name)) node->setVisible(visible);
}

}  // namespace

// Level of detail.

void CCharacter::InitLOD(const char* name) {
    const std::vector<_CResourceElement>* lods = CResourceDic::GetInstance()->GetLODs(name ? name : "");
    // Entry 0 stands for the character's own model, so a list with a single entry has no copies to
    // load.
    if (!lods || lods->size() < 2) return;
    const IEngine& app = ports::get<IEngine>();
    for (std::size_t level = 1; level < lods->size(); ++level) {
        AddDetails(static_cast<std::uint32_t>(level), app.getDriver(), app.getColladaFactory(), app.getSceneMgr(),
                   (*lods)[level].file.c_str(), (*lods)[level].animationFile.c_str());
    }
}

void CCharacter::AddDetails(std::uint32_t level, kelvor::video::IVideoDriver* driver,
                            kelvor::collada::CColladaFactory* factory, kelvor::scene::CSceneManager* sceneManager,
                            const char* meshFile, const char* animFile) {
    if (level == 0) return;
    auto* copy = new CCinematicAnimatedWithBlenderObject();
    copy->LoadMeshAndAnimator(driver, factory, meshFile, animFile);
    if (ISceneNode* mesh = copy->GetMeshNode()) {
        if (sceneManager && sceneManager->getRootSceneNode()) sceneManager->getRootSceneNode()->addChild(mesh);
        // A copy stays hidden until SetDetails selects it; otherwise two models would be drawn at
        // the same time.
        mesh->setVisible(false);
    }
    // Slot 0 must hold the character before the list grows. Adding level 3 to a list of one makes
    // four slots, with 1 and 2 null until they are loaded; SetDetails ignores such gaps.
    if (m_lods.empty()) m_lods.push_back(this);
    if (m_lods.size() <= level) m_lods.resize(level + 1, nullptr);
    // If the copy about to be replaced is the current one, the character takes over first, so that
    // m_currentLOD never points at a deleted object.
    if (m_lods[level] == m_currentLOD) m_currentLOD = this;
    delete m_lods[level];
    m_lods[level] = copy;
}

void CCharacter::SetDetails(std::uint32_t level) {
    if (level == m_lodLevel) return;
    // Recorded even when the switch below is refused, so the same level is not tried again until a
    // different one has been asked for.
    m_lodLevel = level;
    if (m_lods.empty()) return;
    // A level beyond the list uses the last slot: with three slots, level 5 selects slot 2.
    CCinematicAnimatedWithBlenderObject* target = m_lods[std::min<std::size_t>(level, m_lods.size() - 1)];
    if (!target || target == m_currentLOD) return;
    CCinematicAnimatedWithBlenderObject* old = m_currentLOD ? m_currentLOD : this;
    ISceneNode* oldMesh = old->GetMeshNode();
    ISceneNode* newMesh = target == this ? m_mesh.get() : target->GetMeshNode();
    if (oldMesh) oldMesh->setVisible(false);
    if (newMesh) {
        newMesh->setVisible(true);
        if (oldMesh) {
            // The new mesh takes over both transforms, so it appears where the old one stood
            // without waiting for the next placement.
            newMesh->setAbsoluteTransformation(oldMesh->getAbsoluteTransformation());
            newMesh->setRelativeTransformation(oldMesh->getRelativeTransformation());
        }
    }
    // The state is copied before the target changes. Time and speed are written after SetAnim so
    // that starting the clip cannot overwrite them, and the motion goes on from the same moment.
    const TAnim playing = old->GetAnim();
    target->SetAnim(playing.name, playing.loop);
    target->GetAnim().time = playing.time;
    target->GetAnim().speed = playing.speed;
    target->GetAnim().reverse = false;
    m_currentLOD = target;
}

// Appearance.

void CCharacter::SetAmbientColor(const kelvor::video::SColor& a, const kelvor::video::SColor& b) {
    ISceneNode* mesh = GetMeshNode();
    if (!mesh) return;
    // Two 0 to 255 channels are multiplied and brought to the range 0 to 1: 255 with 128 gives
    // about 0.50, 128 with 128 about 0.25. The alpha of both colours is not used.
    const float c[3] = {static_cast<float>(a.r) * static_cast<float>(b.r) / (255.0f * 255.0f),
                        static_cast<float>(a.g) * static_cast<float>(b.g) / (255.0f * 255.0f),
                        static_cast<float>(a.b) * static_cast<float>(b.b) / (255.0f * 255.0f)};
    std::vector<ISceneNode*> pending{mesh};
    while (!pending.empty()) {
        ISceneNode* node = pending.back();
        pending.pop_back();
        // Children are queued before the type test, since a node that is no mesh can still have
        // meshes below it, such as a weapon under a bone.
        for (ISceneNode* child : node->getChildren()) pending.push_back(child);
        if (!kelvor::collada::NodeType::isMesh(node->getType())) continue;
        boost::intrusive_ptr<kelvor::video::CMaterial> material;
        if (node->getType() == kelvor::collada::NodeType::SkinnedMesh) {
            // A skin's colours live in its mesh, whose buffers are prepared for the driver once more first.
            const auto* meshNode = dynamic_cast<const kelvor::scene::IMeshSceneNode*>(node);
            auto* skin = meshNode ? dynamic_cast<kelvor::collada::CSkinnedMesh*>(meshNode->getMesh().get()) : nullptr;
            if (!skin) continue;
            skin->init(m_driver, skin->isTransientOutput());
            if (skin->getMeshBufferCount() > 0) material = skin->getMaterial(0);
        } else if (node->getMaterialCount() > 0) {
            material = node->getMaterial(0);
        }
        // The parameter numbers come from the renderer, so a material without one cannot be
        // coloured.
        if (!material || !material->getMaterialRenderer()) continue;
        const kelvor::video::CMaterialRenderer& renderer = *material->getMaterialRenderer();
        const std::uint16_t ambient = renderer.getParameterID("Ambient");
        const std::uint16_t diffuse = renderer.getParameterID("diffuse-color");
        material->setParameterCvt(ambient, 0, kelvor::video::SColorf{c[0], c[1], c[2], 1.0f});
        material->setParameterCvt(diffuse, 0, kelvor::video::SColorf{c[0], c[1], c[2], 1.0f});
    }
}

// Reaches the meshes remembered in m_weapons. The cyborg's built-in nodes are never put there, so
// this does not change them.
void CCharacter::SetVisibleWeapon(bool visible) {
    if (!GetMeshNode() || m_weaponName.empty()) return;
    for (ISceneNode* weapon : m_weapons) {
        if (weapon) weapon->setVisible(visible);
    }
}

void CCharacter::DetachWeapon(std::size_t slot) {
    if (ISceneNode* weapon = m_weapons[slot]) {
        // The slot keeps a plain pointer, and removing the node from its parent may destroy it, so
        // the slot is cleared right after.
        if (weapon->getParent()) weapon->remove();
    }
    m_weapons[slot] = nullptr;
}

ISceneNode* CCharacter::AttachWeaponMesh(const std::string& key, const char* bone, std::size_t slot) {
    ISceneNode* mesh = GetMeshNode();
    const _CResourceElement* entry = CResourceDic::GetInstance()->GetResource(key);
    if (!mesh || !entry) return nullptr;
    ISceneNode* target = mesh->getSceneNodeFromName(bone);
    const SceneAssets& builders = SceneAssetBuilders();
    if (!target || !builders.constructScene) return nullptr;
    SceneAssets::Node weapon =
        builders.constructScene(m_driver, entry->file.c_str(), ports::get<IEngine>().getColladaFactory());
    if (!weapon) return nullptr;
    // The old weapon goes only when the new one has been built and its bone found; any failure
    // above leaves the slot as it was.
    DetachWeapon(slot);
    target->addChild(weapon.get());
    // The bone's node keeps the weapon alive once the local reference ends; m_weapons merely
    // remembers it for hiding and detaching.
    m_weapons[slot] = weapon.get();
    return weapon.get();
}

void CCharacter::InitSetWeapon(bool, bool visible) {
    ISceneNode* mesh = GetMeshNode();
    if (!mesh || m_weaponName.empty()) return;
    const std::string key = CInventory::ConvertItemName_BlankToUnderbar(m_weaponName);
    const _CResourceElement* entry = CResourceDic::GetInstance()->GetResource(key);
    if (!entry) return;
    // In a weapon's resource entry the animation file field holds the name of its wielder, and
    // that decides where the weapon goes.
    const std::string& wielder = entry->animationFile;
    if (wielder == characters::kVuvodud) {
        DetachWeapon(0);
        if (AttachWeaponMesh(key, "Bip01_Spine1", 0)) setNodeVisible(mesh, "Bip01_Spine1", visible);
    } else if (wielder == characters::kZavada) {
        // Nothing is hung up for this wielder at set-up; SetWeapon attaches the pair when it is
        // taken in hand.
        DetachWeapon(0);
        DetachWeapon(1);
    } else if (wielder == characters::kCyborg) {
        // All nodes are hidden first so that the previous weapon does not stay visible beside the
        // new one. For these parts the entry's file field is the name of a node in the mesh: key
        // "light_blade" looks up "light_blade_l" and "light_blade_r".
        for (const char* node : kCyborgNodes) setNodeVisible(mesh, node, false);
        for (const char* side : {"_l", "_r"}) {
            if (const _CResourceElement* part = CResourceDic::GetInstance()->GetResource(key + side)) {
                setNodeVisible(mesh, part->file.c_str(), true);
                setNodeVisible(mesh, (part->file + "_kal").c_str(), true);
            }
        }
    } else {
        const char* bone = WeaponBone(wielder.c_str());
        if (AttachWeaponMesh(key, bone, 0)) setNodeVisible(mesh, bone, visible);
    }
}

void CCharacter::SetWeapon(const char* wielder, bool inHand, const char*) {
    ISceneNode* mesh = GetMeshNode();
    if (!mesh || !wielder) return;
    const std::string key = CInventory::ConvertItemName_BlankToUnderbar(m_weaponName);
    if (characters::kCyborg == wielder) {
        for (const char* node : kCyborgNodes) setNodeVisible(mesh, node, false);
        if (m_weaponName.empty()) {
            // Without a weapon the first four nodes of the list, the electronic claws, are shown,
            // so the order of kCyborgNodes matters.
            for (int i = 0; i < 4; ++i) setNodeVisible(mesh, kCyborgNodes[i], true);
            return;
        }
        for (const char* side : {"_l", "_r"}) {
            if (const _CResourceElement* part = CResourceDic::GetInstance()->GetResource(key + side)) {
                setNodeVisible(mesh, part->file.c_str(), true);
                setNodeVisible(mesh, (part->file + "_kal").c_str(), true);
            }
        }
        return;
    }
    if (m_weaponName.empty()) return;
    if (characters::kVuvodud == wielder) {
        // Both models use slot 0, so attaching one removes the other when the weapon moves between
        // hand and back.
        if (inHand) {
            AttachWeaponMesh(key + "_hand", "Bip01_R_Hand", 0);
        } else {
            AttachWeaponMesh(key + "_back", "Bip01_Spine1", 0);
        }
    } else if (characters::kZavada == wielder) {
        if (!inHand) {
            DetachWeapon(0);
            DetachWeapon(1);
        } else {
            // The one wielder here with two meshes, so slot 1 is filled as well, and putting the
            // weapons away must empty both slots.
            AttachWeaponMesh(key + "_Left", "Bip01_L_Hand", 0);
            AttachWeaponMesh(key + "_Right", "Bip01_R_Hand", 1);
        }
    } else {
        // `inHand` makes no difference for the remaining wielders: the weapon stays on the bone
        // that WeaponBone names.
        AttachWeaponMesh(key, WeaponBone(wielder), 0);
    }
}

void CCharacter::SetCharWeapon(const char* name) {
    const int index = CPartySystem::GetCharIndex(name ? name : "");
    if (index < 0) return;
    const GameState* game = GameState::GetInstanceIfAny();
    // Without a running game the id is 0, the same as for no stored weapon, and the character
    // keeps the weapon name it had.
    const std::uint32_t id = game ? storedWeapon(game->progress(), static_cast<std::size_t>(index)) : 0;
    if (id == 0) return;
    const CItem weapon = CItemManager::GetInstance()->GetItem(id);
    if (weapon.IsEmpty()) return;
    // Has to be set before SetWeapon, which builds its resource key from this field and not from
    // an argument.
    m_weaponName = weapon.m_name;
    SetWeapon(name, true, "");
}

void CCharacter::AttachWeapon(bool toHand) {
    const std::string key = CInventory::ConvertItemName_BlankToUnderbar(m_weaponName);
    // The wielder is not considered here: the mesh goes to the right hand or to the node "ground",
    // in slot 0 either way, so moving it replaces the former one.
    AttachWeaponMesh(key, toHand ? "Bip01_R_Hand" : "ground", 0);
}
