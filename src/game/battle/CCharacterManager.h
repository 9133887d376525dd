#pragma once

#include "game/battle/BattleTypes.h"
#include "game/battle/SSkillInfo.h"
#include "game/battle/StateFileData.h"
#include "game/data/CCharacterInfo.h"

#include <array>
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

class CCharacterLogic;
class CPhysicalWorld;
class TiXmlNode;

/// A pair of values of the quest-item table.
struct SQuestItem {
    int32_t nFirst = 0;
    int32_t nSecond = 0;
};

/// One cell of a side's formation grid.
struct SLocationSlot {
    CCharacterLogic* pOccupant = nullptr;
    float fRatio = 0;
    float fOffset = 0;
};

/// The battle's registry and data store: the six combatant slots (heroes first, then enemies), and every table the
/// battle reads, loaded once when the manager is first used. The slots own their combatants: storing over one, or
/// clearing the slots at battle start, destroys the one that was there after taking it out of the ready list and the
/// physical world.
class CCharacterManager {
public:
    static constexpr unsigned short SlotCount = 6;
    static constexpr int TeamCount = 2;
    static constexpr int LocationRows = 6;
    static constexpr int LocationCells = 5;
    /// Rows of the character table whose tendency the HUD keeps.
    static constexpr int HeroRows = 8;

    static CCharacterManager* GetInstance();

    /// Empties the ready list and destroys every combatant still in a slot. Counts and control index stay.
    void Init();

    CCharacterLogic* GetCharacterLogic(short slot) const;
    /// The bound is the count of both sides together, as the callers expect: past a side's own count it can answer
    /// with a member of the other side. A list of one side's members takes them from TeamMember.
    CCharacterLogic* GetCharacterLogic(unsigned short index, TEAM_TYPE team) const;
    /// The member `index` of a side, bounded by that side's own count; null past it or where the slot is free.
    CCharacterLogic* TeamMember(unsigned short index, TEAM_TYPE team) const;
    void SetCharacterLogic(unsigned short slot, CCharacterLogic* combatant);
    /// Also writes the slot into the combatant.
    void SetCharacterLogic(unsigned short index, TEAM_TYPE team, CCharacterLogic* combatant);
    /// Drops the slot's reference to its combatant and clears the slot.
    void ReleaseCharacterLogic(unsigned short index, TEAM_TYPE team);
    /// Clears the slot and leaves the combatant alone.
    void ClearCharacterLogic(unsigned short index, TEAM_TYPE team);
    unsigned short GetOtherTeamNum(TEAM_TYPE team) const;
    /// Heroes and enemies together: the slots in use are 0 to this count less one.
    int GetTotalNum() const { return m_nPlayerNum + m_nEnemyNum; }

    void InitLocationInfo();
    short SetLocationInfo(int row, CCharacterLogic* combatant, short cell);
    short GetLocationInfo(int row, CCharacterLogic* combatant, short cell) const;

    /// Reloads the display names of characters and skills for a language; combatants keep their copies.
    void SetLocalization(int language);

    /// Reads every table again, as the constructor does, and empties the logic tables that the battle scripts fill:
    /// a second start in the same process begins from the tables.
    void LoadTables();

    // State files.
    void LoadLimitBreakData();
    void LoadScriptData(TiXmlNode* node, SSCRIPT_DATA& step);
    void LoadEventData(TiXmlNode* node, SANIMEVENT_DATA& event);
    void LoadEffectList(TiXmlNode* node, std::list<SEFFECT_DATA>& effects);
    /// True when the element asks to stand behind the character ("method" = "back").
    bool GetCharacterInfoInScript(TiXmlNode* node, TEAM_TYPE& team, int& characterID, bool unused);

    /// The physical world that combatants' bodies live in, so that destroying one takes it out first.
    void SetPhysicalWorld(CPhysicalWorld* world) { m_pPhysicalWorld = world; }
    /// Takes a combatant out of the ready list and the physical world and drops one reference to it.
    void DestroyCombatant(CCharacterLogic* combatant);
    void RemoveFromReadyList(const CCharacterLogic* combatant);

    /// The six slots, heroes first; null where free.
    const std::array<CCharacterLogic*, SlotCount>& Slots() const { return m_pCharacterLogic; }
    /// The formation cell of a team's row.
    const SLocationSlot& LocationInfo(int team, int row, int cell) const { return m_LocationInfo[team][row][cell]; }
    /// The slot of the hero the HUD controls.
    short ControlIndex() const { return m_nControlIndex; }
    void SetControlIndex(short slot) { m_nControlIndex = slot; }
    /// The index within a side (0 heroes, 1 enemies) that a picked target names.
    short PickedIndex(int team) const { return m_nPickedIndex[team]; }
    uint16_t PlayerNum() const { return m_nPlayerNum; }
    uint16_t EnemyNum() const { return m_nEnemyNum; }
    /// The counts of both sides, set together as a battle places its combatants.
    void SetSideCounts(uint16_t heroes, uint16_t enemies) {
        m_nPlayerNum = heroes;
        m_nEnemyNum = enemies;
    }
    /// Makes room for one more hero: each enemy moves up one slot, and every slot number that the combatants hold on
    /// an enemy moves with it. The caller has made sure that a slot is free.
    void MoveEnemiesUpOneSlot();

    // The tables and lists, to read; and to change, for the battle that fills and empties them.
    /// The character records, by name.
    const std::map<std::string, CCharacterInfo>& CharacterInfo() const { return m_mapCharacterInfo; }
    std::map<std::string, CCharacterInfo>& MutableCharacterInfo() { return m_mapCharacterInfo; }
    /// The skill records, by id.
    const std::map<int, SSkillInfo>& SkillInfo() const { return m_mapSkillInfo; }
    std::map<int, SSkillInfo>& MutableSkillInfo() { return m_mapSkillInfo; }
    /// Skill ids, by name.
    const std::map<std::string, int>& SkillID() const { return m_mapSkillID; }
    std::map<std::string, int>& MutableSkillID() { return m_mapSkillID; }
    /// Display names, by character row.
    const std::map<int, std::string>& DisplayNames() const { return m_mapDisplayName; }
    std::map<int, std::string>& MutableDisplayNames() { return m_mapDisplayName; }
    /// The limit breaks' steps, by state file.
    const std::map<std::string, ScriptStepMap>& ScriptData() const { return m_mapScriptData; }
    std::map<std::string, ScriptStepMap>& MutableScriptData() { return m_mapScriptData; }
    /// The limit breaks' animation events, by state file.
    const std::map<std::string, AnimEventMap>& AnimEventData() const { return m_mapAnimEventData; }
    std::map<std::string, AnimEventMap>& MutableAnimEventData() { return m_mapAnimEventData; }
    /// The quest-item table, by row.
    const std::map<int, std::vector<SQuestItem>>& QuestItems() const { return m_mapQuestItem; }
    std::map<int, std::vector<SQuestItem>>& MutableQuestItems() { return m_mapQuestItem; }
    /// State files of the limit breaks, by skill id.
    const std::map<int, std::string>& LimitBreakNames() const { return m_mapLimitBreakName; }
    std::map<int, std::string>& MutableLimitBreakNames() { return m_mapLimitBreakName; }
    /// The buffs that the AI may choose.
    const std::vector<int>& BuffCandidates() const { return m_vecBuffCandidate; }
    std::vector<int>& MutableBuffCandidates() { return m_vecBuffCandidate; }
    /// The combatants whose turn is due, in order.
    const std::list<CCharacterLogic*>& ReadyCharacters() const { return m_listReadyCharacter; }
    std::list<CCharacterLogic*>& MutableReadyCharacters() { return m_listReadyCharacter; }
    /// The heroes' tendencies, by name.
    const std::map<std::string, int>& Tendencies() const { return m_mapTendency; }
    std::map<std::string, int>& MutableTendencies() { return m_mapTendency; }
    /// Whether a slot's total damage shows, by slot.
    const std::map<int, bool>& TotalDamageShow() const { return m_mapTotalDamageShow; }
    std::map<int, bool>& MutableTotalDamageShow() { return m_mapTotalDamageShow; }

private:
    CCharacterManager();
    ~CCharacterManager();
    CCharacterManager(const CCharacterManager&) = delete;
    CCharacterManager& operator=(const CCharacterManager&) = delete;

    /// The global slot of a side's index, or -1 when it lies beyond the six.
    int SlotOf(unsigned short index, TEAM_TYPE team) const;

    void LoadCharacterTable(const char* textValuePath);
    void LoadSkillTable(const char* skillNamePath);
    void LoadQuestItemTable();
    void LoadBuffTable();

    std::array<CCharacterLogic*, SlotCount> m_pCharacterLogic{};
    SLocationSlot m_LocationInfo[TeamCount][LocationRows][LocationCells]{};
    short m_nControlIndex = 0;
    short m_nPickedIndex[TeamCount] = {0, 0};
    uint16_t m_nPlayerNum = 0;
    uint16_t m_nEnemyNum = 0;
    CPhysicalWorld* m_pPhysicalWorld = nullptr;
    std::map<std::string, CCharacterInfo> m_mapCharacterInfo;
    std::map<int, SSkillInfo> m_mapSkillInfo;
    std::map<std::string, int> m_mapSkillID;
    std::map<int, std::string> m_mapDisplayName;
    std::map<std::string, ScriptStepMap> m_mapScriptData;
    std::map<std::string, AnimEventMap> m_mapAnimEventData;
    std::map<int, std::vector<SQuestItem>> m_mapQuestItem;
    std::map<int, std::string> m_mapLimitBreakName;
    std::vector<int> m_vecBuffCandidate;
    std::list<CCharacterLogic*> m_listReadyCharacter;
    std::map<std::string, int> m_mapTendency;
    std::map<int, bool> m_mapTotalDamageShow;
};
