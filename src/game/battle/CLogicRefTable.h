#pragma once

#include "game/battle/BattleTypes.h"
#include "game/data/Singleton.h"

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
/// animation events and where they play, event replacements and buff effects. One set of tables is the running
/// application's service (`tables()`), which begins empty in every game the process makes. Nothing is built in except
/// the buff effect names of the buff table.
class CLogicRefTable : public Singleton<CLogicRefTable> {
public:
    /// The running application's tables.
    static CLogicRefTable& tables() { return *GetInstance(); }

    /// The clip of exactly this state code; an absent code is recorded with an empty name, which is returned.
    static const std::string& GetStateTypeAnimation(CHARACTER_STATE state);
    /// The bone of an effect or event, or an empty string.
    static std::string GetPosNameFromEffectName(const char* name);
    /// Replaces `effects` with the event's list and answers true; false leaves it as it was.
    static bool GetEffectInfoFromEventName(const char* event, std::list<SCRIPT_EFFECT_INFO>& effects);
    /// Empties every table, as before the buff table and the battle scripts filled them.
    static void Clear();

    std::map<CHARACTER_STATE, std::string> m_mapStateTypeAnimation;
    std::map<int, std::string> m_mapBuffIndexEffectName;
    std::map<int, std::string> m_mapBuffIndexEffectRootName;
    std::map<int, std::string> m_mapBuffIndexEffectHeadName;
    std::map<std::string, std::string> m_mapEffectNamePosName;
    std::map<std::string, std::list<SCRIPT_EFFECT_INFO>> m_mapEventNameScriptEffectInfo;
    std::map<int, std::map<std::string, std::string>> m_mapAnimationEventMap;
    std::list<SEVENT_TRANS> m_EventTransList;

private:
    friend class Singleton<CLogicRefTable>;
    CLogicRefTable() = default;
};
