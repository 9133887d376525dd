/*
 * Builds a CPlayer when someone joins the party and writes its progress back when it leaves. The
 * two directions meet in `m_flow.m_progress`, at the index that `CPartySystem::GetCharIndex` gives
 * for the name: `saveHeader.party` holds level, experience, HP and MP, and `storedEquipment` holds
 * the worn pieces with their shards. Leaving fills that slot and joining reads it, so both must
 * agree on the index and on the record layout. `m_party` has to exist before a member is added.
 */
#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
#include "game/data/ApplicationPorts.h"
#include "game/data/CharacterNames.h"
#include "game/data/Ports.h"
#include "game/flow/GameFlow.h"
#include "game/items/CItemEquipment.h"
#include "game/items/CItemManager.h"
#include "game/items/CItemShardManager.h"
#include "game/items/ItemKinds.h"
#include "game/world/CResourceDic.h"
#include "platform/Numbers.h"

#include <algorithm>

// The party as the levels make it: members come from the resource dictionary and take their saved progress from
// the save-header mirror; a member who leaves keeps it there, with the equipment it wore.

namespace {

/// A field party member is told apart from other bodies by this physics flag.
constexpr std::uint32_t kPartyBodyFlag = 8;
const kelvor::core::vector3df kMemberRadii{80, 80, 160};
// Half extents: the corners are set at plus and minus this, so the box is 640 by 640 across and
// 320 high.
const kelvor::core::vector3df kMemberHalfBox{320, 320, 160};
const kelvor::core::vector3df kGravity{0, 0, -9.8f};
constexpr float kMemberSpeed = 3.4f;
constexpr float kMemberBaseSpeed = 4.3f;
constexpr float kMemberTurnRate = 0.4f;
constexpr float kMemberBodyFactor = 60;

void buildBody(CPlayer& member) {
    // Or-ed in, so that flags the member already has stay set.
    member.m_flags |= kPartyBodyFlag;
    member.m_radii = kMemberRadii;
    member.m_acceleration = kGravity;
    member.SetSpeed(kMemberSpeed, kMemberBaseSpeed);
    member.m_turnRate = kMemberTurnRate;
    member.m_bodyFactor = kMemberBodyFactor;
    member.m_cornerMin = -kMemberHalfBox;
    member.m_cornerMax = kMemberHalfBox;
    member.m_halfExtents = kMemberHalfBox;
}

/// Puts on what a member wore when last saved or when it left, and the shards in it.
void putOnStored(CPlayer& member, std::vector<_SaveItem>& stored) {
    auto* shards = CItemShardManager::GetInstance();
    for (const _SaveItem& record : stored) {
        // An empty record, or a piece that the member does not take, is skipped together with its
        // shards.
        if (record.id == 0 || !member.AddItemToEquipment_Load(record.id, record.serial)) continue;
        const CItem piece = CItemManager::GetInstance()->GetItem(record.id);
        if (piece.m_shardSlots == 0) continue;
        // Shards are kept by the serial of the worn piece, so it is read back from the equipment
        // instead of taken from the record.
        const std::uint32_t serial = member.Equipment().GetEquipmentSerial(item::classOf(record.id));
        for (std::uint32_t slot = 0; slot < record.shards.size(); ++slot) {
            if (record.shards[slot] == 0) continue;
            // The piece is entered under its serial once, at its first stored shard; a piece with
            // no stored shards adds no entry here.
            if (!shards->IsFindItem(serial)) {
                CItem withSerial = piece;
                withSerial.m_serial = serial;
                shards->AddItem(withSerial);
            }
            // A shard mounted now starts to act on the wearer; one that the piece's record still held went on with
            // the piece.
            if (shards->AddShardToSlot(serial, slot, CItemManager::GetInstance()->GetItem(record.shards[slot])))
                member.UpdateShardOption_Shard(record.shards[slot]);
        }
    }
    member.UpdateAbility();
    // The list is used up here, so the same pieces are not put on twice; `DeletePartyMember` fills
    // it again.
    stored.clear();
}

}  // namespace

CPlayer* GameFlow::Roster::AddPartyMember(const char* name, const char* resourceName, int memberLevel) {
    if (!name || !resourceName) return nullptr;
    // Someone already in the party is returned as is: resource name and level are then ignored.
    if (CPlayer* existing = m_flow.m_party->GetPartyMember(std::string_view(name))) return existing;

    const boost::intrusive_ptr<CPlayer> member = kelvor::makeRef<CPlayer>();
    member->SetName(name);
    // With an unknown resource the member is still made and joins, only without a model.
    if (const _CResourceElement* resource = CResourceDic::GetInstance()->GetResource(resourceName)) {
        member->SetResourceName(resourceName);
        if (ports::get<IEngine>().getDriver())
            member->Init(ports::get<IEngine>().getDriver(), ports::get<IEngine>().getColladaFactory(),
                         ports::get<IEngine>().getSceneMgr(), resource->file.c_str(), resource->animationFile.c_str(),
                         false);
        member->InitLOD(resourceName);
    }
    member->SetRegistBaseName(name);
    buildBody(*member);

    const int index = CPartySystem::GetCharIndex(name);
    // A name with no character index gets a body and a place in the party, but no status,
    // equipment or saved progress.
    if (index >= 0) {
        const _SavePartyRecord& record = m_flow.m_progress.saveHeader.party[static_cast<std::size_t>(index)];
        const CPlayer* leader = m_flow.m_party->GetLeader();
        // A level asked for wins over the saved one: 5 asked with 12 saved gives 5, 0 asked gives
        // 12. With neither, the leader's level is taken, or 1 without a leader.
        std::uint32_t statusLevel = memberLevel > 0 ? static_cast<std::uint32_t>(memberLevel) : record.level;
        if (record.level == 0 && memberLevel <= 0) statusLevel = leader ? leader->GetLevel() : 1;
        member->InitStatus(std::max<std::uint32_t>(statusLevel, 1));
        // Equipment first, so that the saved HP and MP are held against the maxima that it grants.
        putOnStored(*member, m_flow.m_progress.storedEquipment[static_cast<std::size_t>(index)]);
        if (record.level != 0) {
            member->SetHP(record.hp);
            member->SetMP(record.mp);
            // Experience is only ever raised: 500 saved against 800 from the starting level leaves
            // 800.
            if (record.experience > member->GetAbility().exp)
                member->SetEXP(static_cast<std::uint32_t>(record.experience), true);
        }
    }
    m_flow.m_party->AddPartyMembers(name, member);
    // The caller gets a plain pointer and no reference of its own.
    return member.get();
}

void GameFlow::Roster::DeletePartyMember(const char* name) {
    if (!m_flow.m_party || !name) return;
    CPlayer* member = m_flow.m_party->GetPartyMember(std::string_view(name));
    const int index = CPartySystem::GetCharIndex(name);
    if (!member || index < 0) return;

    _SavePartyRecord& record = m_flow.m_progress.saveHeader.party[static_cast<std::size_t>(index)];
    const GameCommon::SCharStat ability = member->GetAbility();
    record.index = index;
    // Held to what the byte can store: level 300 is kept as 255 instead of wrapping to 44.
    record.level = static_cast<std::uint8_t>(std::min<std::uint32_t>(member->GetLevel(), UINT8_MAX));
    record.experience = ability.exp;
    record.hp = platform::toInt<std::uint32_t>(ability.hp);
    record.mp = platform::toInt<std::uint32_t>(ability.mp);

    std::vector<_SaveItem>& stored = m_flow.m_progress.storedEquipment[static_cast<std::size_t>(index)];
    // Pieces from an earlier departure must not mix with what is worn now.
    stored.clear();
    const auto* shards = CItemShardManager::GetInstance();
    for (std::uint32_t equipmentClass = 0; equipmentClass < item::EquipmentClassCount; ++equipmentClass) {
        const CItem& piece = member->Equipment().GetPiece(equipmentClass);
        if (piece.IsEmpty()) continue;
        _SaveItem saved;
        saved.id = piece.m_id;
        saved.serial = piece.m_serial;
        saved.owner = static_cast<std::int16_t>(index);
        saved.count = static_cast<std::uint16_t>(std::min<std::uint32_t>(piece.m_count, UINT16_MAX));
        for (std::uint32_t slot = 0; slot < saved.shards.size(); ++slot)
            saved.shards[slot] = shards->GetShardSlotItemID(piece.m_serial, slot);
        stored.push_back(saved);
    }
    // Last, because the member is read up to this point.
    m_flow.m_party->DeletePartyMembers(name);
}

void GameFlow::ResetPartySystem() {
    // Version 0 is taken as no saved party: the starting hero joins alone and leads.
    if (m_progress.saveHeader.version == 0) {
        m_roster.AddPartyMember(characters::kStartingHero.c_str(), characters::kStartingHero.c_str(), 1);
        m_party->SetLeader(characters::kStartingHero.c_str(), true);
        return;
    }
    for (const auto& field : m_progress.saveHeader.partyNames) {
        // The search stops at the field's end, so a name that fills it without a terminator is
        // read whole.
        const std::string name(field.data(), std::find(field.begin(), field.end(), '\0'));
        if (!name.empty()) m_roster.AddPartyMember(name.c_str(), name.c_str(), 1);
    }
}

CPlayer* GameFlow::getLeader() const {
    return m_party ? m_party->GetLeader() : nullptr;
}
