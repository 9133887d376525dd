#include "game/battle/CCharacterManager.h"

#include "game/battle/CLogicRefTable.h"
#include "game/battle/logic/CCharacterLogic.h"
#include "game/data/ApplicationServices.h"
#include "game/data/DataFiles.h"
#include "game/data/DataFormats.h"
#include "game/data/KResource.h"
#include "game/physics/CPhysicalWorld.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

constexpr const char* CharacterTable = "data/odsbinary/CHAR.she";
constexpr const char* SkillTable = "data/odsbinary/SKILL.she";
constexpr const char* QuestItemTable = "data/odsbinary/QUESTITEM.she";
constexpr const char* BuffTable = "data/odsbinary/BUFF.she";
/// Localised tables, named as GameCommon::getTablePath takes them.
constexpr const char* TextValueTable = "TEXT_VALUE";
constexpr const char* SkillNameTable = "SKILL_NAME";

/// The columns of the character table.
namespace CharColumn {
constexpr int HP = 1, MP = 2, MaxHP = 3, MaxMP = 4, Attack = 5, Defence = 6, MagicAttack = 7, MagicDefence = 8;
constexpr int ResistanceSeven = 9, ResistanceEight = 10;
constexpr int FirstResistance = 11, VoidResistance = 15, LifeResistance = 16;
constexpr int FirstDamageUp = 17, VoidDamageUp = 21, LifeDamageUp = 22;
constexpr int FirstAbsorption = 23, VoidAbsorption = 27, LifeAbsorption = 28;
constexpr int FirstImmunity = 29;
constexpr int Accuracy = 35, Evade = 36, Critical = 37, WeaponAttack = 38, NinthStat = 39;
constexpr int MoveSpeed = 40, RunAnimSpeed = 41, ReturnAnimSpeed = 42, ApproachDistance = 43;
constexpr int Exp = 44, AfterExp = 45, LimitBreak = 46, LimitBreakMax = 47, Tendency = 48, Stat49 = 49;
constexpr int BodyRadius = 50, GaugeMax = 51, Gauge = 52, GaugeSpeed = 53;
constexpr int FirstDrop = 54, DropWidth = 5;
}  // namespace CharColumn

/// The columns of the skill table.
namespace SkillColumn {
constexpr int Column0 = 0, MPConsume = 1, Attack = 2, Damage = 3, MagicAttack = 4, MagicDamage = 5, Column7 = 7;
constexpr int LimitBreakCost = 8, Darken = 9, AllTargets = 10, TargetType = 11, ProjectileMode = 12;
constexpr int ProjectileSpread = 13, ProjectileHeight = 14, ProjectileSpeed = 15;
constexpr int FirstBuff = 16, BuffWidth = 7, BuffCount = 5;
constexpr int ElementType = 51, ElementValue = 52;
}  // namespace SkillColumn

/// The immunity columns, in column order.
constexpr const char* ImmunityNames[] = {"Silence", "Berserk", "Confusion", "Poison", "Paralyze", "Curse"};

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
    return std::string_view(GameCommon::Placeholder) == text;
}

/// An integer cell that lands in a 16-bit stat keeps its low 16 bits.
int16_t Short(const XMLData_& table, int row, int column) {
    return static_cast<int16_t>(Int(table, row, column));
}

/// A text of another table's row, or nothing when that table is missing or shorter.
const char* OptionalText(const XMLData_* table, int row, int column) {
    if (!table || row < 0 || row >= table->rowCount || column >= table->stringColumnCount) return "";
    return Text(*table, row, column);
}

void FillCharacter(CCharacterInfo& info, const XMLData_& table, int row) {
    using namespace CharColumn;
    using GameCommon::Element;
    GameCommon::SCharStat& stat = info.m_Stat;
    info.m_strHitMaterial = Text(table, row, 1);
    info.m_strWeaponSound = Text(table, row, 2);
    info.m_strBaseName = Text(table, row, 3);
    stat.hp = static_cast<float>(Int(table, row, HP));
    stat.mp = static_cast<float>(Int(table, row, MP));
    stat.maxHP = static_cast<uint32_t>(Int(table, row, MaxHP));
    stat.maxMP = static_cast<uint32_t>(Int(table, row, MaxMP));
    stat.attack = Short(table, row, Attack);
    stat.defence = Short(table, row, Defence);
    stat.magicAttack = Short(table, row, MagicAttack);
    stat.magicDefence = Short(table, row, MagicDefence);

    // The four classical elements come in code order, Void before Life; rows 7 and 8 have resistance only.
    const auto elementColumns = [&](int first, int voidColumn, int lifeColumn, float Element::Row::*field) {
        for (int code = Element::Fire; code <= Element::Earth; ++code) {
            stat.elements[code].*field = static_cast<float>(Int(table, row, first + code - Element::Fire));
        }
        stat.elements[Element::Void].*field = static_cast<float>(Int(table, row, voidColumn));
        stat.elements[Element::Life].*field = static_cast<float>(Int(table, row, lifeColumn));
    };
    stat.elements[7].resistance = static_cast<float>(Int(table, row, ResistanceSeven));
    stat.elements[8].resistance = static_cast<float>(Int(table, row, ResistanceEight));
    elementColumns(FirstResistance, VoidResistance, LifeResistance, &Element::Row::resistance);
    elementColumns(FirstDamageUp, VoidDamageUp, LifeDamageUp, &Element::Row::damageUp);
    elementColumns(FirstAbsorption, VoidAbsorption, LifeAbsorption, &Element::Row::absorption);

    for (int i = 0; i < static_cast<int>(std::size(ImmunityNames)); ++i) {
        if (Int(table, row, FirstImmunity + i) != 0) stat.statuses.SetImmune(ImmunityNames[i], true);
    }
    stat.accuracy = Short(table, row, Accuracy);
    stat.evade = Short(table, row, Evade);
    stat.critical = Short(table, row, Critical);
    stat.weaponAttack = Short(table, row, WeaponAttack);
    stat.criticalDamage = Short(table, row, NinthStat);
    info.m_fMoveSpeed = Float(table, row, MoveSpeed);
    info.m_fRunAnimSpeed = Float(table, row, RunAnimSpeed);
    info.m_fReturnAnimSpeed = Float(table, row, ReturnAnimSpeed);
    info.m_nApproachDistance = Int(table, row, ApproachDistance);
    stat.exp = Int(table, row, Exp);
    stat.nextLevelExp = Int(table, row, AfterExp);
    info.m_nLimitBreak = Int(table, row, LimitBreak);
    info.m_nLimitBreakMax = static_cast<uint32_t>(Int(table, row, LimitBreakMax));
    info.m_nTendency = Int(table, row, Tendency);
    info.m_nStat49 = Int(table, row, Stat49);
    info.m_fBodyRadius = Float(table, row, BodyRadius);
    info.m_fGaugeMax = Float(table, row, GaugeMax);
    info.m_fGauge = Float(table, row, Gauge);
    info.m_fGaugeSpeed = Float(table, row, GaugeSpeed);
    for (int first = FirstDrop; first + DropWidth - 1 < table.numberColumnCount; first += DropWidth) {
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
        const int k = FirstBuff + entry * BuffWidth;
        if (Int(table, row, k) == 0) continue;
        SBuffInfo buff;
        buff.nBuffID = Int(table, row, k);
        buff.nValue = Int(table, row, k + 1);
        buff.bPercent = Int(table, row, k + 2) != 0;
        buff.nDuration = Int(table, row, k + 3);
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
    return &ApplicationServices::Get<CCharacterManager>([] { return new CCharacterManager(); },
                                                        [](CCharacterManager* made) { delete made; });
}

CCharacterManager::CCharacterManager() {
    LoadTables();
}

CCharacterManager::~CCharacterManager() = default;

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
    const std::string textValue = GameCommon::getTablePath(TextValueTable, 0);
    LoadCharacterTable(textValue.c_str());
    LoadLimitBreakData();
    const std::string skillName = GameCommon::getTablePath(SkillNameTable, 0);
    LoadSkillTable(skillName.c_str());
    LoadQuestItemTable();
    LoadBuffTable();
}

void CCharacterManager::LoadCharacterTable(const char* textValuePath) {
    // A missing table is logged by the reader; the battle then knows no character, and every lookup gives defaults.
    auto table = KResource::getXmlFile(CharacterTable);
    if (!table) return;
    auto names = KResource::getXmlFile(textValuePath);
    for (int row = 0; row < table->rowCount; ++row) {
        const char* name = Text(*table, row, 0);
        if (IsPlaceholder(name)) continue;
        CCharacterInfo info;
        info.m_nCharID = row;
        info.m_strName = name;
        FillCharacter(info, *table, row);
        info.m_strDisplayName = OptionalText(names.get(), row + DisplayNameRow, 2);
        m_mapDisplayName[row] = info.m_strDisplayName;
        if (row < HeroRows) m_mapTendency[info.m_strName] = info.m_nTendency;
        m_mapCharacterInfo[info.m_strName] = std::move(info);
    }
    KResource::freeXMLfile(names);
    KResource::freeXMLfile(table);
}

void CCharacterManager::LoadSkillTable(const char* skillNamePath) {
    auto table = KResource::getXmlFile(SkillTable);
    if (!table) return;
    auto names = KResource::getXmlFile(skillNamePath);
    for (int row = 0; row < table->rowCount; ++row) {
        const char* name = Text(*table, row, 0);
        if (IsPlaceholder(name)) continue;
        SSkillInfo skill;
        skill.strName = name;
        FillSkill(skill, *table, row);
        skill.strDisplayName = OptionalText(names.get(), row, 0);
        skill.strDescription = OptionalText(names.get(), row, 1);
        m_mapSkillID[skill.strName] = row;
        m_mapSkillInfo[row] = std::move(skill);
    }
    KResource::freeXMLfile(names);
    KResource::freeXMLfile(table);
}

void CCharacterManager::LoadQuestItemTable() {
    auto table = KResource::getXmlFile(QuestItemTable);
    if (!table) return;
    for (int row = 0; row < table->rowCount; ++row) {
        const int key = Int(*table, row, 0);
        if (key == 0) continue;
        std::vector<SQuestItem> pairs;
        for (int column = 1; column + 1 < table->numberColumnCount; column += 2) {
            if (Int(*table, row, column + 1) != 0) {
                pairs.push_back({Int(*table, row, column), Int(*table, row, column + 1)});
            }
        }
        m_mapQuestItem[key] = std::move(pairs);
    }
    KResource::freeXMLfile(table);
}

void CCharacterManager::LoadBuffTable() {
    auto table = KResource::getXmlFile(BuffTable);
    if (!table) return;
    for (int row = 0; row < table->rowCount; ++row) {
        const char* name = OptionalText(table.get(), row, 0);
        if (IsPlaceholder(name)) continue;
        CLogicRefTable::m_mapBuffIndexEffectName[row] = name;
        CLogicRefTable::m_mapBuffIndexEffectRootName[row] = OptionalText(table.get(), row, 1);
        CLogicRefTable::m_mapBuffIndexEffectHeadName[row] = OptionalText(table.get(), row, 2);
    }
    KResource::freeXMLfile(table);
}

void CCharacterManager::SetLocalization(int language) {
    const std::string textValue = GameCommon::getTablePath(TextValueTable, language);
    const std::string skillName = GameCommon::getTablePath(SkillNameTable, language);
    auto characters = KResource::getXmlFile(CharacterTable);
    auto texts = KResource::getXmlFile(textValue.c_str());
    auto skills = KResource::getXmlFile(SkillTable);
    auto skillNames = KResource::getXmlFile(skillName.c_str());
    // A language without a table of its own keeps the names that were there.
    if (characters && texts) {
        for (int row = 0; row < characters->rowCount; ++row) {
            const char* name = Text(*characters, row, 0);
            if (IsPlaceholder(name)) continue;
            const char* display = OptionalText(texts.get(), row + DisplayNameRow, 2);
            m_mapCharacterInfo[name].m_strDisplayName = display;
            m_mapDisplayName[row] = display;
        }
    }
    if (skills && skillNames) {
        for (int row = 0; row < skills->rowCount; ++row) {
            if (IsPlaceholder(Text(*skills, row, 0))) continue;
            SSkillInfo& skill = m_mapSkillInfo[row];
            skill.strDisplayName = OptionalText(skillNames.get(), row, 0);
            skill.strDescription = OptionalText(skillNames.get(), row, 1);
        }
    }
}

// Slots.

int CCharacterManager::SlotOf(unsigned short index, TEAM_TYPE team) const {
    int slot = -1;
    if (team == TEAM_PLAYER) slot = index;
    if (team == TEAM_ENEMY) slot = index + m_nPlayerNum;
    return slot >= 0 && slot < SlotCount ? slot : -1;
}

void CCharacterManager::Init() {
    m_listReadyCharacter.clear();
    for (CCharacterLogic*& combatant : m_pCharacterLogic) {
        CCharacterLogic* const leaving = combatant;
        combatant = nullptr;
        if (leaving) DestroyCombatant(leaving);
    }
}

CCharacterLogic* CCharacterManager::GetCharacterLogic(short slot) const {
    const auto index = static_cast<unsigned short>(slot);
    return index < SlotCount ? m_pCharacterLogic[index] : nullptr;
}

CCharacterLogic* CCharacterManager::GetCharacterLogic(unsigned short index, TEAM_TYPE team) const {
    if (index >= m_nPlayerNum + m_nEnemyNum) return nullptr;
    const int slot = SlotOf(index, team);
    return slot < 0 ? nullptr : m_pCharacterLogic[slot];
}

void CCharacterManager::SetCharacterLogic(unsigned short slot, CCharacterLogic* combatant) {
    if (slot >= SlotCount) return;
    CCharacterLogic* const leaving = m_pCharacterLogic[slot];
    m_pCharacterLogic[slot] = combatant;
    if (leaving && leaving != combatant) DestroyCombatant(leaving);
}

void CCharacterManager::SetCharacterLogic(unsigned short index, TEAM_TYPE team, CCharacterLogic* combatant) {
    const int slot = SlotOf(index, team);
    if (slot < 0) return;
    SetCharacterLogic(static_cast<unsigned short>(slot), combatant);
    if (combatant) combatant->m_nSlot = static_cast<int16_t>(slot);
}

void CCharacterManager::ReleaseCharacterLogic(unsigned short index, TEAM_TYPE team) {
    const int slot = SlotOf(index, team);
    if (slot < 0) return;
    CCharacterLogic* const leaving = m_pCharacterLogic[slot];
    m_pCharacterLogic[slot] = nullptr;
    if (leaving) DestroyCombatant(leaving);
}

void CCharacterManager::ClearCharacterLogic(unsigned short index, TEAM_TYPE team) {
    const int slot = SlotOf(index, team);
    if (slot >= 0) m_pCharacterLogic[slot] = nullptr;
}

unsigned short CCharacterManager::GetOtherTeamNum(TEAM_TYPE team) const {
    return team == TEAM_PLAYER ? m_nEnemyNum : m_nPlayerNum;
}

void CCharacterManager::RemoveFromReadyList(const CCharacterLogic* combatant) {
    m_listReadyCharacter.remove(const_cast<CCharacterLogic*>(combatant));
}

void CCharacterManager::DestroyCombatant(CCharacterLogic* combatant) {
    // Nothing may keep a pointer to it: the ready list, another slot, or the physical world's reference.
    RemoveFromReadyList(combatant);
    for (CCharacterLogic*& slot : m_pCharacterLogic) {
        if (slot == combatant) slot = nullptr;
    }
    // The buffs it cast on the others outlive it without their caster.
    for (CCharacterLogic* other : m_pCharacterLogic) {
        if (!other) continue;
        other->m_Buffs.ForgetCaster(combatant);
        for (CCharacterLogic* creature : other->m_SummonList) creature->m_Buffs.ForgetCaster(combatant);
    }
    if (m_pPhysicalWorld) m_pPhysicalWorld->RemovePhysicsObj(combatant);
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
    for (auto& team : m_LocationInfo) {
        for (int row = 0; row < LocationRows; ++row) {
            for (int cell = 0; cell < LocationCells; ++cell) {
                team[row][cell].pOccupant = nullptr;
                if (cell < cellsInRow[row]) {
                    team[row][cell].fRatio = rows[row][cell].ratio;
                    team[row][cell].fOffset = rows[row][cell].offset;
                }
            }
        }
    }
}

short CCharacterManager::SetLocationInfo(int row, CCharacterLogic* combatant, short cell) {
    if (!combatant || row < 0 || row >= LocationRows) return -1;
    const int team = combatant->m_eTeam == TEAM_ENEMY ? 1 : 0;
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
    const int team = combatant->m_eTeam == TEAM_ENEMY ? 1 : 0;
    const auto& cells = m_LocationInfo[team][row];
    for (short index = 0; index < LocationCells; ++index) {
        if (cells[index].pOccupant == combatant) return index;
    }
    return cell >= 0 && cell < LocationCells ? cell : -1;
}
