#include "game/flow/GameWorldServices.h"

#include "game/battle/CCharacterManager.h"
#include "game/characters/BattleRecords.h"
#include "game/characters/CCharacter.h"
#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
#include "game/characters/CharacterPorts.h"
#include "game/data/CTextManager.h"
#include "game/data/GameState.h"
#include "game/data/MenuEvent.h"
#include "game/data/Ports.h"
#include "game/data/Singleton.h"
#include "game/data/StateCode.h"
#include "game/data/VariableRes.h"
#include "game/flow/FieldScreens.h"
#include "game/flow/GameFlow.h"
#include "game/items/ItemPorts.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/field/UI_GetItem.h"
#include "game/menus/party/UI_InGameMenu.h"
#include "game/menus/party/UI_Vender.h"
#include "game/physics/CPhysicalWorld.h"
#include "game/quest/QuestSystem.h"
#include "game/quest/TrophySystem.h"
#include "game/race/CZedireRaceManager.h"
#include "game/script/CObjectEventListener.h"
#include "game/script/CScriptManager.h"
#include "game/sound/KiruSoundManager.h"
#include "game/world/CBaseObjectIndex.h"
#include "game/world/WorldPorts.h"
#include "kelvor/collada/CResFileManager.h"

#include <string>

namespace {

/// The field HUD, made when first asked for; null without menus.
UI_GetItem* fieldHud() {
    MenuMgr* menus = MenuMgr::getInstance();
    if (!menus) return nullptr;
    if (!menus->getScreen(MENU_GET_ITEM)) menus->LoadSwf(MENU_GET_ITEM);
    return menus->Get_GetItem();
}

/// The world's and the characters' questions, each answered by the running game flow; a port is lent for each.
class GameServices final : public ICurrentCamera,
                           public ILevelPhysics,
                           public IScriptEvents,
                           public IQuestTrigger,
                           public IRacing,
                           public IFieldPopup,
                           public IShopClosing,
                           public IScene3D,
                           public IMenuEventPost {
public:
    CCustomCamera* CurrentCamera() const override { return state() ? state()->cameras().current : nullptr; }
    CPhysicalWorld* Physics() const override { return state() ? state()->physics() : nullptr; }

    void AniEvent(const IGameBase& object, std::string_view name) override {
        CObjectEventListener::GetInstance()->OnAniEvent(object, name);
    }
    void CameraEvent(std::string_view name) override {
        CObjectEventListener::GetInstance()->OnEvent(CSEThrow{SE_ANI_EVENT, 0, std::string(name), 0});
    }
    void MoveFinished(const IGameBase& object) override { CObjectEventListener::GetInstance()->OnMoveFinish(object); }

    int Raise(const RaiseTrigger& trigger) override {
        // Scripts that the trigger starts wait for the next step; a hold already set (a level being built) stays.
        CScriptManager& scripts = *CScriptManager::GetInstance();
        const bool held = scripts.holdScripts;
        scripts.holdScripts = true;
        const int result = CQuestProc::GetInstance()->OnRaiseTrigger(trigger);
        scripts.holdScripts = held;
        return result;
    }

    bool IsRacing() const override {
        if (!state() || state()->getState() != GAME_RACE) return false;
        const CZedireRaceManager& races = *CZedireRaceManager::GetInstance();
        return races.race.curState == RACE_RACING && !races.IsPaused();
    }

    void SinglePopup(const std::string& text, const std::string& button, Button answer) override {
        if (UI_GetItem* hud = fieldHud()) hud->setsinglePopup(answer, text.c_str(), button.c_str());
    }
    void CloseShopFromPopup() override {
        MenuMgr* menus = MenuMgr::getInstance();
        if (UI_Vender* shop = menus ? menus->Get_Vender() : nullptr) shop->closeFromOutside();
        if (UI_InGameMenu* menu = menus ? menus->Get_InGameMenu() : nullptr) menu->clearOpenFlags();
        if (menus) menus->setUIProcessEnable(MENU_IN_GAME_MENU, false);
    }
    void Set3DRenderEnable(bool on) override {
        if (GameFlow* game = state()) game->Set3DRenderEnable(on);
    }
    void PostMenuEvent(MenuEventId id) override { ports::get<IScreenEvents>().onQzMenuEvent(_QzMenuEvent{id, 0, 0}); }

    /// Lends each port its answer.
    void lend() {
        ports::lend<ICurrentCamera>(*this);
        ports::lend<ILevelPhysics>(*this);
        ports::lend<IScriptEvents>(*this);
        ports::lend<IQuestTrigger>(*this);
        ports::lend<IRacing>(*this);
        ports::lend<IFieldPopup>(*this);
        ports::lend<IShopClosing>(*this);
        ports::lend<IScene3D>(*this);
        ports::lend<IMenuEventPost>(*this);
    }
    /// Every port that this answers gives its neutral answer again, whoever answers it now.
    static void clear() {
        ports::clear<ICurrentCamera>();
        ports::clear<ILevelPhysics>();
        ports::clear<IScriptEvents>();
        ports::clear<IQuestTrigger>();
        ports::clear<IRacing>();
        ports::clear<IFieldPopup>();
        ports::clear<IShopClosing>();
        ports::clear<IScene3D>();
        ports::clear<IMenuEventPost>();
    }
    /// Takes back each answer that is still this one.
    void takeBack() const {
        ports::takeBack<ICurrentCamera>(*this);
        ports::takeBack<ILevelPhysics>(*this);
        ports::takeBack<IScriptEvents>(*this);
        ports::takeBack<IQuestTrigger>(*this);
        ports::takeBack<IRacing>(*this);
        ports::takeBack<IFieldPopup>(*this);
        ports::takeBack<IShopClosing>(*this);
        ports::takeBack<IScene3D>(*this);
        ports::takeBack<IMenuEventPost>(*this);
    }

private:
    static GameFlow* state() { return GameFlow::running(); }
};

/// A party character starts from its battle record: its base ability and its skills; the skill table names them.
class GameBattleRecords final : public IBattleRecords {
public:
    bool BaseAbility(std::string_view name, GameCommon::SCharStat& ability) const override {
        const auto& records = CCharacterManager::GetInstance()->CharacterInfo();
        const auto record = records.find(std::string(name));
        if (record == records.end()) return false;
        ability = record->second.m_Stat;
        return true;
    }
    std::vector<int> BaseSkills(std::string_view name) const override {
        const auto& records = CCharacterManager::GetInstance()->CharacterInfo();
        const auto record = records.find(std::string(name));
        if (record == records.end()) return {};
        return {record->second.m_listSkill.begin(), record->second.m_listSkill.end()};
    }
    int SkillId(std::string_view name) const override {
        const auto& ids = CCharacterManager::GetInstance()->SkillID();
        const auto id = ids.find(std::string(name));
        return id == ids.end() ? -1 : id->second;
    }
    std::string SkillName(int id) const override {
        const auto& skills = CCharacterManager::GetInstance()->SkillInfo();
        const auto skill = skills.find(id);
        return skill == skills.end() ? std::string() : skill->second.strName;
    }
};

/// What the bag, the equipment, the shards and the shops ask of the running game, a port a question.
class GameItemAnswers final : public IItemPlaced, public ITradeSound, public IEquipmentAnnouncing, public IPartySkills {
public:
    void onItemPlaced(std::uint32_t id) override { CTrophyProc::GetInstance()->OnTrigger(TT_ITEM_OBTAINED, id); }
    void playTradeSound() override {
        if (KiruSoundManager::instance()) KiruSoundManager::instance()->PlayBeatName(kTradeSound, false, false);
    }
    /// A piece put on is told of in the field and after a battle or a race, never while a game is being loaded.
    bool announcesEquipment() const override {
        const GameState* game = GameState::HasInstance() ? GameState::GetInstance() : nullptr;
        const StateCode current = game ? game->getState() : GAME_NO_REQUEST;
        return current == GAME_FIELD_SCENE || current == GAME_BATTLE_END || current == GAME_RACE_END;
    }
    void setPartySkill(const std::string& skill, bool known) override {
        const GameFlow* flow = GameFlow::running();
        const CPartySystem* party = flow ? flow->party() : nullptr;
        if (!party) return;
        for (const auto& [name, member] : party->GetMembers()) {
            if (!member) continue;
            if (known) {
                member->UpdateSkill(skill.c_str());
            } else {
                member->RemoveSkill(skill.c_str());
            }
        }
    }

    /// Lends each port its answer.
    void lend() {
        ports::lend<IItemPlaced>(*this);
        ports::lend<ITradeSound>(*this);
        ports::lend<IEquipmentAnnouncing>(*this);
        ports::lend<IPartySkills>(*this);
    }
    /// Takes back each answer that is still this one.
    void takeBack() const {
        ports::takeBack<IItemPlaced>(*this);
        ports::takeBack<ITradeSound>(*this);
        ports::takeBack<IEquipmentAnnouncing>(*this);
        ports::takeBack<IPartySkills>(*this);
    }

private:
    static constexpr const char* kTradeSound = "Sound_Menu_Buy";
};

/// The world's, the items' and the scene files' answers of the running game: lent to the application's ports while
/// its services hold them, and taken back as they end. Each application has ports of its own, so that a game made
/// again in the process meets the neutral answers until its own global loading lends its own, and the game that it
/// hid meets its own again after.
struct InstalledAdapters final : Singleton<InstalledAdapters> {
    void install() {
        if (s_installed != this) {
            hidden = s_installed;
            s_installed = this;
        }
        services.lend();
        items.lend();
        ports::lend<IBattleRecords>(records);
        // Scene files draw the lighter textures that the device-texture table names for weaker devices.
        kelvor::collada::GetTextureByDeviceCapability = [](const char* name) {
            return VariableRes::GetInstance()->GetTextureByDeviceCapability(name ? name : "");
        };
    }
    ~InstalledAdapters() {
        services.takeBack();
        items.takeBack();
        ports::takeBack<IBattleRecords>(records);
        // The scene files' hook is the engine's, one for the process: the game that this one hid has it again.
        if (s_installed != this) {
            for (InstalledAdapters* above = s_installed; above; above = above->hidden) {
                if (above->hidden != this) continue;
                above->hidden = hidden;
                break;
            }
            return;
        }
        s_installed = hidden;
        if (!hidden) kelvor::collada::GetTextureByDeviceCapability = nullptr;
    }

    GameServices services;
    GameItemAnswers items;
    GameBattleRecords records;
    /// The game whose scene files' hook stood before this one's; null for none.
    InstalledAdapters* hidden = nullptr;

    static inline InstalledAdapters* s_installed = nullptr;
};

}  // namespace

void InstallGameWorldServices() {
    InstalledAdapters::GetInstance()->install();
    // A trophy is announced in the field HUD's information popup.
    CTrophyProc::GetInstance()->showPopup = [](const std::string& text) {
        if (UI_GetItem* hud = fieldHud()) hud->setItemInfoPopup(true, text.c_str());
    };
    CTrophyProc::GetInstance()->saveFailed = [] { flow::screens::tellProgressNotSaved("the trophies"); };
}

void ForgetGameWorldServices() {
    GameServices::clear();
}
