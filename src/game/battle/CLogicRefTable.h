#pragma once

#include "game/battle/BattleTypes.h"

#include <list>
#include <map>
#include <string>

/// An effect that an animation event starts.
struct SCRIPT_EFFECT_INFO {
    enum Kind : int { OnActor = 1, OnEachTarget = 2 };

    std::string strEffect;
    int32_t nKind = 0;
    int32_t nLoops = 0;
};

/// A rule that replaces one animation event by another for one skill of one character.
struct SEVENT_TRANS {
    int32_t nSkillID = 0;
    std::string strEvent;
    std::string strReplacement;
    std::string strCharacterName;
};

/// The battle's lookup tables that the battle scripts fill while they run: the clip of each state, the effects of
/// animation events and where they play, event replacements and buff effects. Every table is shared; an instance only
/// names them. Nothing is built in except the buff effect names of the buff table.
class CLogicRefTable {
public:
    /// The clip of exactly this state code; an absent code is recorded with an empty name, which is returned.
    static const std::string& GetStateTypeAnimation(CHARACTER_STATE state);
    /// The bone of an effect or event, or an empty string.
    static std::string GetPosNameFromEffectName(const char* name);
    /// Replaces `effects` with the event's list and answers true; false leaves it as it was.
    static bool GetEffectInfoFromEventName(const char* event, std::list<SCRIPT_EFFECT_INFO>& effects);
    /// Empties every table, as before the buff table and the battle scripts filled them.
    static void Clear();

    static std::map<CHARACTER_STATE, std::string> m_mapStateTypeAnimation;
    static std::map<int, std::string> m_mapBuffIndexEffectName;
    static std::map<int, std::string> m_mapBuffIndexEffectRootName;
    static std::map<int, std::string> m_mapBuffIndexEffectHeadName;
    static std::map<std::string, std::string> m_mapEffectNamePosName;
    static std::map<std::string, std::list<SCRIPT_EFFECT_INFO>> m_mapEventNameScriptEffectInfo;
    static std::map<int, std::map<std::string, std::string>> m_mapAnimationEventMap;
    static std::list<SEVENT_TRANS> m_EventTransList;
};
