#pragma once

#include "kelvor/core/SColor.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class CCharacter;
class CEffect;
class CNpcVendor;
class IGameBase;
class MrtManager;

/// What the flow's roles hold, each in the role that alone uses it (GameFlow.h): the scene's pauses and cut-scene
/// skip, the field controls' focus, the dialogue's conversation and the level look's environment. Times are
/// milliseconds. A plain pointer is borrowed, and whoever removes the object clears it.
namespace flow {

struct Pause {
    bool byUser = false;
    bool bySystem = false;

    bool any() const { return byUser || bySystem; }
};

struct CutSceneSkip {
    bool done = false;   ///< The scene is running at a thousand times its speed, undrawn.
    int countdown = -1;  ///< Until `done`; negative when no skip has been asked for.
};

/// What the leader faces and touches.
struct Focus {
    IGameBase* object = nullptr;  ///< What the hand button acts on.
    CEffect* marker = nullptr;
    CCharacter* talkTarget = nullptr;
    std::set<std::uint32_t> touchedNow;  ///< Object ids.
    std::set<std::uint32_t> touchedLastFrame;
};

struct TalkLine {
    std::uint32_t nameTextId = 0;
    std::uint32_t dialogTextId = 0;
};

struct Dialog {
    bool shown = false;    ///< A script's popup sets it too.
    bool npcTalk = false;  ///< A script says that an NPC's talk is under way; the stick stays away meanwhile.
    std::string text;
    std::string speakerName;
    CCharacter* partner = nullptr;
    CNpcVendor* pendingVendor = nullptr;  ///< The shop to open on the next entry into the field.
    std::vector<TalkLine> talkList;
    std::map<std::uint32_t, std::uint32_t> npcTalkRanges;  ///< By NPC id: first line * 10000 + last line.
    std::map<std::uint32_t, std::string> normalTalkTexts;  ///< By NPC id.
};

struct Fog {
    bool enabled = false;
    kelvor::video::SColor color;  ///< 3D frames are cleared to it.
    float start = 2000;
    float end = 15000;
};

struct RandomEnvEffect {
    std::string file;
    std::uint32_t minInterval = 0;
    std::uint32_t maxInterval = 0;
    std::uint32_t elapsed = 0;
    std::uint32_t nextInterval = 0;
};

/// A level's look beyond its geometry.
struct Environment {
    Fog fog;
    float farClip = 50000;
    kelvor::video::SColor ambient{255, 255, 255, 255};  ///< Modulates the characters' lighting.
    std::vector<RandomEnvEffect> randomEffects;
    MrtManager* postEffect = nullptr;  ///< The one that is drawn, of the flow's.
    /// The sepia look is on, so a restored context must make its effect again.
    bool sepia = false;
};

}  // namespace flow
