/*
 * Reads the battle's tables into maps and holds the combatants of the running battle in one array
 * of slots. Characters are kept by name and skills by row number, and a language change rewrites
 * just their texts. Players take the slots from 0 and enemies follow from m_nPlayerNum, so a team
 * and an index translate into a slot through SlotOf. A combatant that is replaced or released goes
 * through DestroyCombatant, which clears the pointers others hold to it before dropping it. The
 * formation grid is separate from the slots and records which combatant occupies which cell.
 */
#include "game/battle/CCharacterManager.h"

#include "game/battle/CLogicRefTable.h"
#include "game/battle/logic/CCharacterLogic.h"
#include "game/data/ApplicationServices.h"
#include "game/data/DataFiles.h"
#include "game/data/DataFormats.h"
#include "game/data/KResource.h"
#include "game/data/StatCodes.h"
#include "game/data/TableNames.h"
#include "game/data/TextNumbers.h"
#include "game/physics/CPhysicalWorld.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

/// The character table's drop entries follow its stat columns.
constexpr int FirstDrop = StatCodes::Count, DropWidth = 5;

/// The columns of the skill table.
namespace SkillColumn {
constexpr int Column0 = 0, MPConsume = 1, Attack = 2, Damage = 3, MagicAttack = 4, MagicDamage = 5, Column7 = 7;
constexpr int LimitBreakCost = 8, Darken = 9, AllTargets = 10, TargetType = 11, ProjectileMode = 12;
constexpr int ProjectileSpread = 13, ProjectileHeight = 14, ProjectileSpeed = 15;
// Five entries of seven columns fill columns 16 to 50, which is why the element columns start at
// 51. Changing the width or the count moves everything after them.
constexpr int FirstBuff = 16, BuffWidth = 7, BuffCount = 5;
constexpr int ElementType = 51, ElementValue = 52;
}  // namespace SkillColumn

const char* Text(const XMLData_& table, int row, int column) {
    return KResource::readStr(table, row, column);
}
int Int(const XMLData_& table, int row, int column) {
    return KResource::readInt(table, row, column);
}
float Float(const XMLData_& table, int row, int column) {
    return KResource::readFloat(table, row, column);
}
bool IsPlaceholder(const char* text) {
    // Compares the characters and not the pointers. The text must not be null.
    return std::string_view(GameCommon::Placeholder) == text;
}

/// A text of another table's row, or nothing when that table is missing or shorter.
const char* OptionalText(const XMLData_* table, int row, int column) {
    // A negative row is refused as well, since callers add an offset to a row or pass an index
    // taken from a different table.
    if (!table || row < 0 || row >= table->rowCount || column >= table->stringColumnCount) return "";
    return Text(*table, row, column);
}

/// Calls `fill` (table, row) for each row of a table; nothing for a missing one, which its reader has logged. The
/// battle then knows none of its records, and every lookup gives defaults.
template <typename Fill>
void ForEachRow(const XMLData_* table, Fill&& fill) {
    if (!table) return;
    for (int row = 0; row < table->rowCount; ++row) fill(*table, row);
}

/// The same for the rows named by their first text (table, row, name), passing over the placeholder's.
template <typename Fill>
void ForEachNamedRow(const XMLData_* table, Fill&& fill) {
    ForEachRow(table, [&](const XMLData_& rows, int row) {
        const char* name = Text(rows, row, 0);
        if (!IsPlaceholder(name)) fill(rows, row, name);
    });
}

void FillCharacter(CCharacterInfo& info, const XMLData_& table, int row) {
    info.m_strHitMaterial = Text(table, row, 1);
    info.m_strWeaponSound = Text(table, row, 2);
    info.m_strBaseName = Text(table, row, 3);
    StatCodes::LoadRow(info, table, row);
    // A drop is read only when all five of its columns exist. A row with 12 columns after
    // FirstDrop gives two drops, and the two columns left over are ignored.
    for (int first = FirstDrop; first + DropWidth - 1 < table.numberColumnsOf(row); first += DropWidth) {
        // An empty entry is passed over without ending the search, so drops after a gap still
        // count.
        if (Int(table, row, first) <= 0) continue;
        info.m_vecDropItem.push_back({Int(table, row, first), Int(table, row, first + 1), Int(table, row, first + 2),
                                      static_cast<float>(Int(table, row, first + 3)),
                                      static_cast<float>(Int(table, row, first + 4))});
    }
}

void FillSkill(SSkillInfo& skill, const XMLData_& table, int row) {
    using namespace SkillColumn;
    skill.strHitSound = Text(table, row, 1);
    skill.nColumn0 = Int(table, row, Column0);
    skill.nMPConsume = Int(table, row, MPConsume);
    // The cast keeps the low 16 bits: 70000 in the table would become 4464, and -1 would become
    // 65535.
    skill.nAttack = static_cast<uint16_t>(Int(table, row, Attack));
    skill.nDamage = Int(table, row, Damage);
    skill.nMagicAttack = static_cast<uint16_t>(Int(table, row, MagicAttack));
    skill.nMagicDamage = Int(table, row, MagicDamage);
    skill.fColumn7 = Float(table, row, Column7);
    skill.fLimitBreakCost = Float(table, row, LimitBreakCost);
    skill.bDarken = Int(table, row, Darken) != 0;
    skill.bAllTargets = Int(table, row, AllTargets) != 0;
    skill.nTargetType = Int(table, row, TargetType);
    skill.nProjectileMode = Int(table, row, ProjectileMode);
    skill.nProjectileSpread = Int(table, row, ProjectileSpread);
    skill.nProjectileHeight = Int(table, row, ProjectileHeight);
    skill.fProjectileSpeed = Float(table, row, ProjectileSpeed);
    for (int entry = 0; entry < BuffCount; ++entry) {
        // Entry 2 starts at column 16 + 2 * 7 = 30, and the last one, entry 4, at 44.
        const int k = FirstBuff + entry * BuffWidth;
        // An id of 0 marks an unused entry. Row 0 of the buff table can therefore not be given by
        // a skill.
        if (Int(table, row, k) == 0) continue;
        SBuffInfo buff;
        buff.nBuffID = Int(table, row, k);
        buff.nValue = Int(table, row, k + 1);
        buff.bPercent = Int(table, row, k + 2) != 0;
        buff.nDuration = Int(table, row, k + 3);
        // Duration and hits start from the same column, so an edit to the table changes both.
        buff.nHits = Int(table, row, k + 3);
        buff.bPrimaryQueue = Int(table, row, k + 4) != 0;
        buff.bStack = Int(table, row, k + 5) != 0;
        buff.nTargetKind = Int(table, row, k + 6);
        skill.vecBuff.push_back(buff);
    }
    skill.nElementType = Int(table, row, ElementType);
    skill.nElementValue = static_cast<uint16_t>(Int(table, row, ElementValue));
}

}  // namespace

CCharacterManager* CCharacterManager::GetInstance() {
    // Creation and deletion are both handed to ApplicationServices, so callers must not delete the
    // pointer they get.
    return &ApplicationServices::Get<CCharacterManager>([] { return new CCharacterManager(); },
                                                        [](CCharacterManager* made) { delete made; });
}

CCharacterManager::CCharacterManager() {
    LoadTables();
}

CCharacterManager::~CCharacterManager() = default;

// Empties every map before filling it, so that a repeated load leaves no record of a row that has
// since gone. The logic tables must be cleared before LoadBuffTable, which writes the effect names
// into them. InitLocationInfo also empties the formation grid's occupants.
void CCharacterManager::LoadTables() {
    // The battle scripts add to the logic tables as well; a list of event effects would otherwise play each twice.
    CLogicRefTable::Clear();
    m_mapCharacterInfo.clear();
    m_mapSkillInfo.clear();
    m_mapSkillID.clear();
    m_mapDisplayName.clear();
    m_mapQuestItem.clear();
    m_mapTendency.clear();
    InitLocationInfo();
    const std::string textValue = GameCommon::getTablePath(tables::kTexts);
    LoadCharacterTable(textValue.c_str());
    LoadLimitBreakData();
    const std::string skillName = GameCommon::getTablePath(tables::kSkillNames);
    LoadSkillTable(skillName.c_str());
    LoadQuestItemTable();
    LoadBuffTable();
}

// The row number becomes the character's id, while the name is the key of the record. Two rows of
// one name would leave a single record, the later one, but two display names, because those are
// kept by row. Without the text table the characters still load, with empty display names.
void CCharacterManager::LoadCharacterTable(const char* textValuePath) {
    const auto table = KResource::getXmlFile(GameCommon::getTablePath(tables::kCharacters).c_str());
    const auto names = table ? KResource::getXmlFile(textValuePath) : nullptr;
    ForEachNamedRow(table.get(), [&](const XMLData_& rows, int row, const char* name) {
        CCharacterInfo info;
        info.m_nCharID = row;
        info.m_strName = name;
        FillCharacter(info, rows, row);
        info.m_strDisplayName = OptionalText(names.get(), row + text_ids::kDisplayNames, 2);
        m_mapDisplayName[row] = info.m_strDisplayName;
        // Tendencies are kept just for the first HeroRows rows, and they are read from the record
        // before it is moved away.
        if (row < HeroRows) m_mapTendency[info.m_strName] = info.m_nTendency;
        // The move takes place in the assignment, after the name has been copied as the key, so
        // using info on both sides is fine.
        m_mapCharacterInfo[info.m_strName] = std::move(info);
    });
}

// A skill's id is its row number, and placeholder rows leave gaps in the ids instead of shifting
// later ones. The name table is read at the same row, so both tables must keep their rows in step.
void CCharacterManager::LoadSkillTable(const char* skillNamePath) {
    const auto table = KResource::getXmlFile(GameCommon::getTablePath(tables::kSkills).c_str());
    const auto names = table ? KResource::getXmlFile(skillNamePath) : nullptr;
    ForEachNamedRow(table.get(), [&](const XMLData_& rows, int row, const char* name) {
        SSkillInfo skill;
        skill.strName = name;
        FillSkill(skill, rows, row);
        skill.strDisplayName = OptionalText(names.get(), row, 0);
        skill.strDescription = OptionalText(names.get(), row, 1);
        // The id must be stored before the next line moves the skill, and its name with it, into
        // the map.
        m_mapSkillID[skill.strName] = row;
        m_mapSkillInfo[row] = std::move(skill);
    });
}

void CCharacterManager::LoadQuestItemTable() {
    const auto table = KResource::getXmlFile(GameCommon::getTablePath(tables::kQuestItems).c_str());
    ForEachRow(table.get(), [&](const XMLData_& rows, int row) {
        const int key = Int(rows, row, 0);
        // A key of 0 marks a row without a record. A key that occurs twice keeps the pairs of its
        // later row.
        if (key == 0) return;
        std::vector<SQuestItem> pairs;
        // Pairs stand in columns 1 and 2, 3 and 4, and so on. In a row of six columns, column 5
        // has no partner and is not read.
        for (int column = 1; column + 1 < rows.numberColumnsOf(row); column += 2) {
            // A pair whose second number is 0 is left out, but its key still gets an entry,
            // possibly with an empty list.
            if (Int(rows, row, column + 1) != 0) pairs.push_back({Int(rows, row, column), Int(rows, row, column + 1)});
        }
        m_mapQuestItem[key] = std::move(pairs);
    });
}

// The row number is the id that a skill's buff entry names, so reordering this table changes which
// effect a buff shows. Placeholder rows get no entry at all.
void CCharacterManager::LoadBuffTable() {
    const auto table = KResource::getXmlFile(GameCommon::getTablePath(tables::kBuffs).c_str());
    // A row short of a text reads it as empty, without a complaint.
    ForEachRow(table.get(), [](const XMLData_& rows, int row) {
        const char* name = OptionalText(&rows, row, 0);
        if (IsPlaceholder(name)) return;
        CLogicRefTable::tables().m_mapBuffIndexEffectName[row] = name;
        CLogicRefTable::tables().m_mapBuffIndexEffectRootName[row] = OptionalText(&rows, row, 1);
        CLogicRefTable::tables().m_mapBuffIndexEffectHeadName[row] = OptionalText(&rows, row, 2);
    });
}

// Renames what is already loaded and touches no other values, so a battle can go on with its
// current figures. Characters and skills are handled apart: a language may bring one of the two
// text tables and lack the other.
void CCharacterManager::SetLocalization(int language) {
    const std::string textValue = GameCommon::getTablePath(tables::kTexts, language);
    const std::string skillName = GameCommon::getTablePath(tables::kSkillNames, language);
    // Language 0 must have its text tables, while for the others a missing one is an accepted
    // case.
    const KResource::Need own = language == 0 ? KResource::Need::Needed : KResource::Need::Optional;
    const auto characters = KResource::getXmlFile(GameCommon::getTablePath(tables::kCharacters).c_str());
    const auto texts = KResource::getXmlFile(textValue.c_str(), own);
    const auto skills = KResource::getXmlFile(GameCommon::getTablePath(tables::kSkills).c_str());
    const auto skillNames = KResource::getXmlFile(skillName.c_str(), own);
    // A language without a table of its own keeps the names that were there.
    if (texts) {
        ForEachNamedRow(characters.get(), [&](const XMLData_&, int row, const char* name) {
            const char* display = OptionalText(texts.get(), row + text_ids::kDisplayNames, 2);
            // The row and the name come from the character table again, so they meet the same keys
            // that LoadCharacterTable used.
            m_mapCharacterInfo[name].m_strDisplayName = display;
            m_mapDisplayName[row] = display;
        });
        // The combatants of a battle that runs keep their own copy of their kind's row: they are named anew, so
        // that the target buttons, the cards and the victory name them in the language chosen over the pause.
        for (int slot = 0; slot < GetTotalNum(); ++slot) {
            CCharacterLogic* combatant = GetCharacterLogic(static_cast<short>(slot));
            if (!combatant) continue;
            // Uses find, because indexing with an unknown name would add an empty record to the
            // map.
            const auto kind = m_mapCharacterInfo.find(combatant->Info().m_strName);
            if (kind != m_mapCharacterInfo.end())
                combatant->MutableInfo().m_strDisplayName = kind->second.m_strDisplayName;
        }
    }
    if (skillNames) {
        ForEachNamedRow(skills.get(), [&](const XMLData_&, int row, const char*) {
            SSkillInfo& skill = m_mapSkillInfo[row];
            skill.strDisplayName = OptionalText(skillNames.get(), row, 0);
            skill.strDescription = OptionalText(skillNames.get(), row, 1);
        });
    }
}

// Slots.

int CCharacterManager::SlotOf(unsigned short index, TEAM_TYPE team) const {
    // With three players, enemy 1 gets slot 1 + 3 = 4. A team that is neither side stays at -1, as
    // does a slot past the array. The index is not compared with the team's size here; TeamMember
    // does that.
    int slot = -1;
    if (team == TEAM_PLAYER) slot = index;
    if (team == TEAM_ENEMY) slot = index + m_nPlayerNum;
    return slot >= 0 && slot < SlotCount ? slot : -1;
}

void CCharacterManager::Init() {
    m_listReadyCharacter.clear();
    for (CCharacterLogic*& combatant : m_pCharacterLogic) {
        CCharacterLogic* const leaving = combatant;
        // The slot is emptied before the combatant is destroyed. Should another slot hold the same
        // pointer, DestroyCombatant empties that one too, so the loop does not drop it twice.
        combatant = nullptr;
        if (leaving) DestroyCombatant(leaving);
    }
}

CCharacterLogic* CCharacterManager::GetCharacterLogic(short slot) const {
    // As unsigned, a negative slot becomes a large number, -1 turning into 65535, so one
    // comparison refuses both ends.
    const auto index = static_cast<unsigned short>(slot);
    return index < SlotCount ? m_pCharacterLogic[index] : nullptr;
}

CCharacterLogic* CCharacterManager::GetCharacterLogic(unsigned short index, TEAM_TYPE team) const {
    if (index >= GetTotalNum()) return nullptr;
    const int slot = SlotOf(index, team);
    return slot < 0 ? nullptr : m_pCharacterLogic[slot];
}

// Stricter than GetCharacterLogic: the index must lie within the team's own count, and the
// combatant found must itself belong to that team. With three players, player index 3 gives null
// here instead of the first enemy's slot.
CCharacterLogic* CCharacterManager::TeamMember(unsigned short index, TEAM_TYPE team) const {
    const unsigned short count = team == TEAM_PLAYER ? m_nPlayerNum : team == TEAM_ENEMY ? m_nEnemyNum : 0;
    if (index >= count) return nullptr;
    CCharacterLogic* member = GetCharacterLogic(index, team);
    return member && member->Team() == team ? member : nullptr;
}

// Frees slot m_nPlayerNum for one more player. With two players and three enemies, the enemies go
// from slots 2, 3 and 4 to 3, 4 and 5. The total must be below SlotCount beforehand, as the last
// enemy lands in slot GetTotalNum(). The player count stays as it was, so SlotOf finds the enemies
// again once the caller has raised it by one.
void CCharacterManager::MoveEnemiesUpOneSlot() {
    const int firstEnemy = m_nPlayerNum;
    // All combatants, players included, are told of the shift while the array still has its old
    // order.
    for (int slot = 0; slot < GetTotalNum(); ++slot) {
        if (CCharacterLogic* combatant = m_pCharacterLogic[static_cast<size_t>(slot)])
            combatant->ShiftEnemySlots(firstEnemy);
    }
    // Goes from the last enemy down, since going up would overwrite the next enemy before it had
    // moved.
    for (int slot = GetTotalNum() - 1; slot >= m_nPlayerNum; --slot) {
        CCharacterLogic* enemy = m_pCharacterLogic[static_cast<size_t>(slot)];
        m_pCharacterLogic[static_cast<size_t>(slot + 1)] = enemy;
        m_pCharacterLogic[static_cast<size_t>(slot)] = nullptr;
        if (enemy) enemy->SetSlot(static_cast<int16_t>(slot + 1));
    }
}

void CCharacterManager::SetCharacterLogic(unsigned short slot, CCharacterLogic* combatant) {
    // A refused combatant is neither stored nor dropped and stays with the caller.
    if (slot >= SlotCount) return;
    CCharacterLogic* const leaving = m_pCharacterLogic[slot];
    m_pCharacterLogic[slot] = combatant;
    // The newcomer is already in place when the old combatant is destroyed. Storing the same
    // pointer again must not destroy it, hence the comparison.
    if (leaving && leaving != combatant) DestroyCombatant(leaving);
}

void CCharacterManager::SetCharacterLogic(unsigned short index, TEAM_TYPE team, CCharacterLogic* combatant) {
    const int slot = SlotOf(index, team);
    if (slot < 0) return;
    SetCharacterLogic(static_cast<unsigned short>(slot), combatant);
    // The overload that takes a plain slot does not tell the combatant its number; this one does.
    if (combatant) combatant->SetSlot(static_cast<int16_t>(slot));
}

// Empties the slot and destroys its combatant, whereas ClearCharacterLogic just forgets the
// pointer. The team counts do not change.
void CCharacterManager::ReleaseCharacterLogic(unsigned short index, TEAM_TYPE team) {
    const int slot = SlotOf(index, team);
    if (slot < 0) return;
    CCharacterLogic* const leaving = m_pCharacterLogic[slot];
    m_pCharacterLogic[slot] = nullptr;
    if (leaving) DestroyCombatant(leaving);
}

void CCharacterManager::ClearCharacterLogic(unsigned short index, TEAM_TYPE team) {
    const int slot = SlotOf(index, team);
    // Nothing is dropped here and the ready list is left alone, so whoever clears a slot must
    // still hold the combatant or have passed it on.
    if (slot >= 0) m_pCharacterLogic[slot] = nullptr;
}

unsigned short CCharacterManager::GetOtherTeamNum(TEAM_TYPE team) const {
    // Any team other than the player's gets the number of players.
    return team == TEAM_PLAYER ? m_nEnemyNum : m_nPlayerNum;
}

void CCharacterManager::RemoveFromReadyList(const CCharacterLogic* combatant) {
    // The cast only matches the list's element type: remove compares pointers and changes nothing
    // in the combatant. It takes out every occurrence, and none is fine too.
    m_listReadyCharacter.remove(const_cast<CCharacterLogic*>(combatant));
}

void CCharacterManager::DestroyCombatant(CCharacterLogic* combatant) {
    // Nothing may keep a pointer to it: the ready list, another slot, or the physical world's reference.
    RemoveFromReadyList(combatant);
    for (CCharacterLogic*& slot : m_pCharacterLogic) {
        // Once its slots are empty, the loop below no longer visits the leaving combatant itself.
        if (slot == combatant) slot = nullptr;
    }
    // The buffs it cast on the others outlive it without their caster.
    for (CCharacterLogic* other : m_pCharacterLogic) {
        if (!other) continue;
        other->MutableBuffs().ForgetCaster(combatant);
        // Creatures are reached through their summoner's list, as a buff cast on one of them holds
        // the same caster pointer.
        for (CCharacterLogic* creature : other->SummonList()) creature->MutableBuffs().ForgetCaster(combatant);
    }
    if (m_pPhysicalWorld) m_pPhysicalWorld->RemovePhysicsObj(combatant);
    // Must stay last, because the steps above still use the pointer and the object may be gone
    // after it.
    combatant->drop();
}

// The formation grid, which nothing reads for placement.

void CCharacterManager::InitLocationInfo() {
    struct Cell {
        float ratio, offset;
    };
    static constexpr Cell rows[LocationRows][LocationCells] = {
        {{0.375f, -250}, {0.375f, 0}, {0.375f, 250}},
        {{1.0f, -250}, {1.0f, 0}, {1.0f, 250}},
        {{0.3f, -125}, {0.3f, 125}, {0.3f, 0}},
        {{0.375f, -250}, {0.375f, 0}, {0.375f, 250}, {0.375f, -125}, {0.375f, 125}},
        {{1.0f, -250}, {1.0f, 0}, {1.0f, 250}},
        {{1.0f, -250}, {1.0f, 0}, {1.0f, 250}},
    };
    static constexpr int cellsInRow[LocationRows] = {3, 3, 3, 5, 3, 3};
    // Both teams get the same layout.
    for (auto& team : m_LocationInfo) {
        for (int row = 0; row < LocationRows; ++row) {
            for (int cell = 0; cell < LocationCells; ++cell) {
                team[row][cell].pOccupant = nullptr;
                // Row 3 has five cells and the other rows three. For cells past a row's count only
                // the occupant is reset.
                if (cell < cellsInRow[row]) {
                    team[row][cell].fRatio = rows[row][cell].ratio;
                    team[row][cell].fOffset = rows[row][cell].offset;
                }
            }
        }
    }
}

// Takes the wished cell if it is free and otherwise the lowest free one, and returns the cell
// taken. If cell 1 is wished but occupied while 0 is free, the answer is 0. A full row gives -1,
// and so does a null combatant or a row outside the grid.
short CCharacterManager::SetLocationInfo(int row, CCharacterLogic* combatant, short cell) {
    if (!combatant || row < 0 || row >= LocationRows) return -1;
    const int team = combatant->Team() == TEAM_ENEMY ? 1 : 0;
    auto& cells = m_LocationInfo[team][row];
    if (cell >= 0 && cell < LocationCells && !cells[cell].pOccupant) {
        cells[cell].pOccupant = combatant;
        return cell;
    }
    for (short free = 0; free < LocationCells; ++free) {
        if (!cells[free].pOccupant) {
            cells[free].pOccupant = combatant;
            return free;
        }
    }
    return -1;
}

short CCharacterManager::GetLocationInfo(int row, CCharacterLogic* combatant, short cell) const {
    if (!combatant || row < 0 || row >= LocationRows) return -1;
    const int team = combatant->Team() == TEAM_ENEMY ? 1 : 0;
    const auto& cells = m_LocationInfo[team][row];
    for (short index = 0; index < LocationCells; ++index) {
        if (cells[index].pOccupant == combatant) return index;
    }
    // A combatant not found in the row gets the caller's own cell back when that is in range, so
    // an answer of 0 or more does not prove that it stands there.
    return cell >= 0 && cell < LocationCells ? cell : -1;
}
