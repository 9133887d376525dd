#pragma once

#include "game/data/Singleton.h"
#include "kelvor/core/math/vector3d.h"

#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

class IGameBase;
class CEffect;

namespace kelvor::scene {
class ISceneNode;
}

/// Creates effects, pools the finished ones per file for reuse (first in, first out), plays them, keeps them on a
/// game object or one of its bones, and takes finished ones back. Effects are freed only by ReleaseAll, when a level is
/// cleared; every handle held elsewhere is then invalid. Sets are ordered by creation, never by address.
class CEffectManager : public Singleton<CEffectManager> {
public:
    struct _EFFECT_BIND_INFO {
        CEffect* effect = nullptr;
        std::uint32_t objectId = 0;
        kelvor::core::vector3df offset;
        std::string bone;
    };

    /// Not yet playing; null when the file gave no scene node.
    CEffect* GetNewEffect(const char* file);
    /// Null when the file gave no scene node.
    CEffect* PlayEffect(const char* file, kelvor::scene::ISceneNode* parent, IGameBase* bindTo, int loops, bool restart,
                        const char* bone = nullptr);
    void PushPlaying(CEffect* effect);
    void PushRest(CEffect* effect);
    void DropEffect(CEffect* effect);
    void AdjustEffectBind(CEffect* effect, std::uint32_t objectId, const kelvor::core::vector3df& offset);
    void UnBindEffect(CEffect* effect);
    void SetVisible_AllBind(bool visible);
    CEffect* GetExistEffect(unsigned index) const { return index < m_index.size() ? m_index[index] : nullptr; }
    static void DefaultLoopCallback(CEffect*, int) {}
    void Update(int dt);
    void ReleaseAll();
    void Destroy() { ReleaseAll(); }

    bool IsPlaying(const CEffect* effect) const;
    std::size_t PlayingCount() const { return m_playing.size(); }
    std::size_t IdleCount(const std::string& file) const;
    const _EFFECT_BIND_INFO* GetBinding(const CEffect* effect) const;

private:
    friend class Singleton<CEffectManager>;
    CEffectManager() = default;
    ~CEffectManager() { ReleaseAll(); }

    /// By manager index, which is creation order.
    struct ByIndex {
        bool operator()(const CEffect* a, const CEffect* b) const;
    };

    std::set<CEffect*, ByIndex> m_playing;
    std::map<std::string, std::list<CEffect*>> m_idle;
    std::list<CEffect*> m_all;
    std::map<CEffect*, _EFFECT_BIND_INFO, ByIndex> m_bindings;
    std::vector<CEffect*> m_index;
};
