#include "game/battle/CBattleManager.h"
#include "game/battle/CCharacterManager.h"
#include "game/battle/Combatants.h"
#include "game/battle/logic/CCharacterLogic.h"
#include "game/characters/CCharNPC.h"
#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
#include "game/data/AppSession.h"
#include "game/data/CTextManager.h"
#include "game/data/FormatText.h"
#include "game/data/GameLog.h"
#include "game/data/LevelSelect.h"
#include "game/data/QuestNumbers.h"
#include "game/data/SCharStat.h"
#include "game/data/TextNumbers.h"
#include "game/flow/FieldScreens.h"
#include "game/flow/GameFlow.h"
#include "game/flow/PartyScreenEvents.h"
#include "game/flow/SlotReading.h"
#include "game/items/CInventory.h"
#include "game/items/CItemManager.h"
#include "game/items/CItemShardManager.h"
#include "game/menus/GameOption.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/field/UI_Dialog.h"
#include "game/menus/field/UI_GetItem.h"
#include "game/menus/party/UI_InGameMenu.h"
#include "game/menus/party/UI_Inven.h"
#include "game/menus/party/UI_Vender.h"
#include "game/menus/title/UI_MainMenu.h"
#include "game/menus/title/UI_SaveLoad.h"
#include "game/physics/CPhysicalWorld.h"
#include "game/quest/QuestSystem.h"
#include "game/save/SaveGame.h"
#include "game/save/SaveSlots.h"

#include "game/save/TutorialFile.h"
#include "game/script/CObjectEventListener.h"
#include "game/script/CScriptManager.h"
#include "game/sound/KiruSoundManager.h"
#include "game/world/CBaseObjectIndex.h"
#include "game/world/CNaviGroupManager.h"
#include "game/world/CResourceDic.h"
#include "game/world/CSwitchObject.h"
#include "game/world/CTreasureBox.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// What the player chose on the screens, turned into the game's changes: starting, continuing, saving and loading a
// game, the field's hand button, the in-game menu, the loading screen and the developer's level select. Every event
// also reaches the scripts that wait for it.

namespace {

using Id = MenuEventId;
using kelvor::core::vector3df;

constexpr int kSaveFromField = UI_SaveLoad::FromField;
/// The party list of the in-game menu has this many lines.
constexpr int kMenuPartyLines = 3;

// Texts of the table.

constexpr char kConfirmSound[] = "UI_Confirm";
constexpr char kBoxItemSound[] = "Sound_Box_Item";
constexpr char kSlideSound[] = "UI_Slide";
/// The sound type, and the volume group, of the menus' effects.
constexpr int kEffectGroup = 5;
constexpr char kOpenClip[] = "open";
constexpr char kNpcTalkScript[] = "FieldNpcTalkScene";
constexpr char kInitEquipmentScript[] = "PlayerInitEquipment";
constexpr char kLevelScriptFolder[] = "data/script/levelscript/";

GameCommon::UI_BUTTON_STATE hidden() {
    return static_cast<GameCommon::UI_BUTTON_STATE>(UI_GetItem::NoButton);
}

KiruSoundManager* sound() {
    return KiruSoundManager::instance();
}

MenuMgr* menus() {
    return MenuMgr::getInstance();
}

const char* text(std::int64_t id) {
    return CTextManager::GetInstance()->GetStr(id);
}

void clearBag() {
    CInventory::GetInstance()->Clear_All();
    CItemShardManager::GetInstance()->Clear();
}

bool slotInRange(int slot) {
    return slot >= 0 && slot < save::kSlotCount;
}

static_assert(maps.size() ==
              static_cast<std::size_t>(Id::LastLevelSelect) - static_cast<std::size_t>(Id::FirstLevelSelect) + 1);

}  // namespace

/// The steps of the screens' events, which change the state as the machine's own steps do.
class GameFlow::MenuEvents {
public:
    // The hand button.

    static void openBox(GameFlow& game, CTreasureBox& box) {
        // A box whose item the table lacks holds nothing the player could carry: it opens empty, and the fault is
        // the data's, told in the log, never a full bag that the player would try to empty.
        if (!box.m_itemName.empty() && CItemManager::GetInstance()
                                           ->GetItem(CInventory::ConvertItemName_UnderbarToBlank(box.m_itemName))
                                           .IsEmpty()) {
            gameError("%s: box %u names the item \"%s\", which the item table lacks; it opens empty",
                      box.m_sourceName.c_str(), static_cast<unsigned>(box.m_boxNumber), box.m_itemName.c_str());
            box.m_itemName.clear();
        }
        if (!box.m_itemName.empty() &&
            !CInventory::GetInstance()->AddTreasureBoxItem(box.m_itemName, box.m_itemCount)) {
            if (UI_GetItem* hud = menus() ? menus()->Get_GetItem() : nullptr)
                hud->setsinglePopup(&GameState::PopupCallback_normal, text(text_ids::kBagFull), text(text_ids::kOk));
            return;
        }
        if (box.GetPlayAniName() != kOpenClip) {
            box.SetAnim(kOpenClip, false);
            game.NoticeBoxOpened(box.m_sourceName, box.m_boxNumber);
        }
        if (box.GetBaseName().size() > 1)
            CQuestProc::GetInstance()->OnRaiseTrigger(RaiseTrigger::Named(QT_OBJECT_USED, box.GetBaseName()));
        if (!box.m_itemName.empty()) {
            const std::uint32_t item = CItemManager::GetInstance()->GetItemIDtoName(box.m_itemName);
            // Told as every gift is, in the language's words; a box that holds several of its item says how many.
            const std::string told =
                receivedItemText(CItemManager::GetInstance()->GetItemUIName(item), box.m_itemCount);
            if (UI_GetItem* hud = menus() ? menus()->Get_GetItem() : nullptr) hud->setItemInfoPopup(true, told.c_str());
            if (sound()) sound()->PlayBeatName(kBoxItemSound);
        }
        box.m_finished = true;
        game.m_fieldControls.mutableFocus().object = nullptr;
        game.levelObjects().SetFocusEffect(false);
    }

    static void flipSwitch(CSwitchObject& lever) {
        if (lever.m_actions.empty() || lever.m_pendingState != 0 || !lever.m_enabled) return;
        // The next state up, or round to the first.
        auto next = lever.m_actions.upper_bound(lever.m_currentState);
        if (next == lever.m_actions.end()) next = lever.m_actions.begin();
        if (lever.DoSwitch(next->first) != 0) return;
        UI_Dialog* box = menus() ? menus()->Get_Dialog() : nullptr;
        if (box) box->setPopupBox(text(text_ids::kSwitchRefused), "");
    }

    static void openSaveScreen(GameFlow& game) {
        if (MenuMgr* manager = menus()) {
            manager->setUIProcessEnable(MENU_SAVE_LOAD, true);
            if (UI_SaveLoad* screen = manager->getSaveLoad()) screen->initSave(kSaveFromField);
        }
        flow::screens::showJoystick(false);
        game.dialogue().SetFocusUI(hidden());
        game.scene().SetPauseByButton(true, true);
    }

    static void interact(GameFlow& game) {
        if (!game.focus().object || game.pause().byUser) return;
        switch (game.focus().object->GetObjectType()) {
        case GOBJ_TREASUREBOX: openBox(game, static_cast<CTreasureBox&>(*game.focus().object)); break;
        case GOBJ_SWITCHOBJECT: flipSwitch(static_cast<CSwitchObject&>(*game.focus().object)); break;
        case GOBJ_SAVEPOINT: openSaveScreen(game); break;
        default: break;
        }
    }

    static void talk(GameFlow& game) {
        if (game.getState() != GAME_FIELD_SCENE || game.dialog().shown || game.isStateChangePending() ||
            game.pause().byUser)
            return;
        CCharacter* target = game.focus().talkTarget;
        game.m_dialogue.mutableState().partner = target;
        if (!target || target->GetObjectType() != GOBJ_NPC) return;
        auto& npc = static_cast<CCharNPC&>(*target);
        if (CQuestProc::GetInstance()->OnRaiseTrigger(RaiseTrigger::Named(QT_TALK_START, npc.GetBaseName())) != 0)
            return;
        if (game.dialog().npcTalkRanges.count(npc.GetObjectID())) {
            const CPlayer* leader = game.getLeader();
            const std::string leaderName = leader ? leader->GetName() : std::string();
            CScriptManager::GetInstance()->CallFunction_va(kNpcTalkScript, true, "si>", leaderName.c_str(),
                                                           static_cast<int>(npc.GetObjectID()));
            game.dialogue().SetFocusUI(hidden());
            flow::screens::showJoystick(false);
            game.m_dialogue.mutableState().pendingVendor = npc.GetVendor();
        } else if (npc.GetVendor()) {
            flow::screens::openVendor(npc.GetVendor());
            game.dialogue().SetFocusUI(hidden());
            flow::screens::showJoystick(false);
            game.scene().SetPauseByButton(true, false);
        }
    }

    static void endTalk(GameFlow& game) {
        if (sound()) sound()->StopVoice();
        game.m_dialogue.mutableState().shown = false;
        CObjectEventListener::GetInstance()->OnTalkEnd();
        if (game.dialog().partner && game.dialog().partner->GetBaseName().size() > 1) {
            CQuestProc::GetInstance()->OnRaiseTrigger(
                RaiseTrigger::Named(QT_TALK_END, game.dialog().partner->GetBaseName()));
            game.m_dialogue.mutableState().partner = nullptr;
        }
        if (UI_Dialog* box = menus() ? menus()->Get_Dialog() : nullptr) box->setShow(false);
    }

    // Starting, continuing, saving and loading.

    /// What the scripts of the last game set goes back to where the start-up scripts left it, as a fresh process has
    /// it, before a new game begins or a saved one is loaded over it: a slot keeps the game's progress, never these.
    /// The options, the trophies, the tutorials' record and the script host, with its globals, are the process's.
    static void forgetLastGame(GameFlow& game) {
        const flow::StartUpValues& start = game.startUpValues();
        game.mutableStory() = start.story;
        game.mutableRace() = start.race;
        game.mutableCameras().followSetting = start.followSetting;
        flow::Encounter& encounter = game.mutableEncounter();
        encounter.battleDirection = {};
        encounter.scripted = false;
        encounter.scriptedName.clear();
        encounter.scriptedParty.clear();
        encounter.scriptedEnemies.clear();
        encounter.joiningAfterBattle.clear();
        game.mutableMusicBeforeMenu().clear();
        AppSession::current().battleIdle = false;
    }

    static void newGame(GameFlow& game) {
        if (game.getState() != GAME_MAIN_MENU || game.isStateChangePending()) return;
        forgetLastGame(game);
        // Level loading refuses a game with no level; this says where the level should have come from.
        if (game.story().startLevel.empty())
            gameError("a new game has no level to begin in: %s names none", CScriptManager::kFirstStartupScript);
        game.mutableProgress().saveHeader = _VQSaveHeader{};
        game.Set_Child_State(GAME_LEVEL_LOADING);
        if (flow::screens::joystickShown()) flow::screens::showJoystick(false);
        game.dialogue().SetFocusUI(hidden());
        game.scene().SetPauseByButton(false, true);
        CQuestProc& quests = *CQuestProc::GetInstance();
        quests.ClearAll();
        for (const quests::Id quest : quests::kAlwaysCurrent) quests.AddQuest(quest);
        game.mutableLoading().resetParty = true;
        flow::screens::resetTutorials();
        // Nothing of the game before may reach the new one: its bag, shards, the equipment of those who had left the
        // party, the world map, the race times and the slot that a game over would offer.
        clearBag();
        game.mutableLevel().name = game.mutableStory().startLevel;
        game.mutableLoading().newGame = true;
        game.mutableProgress().gameSerial = save::VQ_GetNewGameSerialNumber();
        game.mutableProgress().counters = {};
        game.mutableProgress().openedBoxes.clear();
        for (auto& stored : game.mutableProgress().storedEquipment) stored.clear();
        game.mutableProgress().worldMapStates.clear();
        game.mutableProgress().raceBestTimes.clear();
        game.mutableProgress().continueSlot = flow::kNoSlot;
    }

    static void continueGame(GameFlow& game) {
        if (game.getState() != GAME_MAIN_MENU || game.isStateChangePending()) return;
        if (sound()) sound()->StopAmbient();
        forgetLastGame(game);
        clearBag();
        game.mutableLoading().slotToLoad = save::kAutosaveSlot;
        game.mutableLoading().resetParty = true;
        game.Set_Child_State(GAME_LEVEL_LOADING);
        flow::screens::showJoystick(true);
        game.scene().SetPauseByButton(false, true);
    }

    static void saveToSlot(GameFlow& game, int slot) {
        // The save screen asked the player before it sent this, also about a slot whose file cannot be read. A save
        // that did not reach the disk changes nothing: the old slot stays, and so does the slot to continue from; the
        // player is told.
        const bool saved = save::VQ_DoSave(slot, &game.progress().saveHeader, save::Replacing::ByThePlayer);
        if (saved) game.mutableProgress().continueSlot = slot;
        if (UI_SaveLoad* screen = menus() ? menus()->getSaveLoad() : nullptr) screen->SetSaveUISetting();
        if (saved && sound()) sound()->PlayBeatName(kConfirmSound);
        if (!saved)
            if (UI_GetItem* hud = menus() ? menus()->Get_GetItem() : nullptr)
                hud->setsinglePopup(&GameState::PopupCallback_normal, text(text_ids::kSaveFailed), text(text_ids::kOk));
    }

    static void loadFromSlot(GameFlow& game, int slot) {
        game.scene().SetPauseByButton(false, true);
        // The load screen has read and checked the slot that it asks for; any other is read here, once.
        UI_SaveLoad* screen = menus() ? menus()->getSaveLoad() : nullptr;
        std::optional<save::CheckedSlot> checked = screen ? screen->takeCheckedSlot(slot) : std::nullopt;
        if (!checked) checked = save::checkSlot(slot);
        // A slot that cannot be loaded leaves the running game as it is.
        if (!checked->contents) return;
        if (KiruSoundManager* s = sound()) {
            s->StopAmbient();
            s->StopAllSounds();
            s->PlayMusicName(KiruSoundManager::TitleMusic, true, false);
        }
        if (game.battle()) game.battle()->ForgetFieldMusic();
        forgetLastGame(game);
        game.mutableLoading().resetParty = true;
        clearBag();
        flow::carry(game.mutableLoading().slotToLoad, std::move(*checked));
        game.Set_Child_State(GAME_LEVEL_LEAVING);
        game.mutableProgress().continueSlot = slot;
    }

    static void returnToMainMenu(GameFlow& game) {
        game.scene().SetPauseByButton(false, true);
        if (game.battle() && game.getState() == GAME_BATTLE) game.battle()->UnInit();
        // The ambient loop is forgotten as it stops, so that the next level's starts, the same one too.
        if (sound()) {
            sound()->StopAmbient();
            sound()->StopAllSounds();
        }
        game.Set_Child_State(GAME_MAIN_MENU);
        flow::screens::showJoystick(false);
        game.dialogue().SetFocusUI(hidden());
    }

    // The in-game menu.

    static void fillMenuPartyList(GameFlow& game) {
        UI_InGameMenu* menu = menus() ? menus()->Get_InGameMenu() : nullptr;
        if (!menu) return;
        int line = 0;
        if (game.getState() == GAME_BATTLE) {
            // In a battle the menu shows the heroes as they stand, wounds and all; the foes are no part of the party.
            battle::ForTeam(TEAM_PLAYER, [&](const CCharacterLogic& hero) {
                if (line >= kMenuPartyLines) return;
                const CCharacterInfo& info = hero.Info();
                menu->setCharList(true, line++, CPartySystem::GetCharIndex(info.m_strName),
                                  platform::toInt(info.m_Stat.hp), static_cast<int>(info.m_Stat.maxHP),
                                  platform::toInt(info.m_Stat.mp), static_cast<int>(info.m_Stat.maxMP), info.m_nLevel,
                                  MenuMgr::getCharUIName(info.m_strName.c_str()), "", true);
            });
        } else {
            const CPartySystem::Slots& slots = game.party()->GetSlots();
            for (; line < kMenuPartyLines; ++line) {
                const CPlayer* member = slots[static_cast<std::size_t>(line)];
                if (!member) {
                    menu->setCharList(false, line, 0, 0, 0, 0, 0, 0, "", "", false);
                    continue;
                }
                const GameCommon::SCharStat ability = member->GetAbility();
                menu->setCharList(
                    true, line, CPartySystem::GetCharIndex(member->GetName()), platform::toInt(ability.hp),
                    static_cast<int>(ability.maxHP), platform::toInt(ability.mp), static_cast<int>(ability.maxMP),
                    static_cast<int>(member->GetLevel()), MenuMgr::getCharUIName(member->GetName().c_str()), "", true);
            }
        }
        for (; line < kMenuPartyLines; ++line) menu->setCharList(false, line, 0, 0, 0, 0, 0, 0, "", "", false);
    }

    static void openInGameMenu(GameFlow& game) {
        game.scene().SetPauseByButton(true, false);
        if (KiruSoundManager* s = sound()) {
            game.mutableMusicBeforeMenu() = s->GetCurrentMusicName();
            s->StopMusicName();
            s->PlayMusicName(KiruSoundManager::InGameMenuMusic, true, false);
        }
    }

    static void closeInGameMenu(GameFlow& game) {
        game.scene().SetPauseByButton(false, true);
        if (CPlayer* leader = game.getLeader(); leader && leader->m_useMountRequest) {
            leader->m_useMountRequest = false;
            game.Update_UseZedireItemScene();
        }
        if (game.musicBeforeMenu().empty()) return;
        if (KiruSoundManager* s = sound()) {
            s->StopBeatName(KiruSoundManager::InGameMenuMusic);
            s->PlayMusicName(game.musicBeforeMenu(), true, false);
        }
    }

    // The loading screen.

    /// The loading screen is up, or has closed: the step that waited for it is done.
    static void nextLoadingStep(GameFlow& game) {
        ++game.mutableLoading().step;
        game.mutableLoading().screenShown = false;
    }

    static void levelReady(GameFlow& game) {
        nextLoadingStep(game);
        game.mutableLevel().ready = true;
        if (game.getState() == GAME_LEVEL_LOADING && !game.isStateChangePending())
            game.Set_Child_State(GAME_FIELD_SCENE);
        if (KiruSoundManager* s = sound()) {
            s->StartMusicName();
            s->StartAmbient();
        }
        CNaviGroupManager::GetInstance()->ReProcessingNave();
    }
};

namespace {

/// What the party's pages show of the party: each member's place, level, figures and experience (in a battle, the
/// heroes as they stand), the leader and the purse.
std::vector<long long> partyAsThePagesShowIt(GameFlow& game) {
    std::vector<long long> shown;
    if (game.party())
        for (const CPlayer* member : game.party()->GetSlots()) {
            if (!member) {
                shown.push_back(-1);
                continue;
            }
            const GameCommon::SCharStat a = member->GetAbility();
            shown.insert(shown.end(),
                         {CPartySystem::GetCharIndex(member->GetName()), member->GetLevel(), platform::toInt(a.hp),
                          a.maxHP, platform::toInt(a.mp), a.maxMP, a.exp, a.nextLevelExp});
        }
    if (game.getState() == GAME_BATTLE)
        battle::ForTeam(TEAM_PLAYER, [&](const CCharacterLogic& hero) {
            const CCharacterInfo& info = hero.Info();
            shown.insert(shown.end(),
                         {CPartySystem::GetCharIndex(info.m_strName), info.m_nLevel, platform::toInt(info.m_Stat.hp),
                          info.m_Stat.maxHP, platform::toInt(info.m_Stat.mp), info.m_Stat.maxMP});
        });
    const CPlayer* leader = game.party() ? game.party()->GetLeader() : nullptr;
    shown.push_back(leader ? CPartySystem::GetCharIndex(leader->GetName()) : -1);
    shown.push_back(CInventory::GetInstance()->GetGold());
    return shown;
}

}  // namespace

void GameFlow::followPartyOnPages() {
    MenuMgr* screens = menus();
    const auto standing = [&](int id) { return screens && screens->isEnabled(id) && !screens->isClosing(id); };
    UI_Inven* status = standing(MENU_INVEN) ? screens->Get_Inven() : nullptr;
    if (status && !status->checkVisible()) status = nullptr;
    UI_Vender* vender = standing(MENU_VENDER) ? screens->Get_Vender() : nullptr;
    if (vender && !vender->isOpen()) vender = nullptr;
    const bool cards = standing(MENU_IN_GAME_MENU), leaders = standing(MENU_LEADER_CHANGE);
    if (!cards && !leaders && !status && !vender) {
        m_partyOnPages.clear();
        return;
    }
    std::vector<long long> now = partyAsThePagesShowIt(*this);
    // The pages drew the party as they opened; they are drawn again only when it changed under them.
    const bool opened = m_partyOnPages.empty();
    if (now == m_partyOnPages) return;
    m_partyOnPages = std::move(now);
    if (opened) return;
    if (cards) MenuEvents::fillMenuPartyList(*this);
    if (leaders) party_events::fillLeaderChange(*this);
    if (status) {
        // A member who left takes his page with him: the page shows the first member then.
        const int current = status->getCurrentMember();
        status->setPartyInfo();
        status->setCharAbilityInfo(current < status->memberCount() ? current : 0);
    }
    if (vender) {
        if (vender->isItemUseOpen()) vender->setUseItemCharButtonList();
        vender->setMyMoney();
    }
}

void GameFlow::onQzMenuEvent(const _QzMenuEvent& event) {
    switch (event.id) {
    case Id::Interact: MenuEvents::interact(*this); break;
    case Id::Talk: MenuEvents::talk(*this); break;
    case Id::TalkEnded: MenuEvents::endTalk(*this); break;
    case Id::DialogNextReleased: m_input.drag = {}; break;
    case Id::NewGame: MenuEvents::newGame(*this); break;
    case Id::Continue: MenuEvents::continueGame(*this); break;
    case Id::ReturnToMainMenu: MenuEvents::returnToMainMenu(*this); break;
    case Id::SkipCutScene:
        if (getState() == GAME_CINEMATIC) StartCutSceneSkip();
        break;
    case Id::ResumeField:
        if (getState() == GAME_FIELD_SCENE) flow::screens::showJoystick(true);
        m_scene.SetPauseByButton(false, true);
        break;
    case Id::PartyScreenOpened: party_events::fillLeaderChange(*this); break;
    case Id::PartyOrderChosen: party_events::applyPartyOrder(*this); break;
    case Id::MiniMapOpened: party_events::fillMiniMap(*this); break;
    case Id::QuestScreenOpened: party_events::fillQuestScreen(*this); break;
    case Id::QuestSelected: m_navigation.recompute = true; break;
    case Id::InGameMenuFill: MenuEvents::fillMenuPartyList(*this); break;
    case Id::SaveScreenOpened:
    case Id::LoadScreenOpened:
        if (UI_SaveLoad* screen = menus() ? menus()->getSaveLoad() : nullptr) screen->SetSaveUISetting();
        break;
    case Id::SaveSlotChosen: MenuEvents::saveToSlot(*this, event.x); break;
    case Id::LoadSlotChosen:
        if (slotInRange(event.x)) MenuEvents::loadFromSlot(*this, event.x);
        break;
    case Id::OptionsClosed:
        if (!GameOption::GetInstance()->DoSaveOption()) flow::screens::tellProgressNotSaved("the options");
        break;
    // Only while the loading waits for it: a second or early one would skip a step of the loading.
    case Id::LoadingScreenReady:
        if (m_loading.screenShown) MenuEvents::nextLoadingStep(*this);
        break;
    case Id::LoadingScreenDone: MenuEvents::levelReady(*this); break;
    case Id::InGameMenuOpened: MenuEvents::openInGameMenu(*this); break;
    case Id::InGameMenuClosed: MenuEvents::closeInGameMenu(*this); break;
    case Id::SkipTutorial:
        if (getState() == GAME_CINEMATIC)
            StartCutSceneSkip();
        else
            flow::screens::stopTutorials();
        break;
    case Id::ChapterResultClosed:
        // A script may show the chapter over the open in-game menu, whose pause must outlast it.
        if (const UI_InGameMenu* menu = menus() ? menus()->Get_InGameMenu() : nullptr; !menu || !menu->isOpen())
            m_scene.SetPauseByButton(false, true);
        if (KiruSoundManager* s = sound()) {
            s->StopAmbient();
            s->PlayMusicName(KiruSoundManager::TitleMusic, true, false);
        }
        break;
    case Id::EffectVolumeChanged:
        if (KiruSoundManager* s = sound()) {
            constexpr float kOptionSteps = 10;
            constexpr float kPercent = 100;
            s->SetSoundVolume(kEffectGroup,
                              static_cast<float>(GameOption::GetInstance()->getFXVolume()) / kOptionSteps * kPercent);
            s->PlayName(kSlideSound, false, 0, kEffectGroup);
        }
        break;
    case Id::TouchPressed:
    case Id::TouchReleased:
        CObjectEventListener::GetInstance()->lastEventX = event.x;
        CObjectEventListener::GetInstance()->lastEventY = event.y;
        break;
    default: break;
    }
    const auto id = static_cast<std::uint32_t>(event.id);
    if (id >= static_cast<std::uint32_t>(Id::FirstLevelSelect) &&
        id <= static_cast<std::uint32_t>(Id::LastLevelSelect)) {
        if (OnSelectLevel(id)) m_scene.SetFade(true, 0);
    }
    CObjectEventListener::GetInstance()->OnUIEvent(id);
}

bool GameFlow::OnSelectLevel(std::uint32_t eventId) {
    const auto first = static_cast<std::uint32_t>(Id::FirstLevelSelect);
    if (eventId < first || eventId - first >= maps.size()) return false;
    // Nothing leaves or starts under the player's pause: a level chosen on the developer's page behind the in-game
    // menu waits for no one and begins nothing.
    if (pause().byUser) return false;
    const SLevelSetting& start = maps[eventId - first];
    // The entry's level is loaded as the data has it, whole or by its first part; one that the data lacks is not
    // offered (`UI_Cheat`), and asked for anyway it begins nothing.
    const std::string_view level = CResourceDic::GetInstance()->LevelOf(start.levelName);
    if (level.empty()) return false;

    clearBag();
    CQuestProc& quests = *CQuestProc::GetInstance();
    quests.ClearAll();
    flow::screens::finishAllTutorials();

    ClearLevel(false);
    m_party->ReleaseAll();
    ResetCharacterRecords();
    CScriptManager& scripts = *CScriptManager::GetInstance();
    m_progress.counters = {};

    m_level.name = level;
    quests.AddQuest(static_cast<std::uint32_t>(start.questId));
    for (const std::string_view partyName : start.partyNames) {
        if (partyName.empty()) break;
        const std::string name(partyName);
        CPlayer* member = m_roster.AddPartyMember(name.c_str(), name.c_str(), 1);
        if (!member) continue;
        member->InitStatus(static_cast<std::uint32_t>(start.partyLevel));
        scripts.CallFunction_va(kInitEquipmentScript, false, "s>", name.c_str());
    }
    const std::string script = std::string(kLevelScriptFolder) + std::string(start.levelScript) + ".lua";
    scripts.CallFile(script.c_str(), false);
    if (UI_MainMenu* title = menus() ? menus()->Get_MainMenu() : nullptr) title->setExit();
    m_loading.resetParty = false;
    Set_Child_State(GAME_LEVEL_LOADING);
    if (flow::screens::joystickShown()) flow::screens::showJoystick(false);
    m_dialogue.SetFocusUI(hidden());
    m_loading.secondArrival = true;
    m_progress.gameSerial = save::VQ_GetNewGameSerialNumber();
    m_progress.continueSlot = flow::kNoSlot;
    quests.UpdateCurrentChapter(start.chapter);
    return true;
}
