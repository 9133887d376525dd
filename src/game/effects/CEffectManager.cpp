/*
 * Plays effects from pools kept per file name and lets them follow game objects. An effect comes
 * from the idle pool or is newly created, stays in `m_playing` while it runs, and goes back to its
 * pool when `Update` finds it finished. Bindings hold an object's ID instead of a pointer, so the
 * object is looked up again on each update and may vanish in between. `m_all` lists each created
 * effect once, which is what `ReleaseAll` relies on.
 */
#include "game/effects/CEffectManager.h"

#include "game/data/ApplicationPorts.h"
#include "game/data/Ports.h"
#include "game/effects/CEffect.h"
#include "game/world/CBaseObjectIndex.h"
#include "game/world/CMapObject.h"
#include "game/world/CMovement.h"
#include "game/world/IAnimatedObject.h"
#include "kelvor/core/math/quaternion.h"
#include "kelvor/scene/ISceneNode.h"

#include <vector>

// Effects with equal indices count as the same one under this order, so indices must stay
// distinct.
bool CEffectManager::ByIndex::operator()(const CEffect* a, const CEffect* b) const {
    return a->m_index < b->m_index;
}

CEffect* CEffectManager::GetNewEffect(const char* file) {
    if (!file) return nullptr;
    const IEngine& app = ports::get<IEngine>();
    auto* effect = new CEffect();
    effect->Create(file, app.getDriver(), app.getColladaFactory());
    // Without a mesh node the effect is dropped before it enters any list, so `ReleaseAll` never
    // sees it.
    if (!effect->GetMeshNode()) {
        effect->drop();
        return nullptr;
    }
    // The size before the push is the index: the first effect gets 0, the next 1.
    effect->m_index = static_cast<std::uint32_t>(m_index.size());
    effect->m_fileName = file;
    m_index.push_back(effect);
    m_all.push_back(effect);
    return effect;
}

CEffect* CEffectManager::PlayEffect(const char* file, kelvor::scene::ISceneNode* parent, IGameBase* bindTo, int loops,
                                    bool restart, const char* bone) {
    if (!file) return nullptr;
    CEffect* effect = nullptr;
    // The effect that has rested longest is reused first, as `PushRest` adds at the back.
    if (auto pool = m_idle.find(file); pool != m_idle.end() && !pool->second.empty()) {
        effect = pool->second.front();
        pool->second.pop_front();
    } else {
        effect = GetNewEffect(file);
        if (!effect) return nullptr;
    }
    kelvor::scene::ISceneNode* node = effect->GetMeshNode();
    if (parent && node->getParent() != parent) parent->addChild(node);
    node->setVisible(true);
    // A pooled effect still carries the finished mark of its last run; left set, the next `Update`
    // would pool it again at once.
    effect->m_finished = false;
    effect->m_loops = loops;
    if (restart) effect->SetAnim(0, true);
    PushPlaying(effect);
    // An existing binding is kept with its object and bone; `AdjustEffectBind` is the way to
    // change the object or offset.
    if (bindTo && !m_bindings.contains(effect)) {
        m_bindings[effect] = {effect, bindTo->GetObjectID(), {}, bone ? bone : ""};
    }
    node->setScale({1, 1, 1});
    return effect;
}

void CEffectManager::PushPlaying(CEffect* effect) {
    m_playing.insert(effect);
}

void CEffectManager::PushRest(CEffect* effect) {
    m_idle[effect->m_fileName].push_back(effect);
}

// Leaves the effect in `m_playing`; the caller must erase it there, as `Update` does.
void CEffectManager::DropEffect(CEffect* effect) {
    if (kelvor::scene::ISceneNode* node = effect->GetMeshNode()) node->setVisible(false);
    PushRest(effect);
}

void CEffectManager::AdjustEffectBind(CEffect* effect, std::uint32_t objectId, const kelvor::core::vector3df& offset) {
    if (!effect) return;
    auto found = m_bindings.find(effect);
    if (found != m_bindings.end()) {
        found->second.objectId = objectId;
        found->second.offset = offset;
    } else {
        m_bindings[effect] = {effect, objectId, offset, ""};
    }
}

void CEffectManager::UnBindEffect(CEffect* effect) {
    m_bindings.erase(effect);
}

void CEffectManager::SetVisible_AllBind(bool visible) {
    for (auto& [effect, binding] : m_bindings) {
        if (kelvor::scene::ISceneNode* node = effect->GetMeshNode()) node->setVisible(visible);
    }
}

bool CEffectManager::IsPlaying(const CEffect* effect) const {
    return m_playing.contains(const_cast<CEffect*>(effect));
}

std::size_t CEffectManager::IdleCount(const std::string& file) const {
    auto found = m_idle.find(file);
    return found == m_idle.end() ? 0 : found->second.size();
}

const CEffectManager::_EFFECT_BIND_INFO* CEffectManager::GetBinding(const CEffect* effect) const {
    auto found = m_bindings.find(const_cast<CEffect*>(effect));
    return found == m_bindings.end() ? nullptr : &found->second;
}

void CEffectManager::Update(int dt) {
    // Finished and unbound effects are only gathered during the loops, since erasing the current
    // entry would invalidate the iteration.
    std::vector<CEffect*> finished;
    for (CEffect* effect : m_playing) {
        effect->Update(dt);
        if (effect->m_finished) finished.push_back(effect);
    }

    std::vector<CEffect*> unbound;
    for (auto& [effect, binding] : m_bindings) {
        if (effect->m_loops == 0 || effect->m_finished) {
            unbound.push_back(effect);
            continue;
        }
        IGameBase* object = CBaseObjectIndex::GetInstance()->FindByID(binding.objectId);
        if (!object) {
            // It dies with its object.
            effect->m_finished = true;
            // The next `Update` acts on these marks: it gathers the effect as finished, removes
            // its binding and returns it to the pool.
            effect->m_loops = 0;
            continue;
        }
        kelvor::core::matrix4 m;
        kelvor::scene::ISceneNode* objectNode = nullptr;
        if (object->IsMapObject()) {
            if (auto* mapObject = dynamic_cast<CMapObject*>(object); mapObject && mapObject->GetMeshNode()) {
                objectNode = mapObject->GetMeshNode();
                m = objectNode->getAbsoluteTransformation();
            }
        } else if (object->IsCharacter()) {
            auto* character = dynamic_cast<IAnimatedObject*>(object);
            auto* steering = dynamic_cast<CMovement*>(object);
            if (character && steering && character->GetMeshNode()) {
                objectNode = character->GetMeshNode();
                if (objectNode->isVisible()) {
                    m = objectNode->getAbsoluteTransformation();
                } else {
                    // For a hidden character only the position is taken, from its movement, so the
                    // effect gets no rotation from the node.
                    m.setTranslation(steering->GetPos());
                }
            }
        }
        kelvor::scene::ISceneNode* node = effect->GetMeshNode();
        if (!node) continue;
        // A bound bone supplies the whole transform and the offset is ignored. If the object's
        // node has no such bone, the effect stays where it was.
        if (!binding.bone.empty() && objectNode) {
            if (kelvor::scene::ISceneNode* bone = objectNode->getSceneNodeFromName(binding.bone.c_str())) {
                node->setAbsoluteTransformation(bone->getAbsoluteTransformation());
                node->setScale({1, 1, 1});
            }
            continue;
        }
        // The offset is not turned with the object: at (5,0,0) with offset (0,0,10) the effect
        // sits at (5,0,10) whatever the heading.
        node->setPosition(m.getTranslation() + binding.offset);
        node->setRotation(kelvor::core::quaternion(m));
    }
    // Bindings go before the effects are pooled, so a reused effect can be bound afresh by
    // `PlayEffect`.
    for (CEffect* effect : unbound) m_bindings.erase(effect);

    for (CEffect* effect : finished) {
        DropEffect(effect);
        m_playing.erase(effect);
    }
}

void CEffectManager::ReleaseAll() {
    m_playing.clear();
    m_idle.clear();
    m_bindings.clear();
    // One drop per created effect, whether it was playing or idle; the other containers are
    // emptied first so that none keeps a pointer to it.
    for (CEffect* effect : m_all) effect->drop();
    m_all.clear();
    m_index.clear();
}
