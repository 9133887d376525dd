/*
 * Runs a party member's level, ability, skills, conditions, mount and animation events. The
 * ability is derived: UpdateAbility puts the level's record and the worn equipment together, so a
 * change of level or equipment has to be followed by it. Skills come from two lists, the base
 * skills of the battle data and the extras that items grant, which RefreshSkill merges. Mounting
 * rebuilds the whole model and carries the place and weapon over. Scripts, popups and battle data
 * are reached through ports, so those must be registered before these methods run.
 */
#include "game/characters/CPlayer.h"
#include "game/characters/CharacterPorts.h"
#include "game/characters/PlayerShared.h"
#include "game/data/LevelNames.h"

#include "game/characters/BattleRecords.h"
#include "game/characters/CAbilityLevelManager.h"
#include "game/characters/CPartySystem.h"
#include "game/characters/PercentStats.h"
#include "game/data/ApplicationPorts.h"
#include "game/data/CTextManager.h"
#include "game/data/CharacterNames.h"
#include "game/data/ClipEvents.h"
#include "game/data/ElementNames.h"
#include "game/data/FormatText.h"
#include "game/data/GameState.h"
#include "game/data/IGameCalls.h"
#include "game/data/IScriptCalls.h"
#include "game/data/ItemNumbers.h"
#include "game/data/Ports.h"
#include "game/data/RunningState.h"
#include "game/data/StatusNames.h"
#include "game/data/TextNumbers.h"
#include "game/data/TrophyTriggers.h"
#include "game/items/CInventory.h"
#include "game/items/CItem.h"
#include "game/items/CItemEquipment.h"
#include "game/items/CItemManager.h"
#include "game/items/CItemShard.h"
#include "game/items/CItemShardManager.h"
#include "game/items/ItemKinds.h"
#include "game/sound/KiruSoundManager.h"
#include "game/world/CResourceDic.h"
#include "game/world/WorldPorts.h"
#include "kelvor/collada/animation/CEventsManager.h"
#include "kelvor/scene/ISceneNode.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

/// The characters' hooks (footsteps, a level reached) start as scripts of their own, which may wait.
IScriptCalls& scripts() {
    return ports::get<IScriptCalls>();
}

}  // namespace

using kelvor::core::vector3df;

using namespace player_detail;

// UpdateAbility dereferences the equipment without a test, so it has to exist from the start; the
// other constructor delegates here for the same reason.
CPlayer::CPlayer() : m_equipment(std::make_unique<CItemEquipment>()) {
    SetObjectType(GOBJ_PLAYER);
}

CPlayer::CPlayer(const char* name, std::uint32_t level) : CPlayer() {
    m_name = name ? name : "";
    m_level = std::min(level, MaxLevel);
    ports::get<IBattleRecords>().BaseAbility(m_name, m_ability);
    UpdateAbility();
    // Filled only now, because UpdateAbility has just worked out the maxima, equipment included.
    m_ability.hp = static_cast<float>(m_ability.maxHP);
    m_ability.mp = static_cast<float>(m_ability.maxMP);
}

CPlayer::~CPlayer() = default;

void CPlayer::Init(kelvor::video::IVideoDriver* driver, kelvor::collada::CColladaFactory* factory,
                   kelvor::scene::CSceneManager* sceneManager, const char* model, const char* animation, bool battle) {
    if (battle) {
        CCharacter::Init(driver, factory, sceneManager, model, animation, true, 0, "");
    } else {
        const std::string field = FieldAnimationFile(animation);
        CCharacter::Init(driver, factory, sceneManager, model, field.c_str(), false, 2, "");
        // When the field animation file has left no animator, the animation passed in is loaded
        // instead.
        if (!m_animator) LoadAnimation(animation);
    }
    m_controlType = 0;
    const char* idle = CharacterDefine::GetAnimationName(m_fieldAnimation);
    SetAnimation(idle, CharacterDefine::AutoSetLoop(idle), 1.0f, 250);
    // Sets the base skills alone; the extras in m_extraSkills join again at the next RefreshSkill.
    m_skills = ports::get<IBattleRecords>().BaseSkills(m_name);
}

// Levels and ability.

void CPlayer::InitStatus(std::uint32_t level) {
    m_level = std::min(level, MaxLevel);
    // Starting from a fresh record drops the statuses and experience gathered so far, before the
    // battle data fills it.
    m_ability = GameCommon::SCharStat();
    ports::get<IBattleRecords>().BaseAbility(m_name, m_ability);
    // The script gets 0 as its last argument when a level is set outright, and 1 when UpdateLevel
    // reaches it by experience.
    scripts().CallFunction_va("Skill_Level_Inspection", true, "sii>", m_name.c_str(), static_cast<int>(m_level), 0);
    UpdateAbility();
    // Experience starts where the level begins: level 5 gets GetMaxExp(4), the total at which
    // UpdateLevel would leave level 4. The test for 0 keeps the unsigned subtraction from
    // wrapping.
    const std::uint32_t previous = m_level == 0 ? 0 : m_level - 1;
    m_ability.exp = static_cast<std::int32_t>(CAbilityLevelManager::GetInstance()->GetMaxExp(previous, m_name));
    m_ability.hp = static_cast<float>(m_ability.maxHP);
    m_ability.mp = static_cast<float>(m_ability.maxMP);
}

GameCommon::SCharStat CPlayer::GetDefaultAbility() const {
    return levelRecord(m_name, m_level);
}

void CPlayer::SetHP(std::uint32_t hp) {
    // The cap only works from above: 900 with a maximum of 750 stores 750. The maximum must be
    // current, so UpdateAbility comes before this after a change of equipment.
    m_ability.hp = static_cast<float>(std::min(hp, m_ability.maxHP));
}

void CPlayer::SetMP(std::uint32_t mp) {
    m_ability.mp = static_cast<float>(std::min(mp, m_ability.maxMP));
}

// Takes the new total, not a gain. The level may rise by several steps at once, but a smaller
// total does not lower it.
void CPlayer::SetEXP(std::uint32_t exp, bool) {
    m_ability.exp = static_cast<std::int32_t>(exp);
    UpdateLevel();
}

void CPlayer::UpdateLevel() {
    const auto exp = static_cast<std::uint32_t>(m_ability.exp);
    // The threshold is the one UpdateAbility last copied from the level's record, so it belongs to
    // the current level.
    if (m_level >= MaxLevel || exp < static_cast<std::uint32_t>(m_ability.nextLevelExp)) return;
    // The test above has already earned one level, and the loop looks for more. At level 3 with
    // 1000 experience, GetMaxExp(4) of 600 and GetMaxExp(5) of 1200, it passes 4 and stops at 5.
    std::uint32_t level = m_level + 1;
    while (level < MaxLevel && exp >= CAbilityLevelManager::GetInstance()->GetMaxExp(level, m_name)) ++level;
    // Stored before the calls below, since the script is given the level and UpdateAbility looks
    // up its record.
    m_level = level;
    scripts().CallFunction_va("Skill_Level_Inspection", true, "sii>", m_name.c_str(), static_cast<int>(m_level), 1);
    UpdateAbility();
    m_ability.hp = static_cast<float>(m_ability.maxHP);
    m_ability.mp = static_cast<float>(m_ability.maxMP);
}

// Assigns the sums afresh instead of adjusting the old ones, so that repeated calls do not pile up
// the flat bonuses. The percent bonuses come second, on top of those sums, and the caps on current
// HP and MP last, when the maxima are final.
void CPlayer::UpdateAbility() {
    const GameCommon::SCharStat base = levelRecord(m_name, m_level);
    const CItemEquipment& worn = *m_equipment;
    // Summed in 64 bits and floored at 0: a base of 100 with -150 from equipment gives 0, where an
    // unsigned sum would wrap to a huge maximum.
    m_ability.maxHP =
        static_cast<std::uint32_t>(std::max<std::int64_t>(0, std::int64_t(base.maxHP) + worn.GetEquipmentHP()));
    m_ability.maxMP =
        static_cast<std::uint32_t>(std::max<std::int64_t>(0, std::int64_t(base.maxMP) + worn.GetEquipmentMP()));
    m_ability.attack = static_cast<std::int16_t>(base.attack + worn.GetEquipmentAttack());
    m_ability.defence = static_cast<std::int16_t>(base.defence + worn.GetEquipmentDefence());
    m_ability.accuracy = static_cast<std::int16_t>(base.accuracy + worn.GetEquipmentAccuracy());
    m_ability.magicAttack = static_cast<std::int16_t>(base.magicAttack + worn.GetEquipmentMagicAttack());
    m_ability.magicDefence = static_cast<std::int16_t>(base.magicDefence + worn.GetEquipmentMagicDefence());
    m_ability.evade = static_cast<std::int16_t>(base.evade + worn.GetEquipmentEvade());
    m_ability.critical = static_cast<std::int16_t>(base.critical + worn.GetEquipmentCritical());
    m_ability.criticalDamage = static_cast<std::int16_t>(base.criticalDamage + worn.GetEquipmentCriticalDamage());
    m_ability.nextLevelExp = base.nextLevelExp;
    // Percent shards act here, read from the records of the worn pieces; ApplyShardOption has no
    // case for them. The accessory is left out of the loop because its percentages come from its
    // own option below.
    for (const std::uint32_t equipmentClass : {item::Helmet, item::Armor, item::Weapon}) {
        for (const std::uint32_t shard : mountedShards(worn.GetEquipmentSerial(equipmentClass))) {
            if (item::classOf(shard) == item::PercentShard) UpdatePercentAbility(shard);
        }
    }
    const std::uint32_t accessory = worn.GetEquipmentID(item::Accessory);
    if (accessory != 0 && item::optionOf(accessory) == item::PercentOption) UpdatePercentAbility(accessory);
    // A lower maximum pulls the current value down, but a higher one does not refill it: 900 HP
    // under a maximum falling from 1000 to 800 becomes 800 and stays there when the maximum
    // returns.
    m_ability.hp = std::min(m_ability.hp, static_cast<float>(m_ability.maxHP));
    m_ability.mp = std::min(m_ability.mp, static_cast<float>(m_ability.maxMP));
}

void CPlayer::UpdatePercentAbility(std::uint32_t id) {
    const CItem item = CItemManager::GetInstance()->GetItem(id);
    // The percentages are taken of the level's record and not of m_ability, so one percent item
    // does not compound on another.
    m_ability += percentOfBase(levelRecord(m_name, m_level), percentsOf(item.m_ability)).raise();
}

void CPlayer::UpdateHMP() {
    m_ability.hp = std::min(m_ability.hp + m_ability.hpRegen, static_cast<float>(m_ability.maxHP));
    m_ability.mp = std::min(m_ability.mp + m_ability.mpRegen, static_cast<float>(m_ability.maxMP));
}

// Skills and conditions.

bool CPlayer::IsEnableSkill(int id) const {
    return std::find(m_skills.begin(), m_skills.end(), id) != m_skills.end();
}

bool CPlayer::IsEnableSkill(const char* name) const {
    if (!name) return false;
    const IBattleRecords& records = ports::get<IBattleRecords>();
    // The skill list holds ids, so each is turned into its name by the battle data until one
    // matches.
    return std::any_of(m_skills.begin(), m_skills.end(), [&](int id) { return records.SkillName(id) == name; });
}

// Asks for equality, not for a minimum: "HP" with 100 holds at exactly 100 whole points and fails
// at 101. For a skill the value is its id. A null or unlisted condition is false.
bool CPlayer::CheckPlayerCondition(const char* condition, std::uint32_t value) const {
    const std::string c = condition ? condition : "";
    if (c == "HP" || c == "Hp" || c == "hp") return value == wholeHP(m_ability.hp);
    if (c == "MP" || c == "Mp" || c == "mp") return value == wholeHP(m_ability.mp);
    if (c == "Skill" || c == "skill") return IsEnableSkill(static_cast<int>(value));
    return false;
}

// Rebuilds the list from its two sources, so a removed extra disappears without a search. An extra
// that is also a base skill is listed once.
void CPlayer::RefreshSkill() {
    m_skills = ports::get<IBattleRecords>().BaseSkills(m_name);
    for (int id : m_extraSkills) {
        if (!IsEnableSkill(id)) m_skills.push_back(id);
    }
}

void CPlayer::UpdateSkill(const char* name) {
    const int id = ports::get<IBattleRecords>().SkillId(name ? name : "");
    if (id < 0) return;
    // An id is kept once, however many times it is granted, so a single RemoveSkill takes it out.
    if (std::find(m_extraSkills.begin(), m_extraSkills.end(), id) == m_extraSkills.end()) m_extraSkills.push_back(id);
    RefreshSkill();
}

// Touches only the extras: a skill that is among the base skills too comes back through
// RefreshSkill and stays usable.
void CPlayer::RemoveSkill(const char* name) {
    const int id = ports::get<IBattleRecords>().SkillId(name ? name : "");
    if (const auto found = std::find(m_extraSkills.begin(), m_extraSkills.end(), id); found != m_extraSkills.end()) {
        m_extraSkills.erase(found);
    }
    RefreshSkill();
}

void CPlayer::SetDeBuff(const char* name, bool on) {
    if (name) m_ability.statuses.SetDeBuff(name, on);
}

bool CPlayer::IsDeBuff(const char* name) const {
    if (!name) return false;
    const auto found = m_ability.statuses.active.find(name);
    // An ailment that has ended may still have its entry, with the value false, so finding the
    // name is not enough.
    return found != m_ability.statuses.active.end() && found->second;
}

// Numbers count from 1, so 1 reads the first row of the table; 0, negatives and numbers beyond the
// elements that items name give an empty string.
std::string CPlayer::ConvertIDToString_Element(int n) {
    if (n < 1 || static_cast<std::size_t>(n) > elements::kNamedByItems) return {};
    return std::string(elements::kNamed[static_cast<std::size_t>(n) - 1].capital);
}

// Takes the condition code of an immunity accessory, as UseItemAccessoryOption passes it; an
// unlisted code gives an empty string.
std::string CPlayer::ConvertIDToString_DeBuff(int code) {
    switch (code) {
    case 65: return std::string(statuses::kSilence);
    case 66: return std::string(statuses::kBerserk);
    case 68: return std::string(statuses::kConfusion);
    case 72: return std::string(statuses::kPoison);
    case 80: return std::string(statuses::kParalyze);
    case 96: return std::string(statuses::kCurse);
    case 127: return std::string(statuses::kAll);
    default: return {};
    }
}

// Popups.

std::string CPlayer::DisplayName() const {
    // The display names lie in roster order, so index 3 reads the text at kDisplayNames + 3. A
    // name off the roster has index -1, which becomes 0 and shows the first name.
    const int index = CPartySystem::GetCharIndex(m_name);
    return gameText(text_ids::kDisplayNames + static_cast<std::uint32_t>(std::max(index, 0)));
}

void CPlayer::PlayerPopUp(const std::string& text) {
    notice(text);
}

void CPlayer::ZedirePopUp(const std::string& text) {
    // The callback is static, so the popup holds no pointer to this player while it waits for the
    // answer.
    ports::get<IFieldPopup>().SinglePopup(text, gameText(text_ids::kOk), &CPlayer::PopupProcess);
}

void CPlayer::PopupProcess() {
    ports::get<IShopClosing>().CloseShopFromPopup();
    ports::get<IMenuEventPost>().PostMenuEvent(MenuEventId::InGameMenuClosed);
    ports::get<IScene3D>().Set3DRenderEnable(true);
}

void CPlayer::PopupSkillProcess() {
    ports::get<IMenuEventPost>().PostMenuEvent(MenuEventId::TutorialPopupAnswered);
}

// The mount.

bool CPlayer::CheckZedireUseMap(bool silent) {
    // Without a game state the ground is not tested and the level alone decides. `silent` mutes
    // the level's refusal only; the ground's refusal is shown either way.
    const GameState* game = GameState::GetInstanceIfAny();
    if (game && !game->rideAllowedOn(m_groundTag)) {
        PlayerPopUp(gameText(text_ids::kNoRidingHere));
        return false;
    }
    // A part of a level is the level: the mount comes to "plain1" as to the plain.
    if (!levels::isOneOf(running::levelName(), levels::kRideLevels)) {
        if (!silent) PlayerPopUp(gameText(text_ids::kNoRidingHere));
        return false;
    }
    return true;
}

// Changes between the walking and the riding model by tearing the character down and initialising
// it again. What must outlive that is saved first and put back after; size and speed are then set
// to match the new model.
void CPlayer::Zedire_Ride(bool ride) {
    const IEngine& app = ports::get<IEngine>();
    if (m_name != characters::kRider) {
        PlayerPopUp(formatText(gameText(text_ids::kOnlyVuvodudRides), {DisplayName()}));
        return;
    }
    const _CResourceElement* resource =
        CResourceDic::GetInstance()->GetResource(ride ? characters::kRiderOnTheMount.view() : std::string_view(m_name));
    if (ride) ports::get<IGameCalls>().TrophyTrigger(TT_ITEM_USED, items::kMount);
    // Leaves before anything is torn down, so the present model stays when there is no resource
    // for the new one.
    if (!resource) return;
    kelvor::core::matrix4 transformation;
    // Read while the old mesh still exists; ClearAll and UnInit come next.
    if (kelvor::scene::ISceneNode* mesh = GetMeshNode()) transformation = mesh->getAbsoluteTransformation();
    const std::string weapon = m_weaponName;
    ClearAll();
    UnInit();
    CCharacter::Init(app.getDriver(), app.getColladaFactory(), app.getSceneMgr(), resource->file.c_str(),
                     resource->animationFile.c_str(), false, 0, "");
    if (kelvor::scene::ISceneNode* mesh = GetMeshNode()) mesh->setAbsoluteTransformation(transformation);
    m_weaponName = weapon;
    // SetWeapon follows the restored weapon name, the same order that AfterPutOn keeps for a new
    // weapon.
    SetWeapon(m_name.c_str(), true, "");
    const MountShape& shape = ride ? kRiding : kOnFoot;
    m_radii = shape.radii;
    m_halfExtents = shape.halfExtents;
    SetSpeed(shape.speed, shape.baseSpeed);
    // The half unit is added on mounting and on dismounting alike, after the old transformation
    // has been restored.
    SetPos(CMovement::GetPos() + vector3df(0, 0, 0.5f));
    m_mounted = ride;
    UpdateShadow();
}

// Animation events.

void CPlayer::EventsCallback(const kelvor::collada::STriggeredEvent& event) {
    // The first branch that matches handles the event, and a null name becomes an empty one so
    // that the comparisons are valid.
    const char* name = event.name ? event.name : "";
    if (IsAnimEnd(name)) {
        HandleAnimEnd();
    } else if (clip_events::begins(name, clip_events::kCloakStep)) {
        scripts().CallFunction_va("NpcStepSound", true, "ss>", running::levelName().c_str(), name);
    } else if (clip_events::begins(name, clip_events::kRun) || clip_events::begins(name, clip_events::kWalk)) {
        scripts().CallFunction_va("PlayerStepSound", true, "ss>", running::levelName().c_str(), name);
    } else if (clip_events::begins(name, clip_events::kMountStep)) {
        // Mount steps go straight to the sound manager, if there is one, while the other steps go
        // through scripts.
        if (KiruSoundManager* sound = KiruSoundManager::instance()) sound->Ani_PlaySoundName(name);
    } else if (name == clip_events::kEnd) {
        if (kelvor::scene::ISceneNode* mesh = GetMeshNode()) {
            // The clip may have carried the body away from the object's position, so the object
            // follows the hips. Hips at (40, 10, 95) and an object at height 30 give (40, 10,
            // 150): x and y come from the hips, the height from the object plus 120.
            if (kelvor::scene::ISceneNode* hips = mesh->getSceneNodeFromName("Bip01")) {
                const vector3df p = hips->getAbsolutePosition();
                SetPos({p.x, p.y, CMovement::GetPos().z + 120});
            }
        }
        // Comes after the hips are read, since the base animation replaces the clip that put them
        // there.
        SetAnimation(BaseAnimation().c_str(), true, 1.0f, 250);
    }
    // Runs for every event, also those handled above, and after them, so a listener finds the
    // position and animation already changed.
    ports::get<IScriptEvents>().AniEvent(*this, name);
}
