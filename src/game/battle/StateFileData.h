#pragma once

// The records of the battle's scripted scenes: steps that say who acts on whom with which clip, and the animation
// events raised meanwhile.

#include <cstdint>
#include <list>
#include <map>
#include <string>

/// A character that a state file names: a side and, for heroes, a character id, for enemies 111 to 113.
struct SSCRIPT_CHARACTER {
    int32_t nTeam = 0;
    int32_t nCharID = 0;
};

struct SCharacterType {
    int32_t nTeam = 0;
    int32_t nCharID = 0;
};

/// State files name enemies "enemy0" to "enemy2", read as these ids.
namespace ScriptEnemy {
inline constexpr int32_t First = 111;
inline constexpr int32_t Second = 112;
inline constexpr int32_t Third = 113;
}  // namespace ScriptEnemy

struct SEFFECT_DATA {
    std::string strEffect;
    int32_t nTeam = 1;
    int32_t nCharID = ScriptEnemy::First;
    int32_t nLoop = 1;
};

/// One scripted step.
struct SSCRIPT_DATA {
    std::string strStepName;
    SSCRIPT_CHARACTER who{0, 0};
    SSCRIPT_CHARACTER target{1, ScriptEnemy::First};
    bool bTargetBack = false;
    bool bVisible = true;
    bool bHasVisible = false;
    std::list<SCharacterType> listVisible;
    float fGameRatio = -1.0f;
    float fCamRatio = 1.0f;
    int32_t nDelay = 0;  ///< Milliseconds.
    bool bFogOn = false;
    bool bFogOff = false;
    uint8_t fogColor[4] = {0, 0, 0, 255};
    float fFogStart = 100.0f;
    float fFogEnd = 1500.0f;
    float fFogDensity = 0.6f;
    std::string strAnim;
    bool bLoop = false;
    bool bAnimEnd = true;
    bool bDirTo = false;
    bool bSetDir = false;
    float fAnimRatio = 1.0f;
    float fSpeed = 0;
    float fDistance = 0;
    std::list<SEFFECT_DATA> listEffect;
    std::string strNextState;
    std::string strCamAnim;
};

/// One animation event of a scene.
struct SANIMEVENT_DATA {
    std::string strEventName;
    SSCRIPT_CHARACTER who{0, 0};
    std::list<SSCRIPT_CHARACTER> listTarget;
    std::string strHittedAnim;
    int32_t nDamageValue = 0;
    int32_t nAttackValue = 0;
    float fAnimRatio = 1.0f;
    float fGameRatio = -1.0f;
    std::list<SEFFECT_DATA> listEffect;
};

using ScriptStepMap = std::map<std::string, SSCRIPT_DATA>;
using AnimEventMap = std::map<std::string, SANIMEVENT_DATA>;
