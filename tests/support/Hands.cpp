#include "support/Hands.h"

#include "game/app/Application.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/CCharacterLogic.h"
#include "game/battle/CCharacterManager.h"
#include "game/camera/CCustomCamera.h"
#include "game/characters/CPlayer.h"
#include "game/flow/GameState.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/UI_Joystick.h"
#include "game/world/CBaseObjectIndex.h"
#include "game/world/CMapObject.h"
#include "qbswf/timeline/character.h"

#include <algorithm>
#include <sstream>

namespace support {
namespace {

using kelvor::core::vector3df;

GameState& state() {
    return *GameState::GetInstance();
}
MenuMgr& menus() {
    return *Application::m_Instance.getMenuMgr();
}

constexpr int kStickPointer = 0;
/// How far the stick is pushed from its centre: inside its radius of 70 pixels.
constexpr float kStickReach = 60;
/// The stick's centre as a share of the screen.
constexpr double kStickX = 0.14791666;
constexpr double kStickY = 0.775;

int handButton() {
    const IMenuBase* hud = menus().getScreen(MENU_GET_ITEM);
    return hud ? hud->getState() : -1;
}

/// Whether a screen shows the character: the screen is on, and neither the character nor any of its parents is
/// hidden.
bool shows(int screen, const char* path) {
    IMenuBase* menu = menus().isEnabled(screen) ? menus().getScreen(screen) : nullptr;
    for (qbswf::character* at = menu ? menu->Find(path) : nullptr; at; at = at->get_parent())
        if (!at->get_visible()) return false;
    return menu && menu->Find(path);
}

}  // namespace

bool Hands::tap(int screen, const char* path, int limit) {
    for (int frame = 0; frame < limit; ++frame) {
        if (shows(screen, path) && game.tapCharacter(screen, path)) return true;
        game.frame();
    }
    return false;
}

bool Hands::enterLevel(const std::string& name) {
    if (!game.stepUntil([&] { return state().level.name == name && state().loading.step == 10; }, 900)) return false;
    return tap(MENU_LOADING, "btn_go", 60) &&
           game.stepUntil([] { return state().level.ready && state().getState() >= GAME_FIELD_SCENE; }, 120);
}

bool Hands::talkThrough(const std::function<bool()>& done, int limit) {
    for (int frame = 0; frame < limit; ++frame) {
        if (done()) return true;
        if (state().dialog.shown && game.tapCharacter(MENU_DIALOG, "box.btn_page")) continue;
        game.frame();
    }
    return done();
}

bool Hands::settle() {
    // A conversation puts its box down for a frame or two between its lines.
    constexpr int kQuietFrames = 30;
    int quiet = 0;
    return talkThrough([&] {
        quiet = state().getState() == GAME_FIELD_SCENE && !state().dialog.shown ? quiet + 1 : 0;
        return quiet >= kQuietFrames;
    });
}

bool Hands::readTutorial() {
    return menus().isEnabled(MENU_TUTORIAL) && game.tapCharacter(MENU_TUTORIAL, "popup.btn_ok");
}

bool Hands::pressHand(int wanted) {
    return game.stepUntil([&] { return handButton() == wanted; }, 120) && tap(MENU_GET_ITEM, "btn_action");
}

bool Hands::steer(const std::function<vector3df()>& goal, const std::function<bool()>& arrived, int limit) {
    if (!game.stepUntil([] { return menus().Get_Joystic()->isShown(); }, 120)) return false;
    const int cx = static_cast<int>(Application::m_Instance.getWidth() * kStickX);
    const int cy = static_cast<int>(Application::m_Instance.getHeight() * kStickY);
    game.press(cx, cy, kStickPointer);
    game.frame();
    bool done = false;
    for (int frame = 0; frame < limit && !done; ++frame) {
        done = arrived();
        const CPlayer* leader = state().getLeader();
        const CCustomCamera* camera = state().cameras.current;
        if (done || !leader || !camera || state().getState() != GAME_FIELD_SCENE) break;
        // The way in the camera's terms: right is the stick's x, ahead its upward y.
        vector3df towards = goal() - leader->CMovement::GetPos();
        vector3df front = camera->GetFrontVec();
        vector3df right = camera->GetRightVec();
        towards.z = front.z = right.z = 0;
        towards.normalize();
        front.normalize();
        right.normalize();
        game.move(cx + static_cast<int>(towards.dotProduct(right) * kStickReach),
                  cy - static_cast<int>(towards.dotProduct(front) * kStickReach), kStickPointer);
        game.frame();
    }
    game.release(cx, cy, kStickPointer);
    game.frame();
    return done || arrived();
}

bool Hands::walkTo(const vector3df& point, float near, int limit) {
    return steer([&] { return point; },
                 [&] {
                     vector3df d = point - state().getLeader()->CMovement::GetPos();
                     d.z = 0;
                     return d.getLength() < near;
                 },
                 limit);
}

bool Hands::walkInto(const char* portal) {
    const vector3df at = positionOf(portal);
    return steer([&] { return at; },
                 [] { return state().getState() == GAME_LEVEL_LEAVING || state().getState() == GAME_LEVEL_LOADING; });
}

bool Hands::walkIntoMonster(const char* name) {
    return steer(
        [&] {
            auto* monster = dynamic_cast<CPhysicsObject*>(CBaseObjectIndex::GetInstance()->FindByName(name));
            return monster ? monster->m_position : vector3df{};
        },
        [] { return state().getState() == GAME_BATTLE_LOADING || state().getState() == GAME_BATTLE; }, 1800);
}

void Hands::face(const vector3df& point) {
    const vector3df at = state().getLeader()->CMovement::GetPos();
    vector3df step = point - at;
    step.z = 0;
    step.normalize();
    walkTo(at + step * 50, 10, 20);
}

bool Hands::use(const char* name, const vector3df& offset, int wanted) {
    const vector3df at = positionOf(name);
    if (!walkTo(at + offset, 40)) return false;
    // On towards it, until the hand button offers what is wanted there.
    constexpr int kApproachFrames = 120;
    steer([&] { return at; }, [&] { return handButton() == wanted; }, kApproachFrames);
    return pressHand(wanted);
}

bool Hands::heroIdle(const CCharacterLogic& hero) {
    return game.stepUntil(
        [&] {
            return state().battle->phase == GS_PLAY && hero.m_WaitActionList.empty() && hero.m_CurActionList.empty() &&
                   hero.IsEmptyActionWaitListInUI();
        },
        1800);
}

bool Hands::tapShown(const char* path) {
    IMenuBase* hud = menus().getScreen(MENU_BATTLE);
    qbswf::character* button = hud ? hud->Find(path) : nullptr;
    return button && button->get_visible() && game.tapCharacter(MENU_BATTLE, path);
}

bool Hands::tapLastTarget() {
    for (const char* path : {"target2", "target1", "target0"})
        if (tapShown(path)) return true;
    return false;
}

bool Hands::pick(const char* command, const char* entry) {
    if (!tapShown(command)) return false;
    game.frame();
    if (!tapShown(entry)) return false;
    game.frame();
    return true;
}

bool Hands::attackUntil(const std::function<bool()>& until, int limit) {
    for (int frame = 0; frame < limit; ++frame) {
        if (until()) return true;
        if (readTutorial()) continue;
        const CBattleManager* battle = state().battle.get();
        CCharacterManager& fighters = *CCharacterManager::GetInstance();
        const CCharacterLogic* hero = fighters.GetCharacterLogic(fighters.m_nControlIndex);
        const bool free = battle && battle->phase == GS_PLAY && hero && hero->IsLiving() &&
                          hero->m_WaitActionList.empty() && hero->m_CurActionList.empty() &&
                          hero->IsEmptyActionWaitListInUI();
        if (free && tapShown("cmd0")) {
            game.frame();
            game.frame();
            tapLastTarget();
            continue;
        }
        game.frame();
    }
    return until();
}

namespace {

/// The controlled hero when the battle takes an order from it now.
CCharacterLogic* freeHero() {
    const CBattleManager* battle = state().battle.get();
    CCharacterManager& fighters = *CCharacterManager::GetInstance();
    CCharacterLogic* hero = fighters.GetCharacterLogic(fighters.m_nControlIndex);
    const bool free = battle && battle->phase == GS_PLAY && hero && hero->IsLiving() &&
                      hero->m_WaitActionList.empty() && hero->m_CurActionList.empty() &&
                      hero->IsEmptyActionWaitListInUI();
    return free ? hero : nullptr;
}

/// The standing foe with the least HP.
CCharacterLogic* weakestFoe() {
    CCharacterManager& fighters = *CCharacterManager::GetInstance();
    CCharacterLogic* weakest = nullptr;
    for (int slot = fighters.m_nPlayerNum; slot < fighters.m_nPlayerNum + fighters.m_nEnemyNum; ++slot) {
        CCharacterLogic* foe = fighters.GetCharacterLogic(static_cast<short>(slot));
        if (foe && foe->IsLiving() && (!weakest || foe->m_Info.m_Stat.hp < weakest->m_Info.m_Stat.hp)) weakest = foe;
    }
    return weakest;
}

std::string captionOf(const char* button) {
    IMenuBase* hud = menus().getScreen(MENU_BATTLE);
    const char* text = hud ? hud->GetText((std::string(button) + ".label").c_str()) : nullptr;
    return text ? text : "";
}

/// A careful player drinks a potion below this share of the hero's HP.
constexpr float kLowHP = 0.45f;
/// The height above a combatant's feet at which a tap finds it.
constexpr float kTapHeight = 60;

}  // namespace

bool Hands::pickNamed(const char* command, const std::string& caption) {
    if (!tapShown(command)) return false;
    game.frame();
    for (const char* entry : {"pick0", "pick1", "pick2", "pick3"}) {
        if (captionOf(entry).rfind(caption, 0) != 0 || !tapShown(entry)) continue;
        game.frame();
        return true;
    }
    // The panel closes on the command once more.
    tapShown(command);
    game.frame();
    return false;
}

bool Hands::tapTargetNamed(const std::string& name) {
    for (const char* path : {"target0", "target1", "target2"})
        if (captionOf(path) == name && tapShown(path)) return true;
    return false;
}

bool Hands::fightUntil(const std::function<bool()>& until, int limit) {
    for (int frame = 0; frame < limit; ++frame) {
        if (until()) return true;
        if (readTutorial()) continue;
        CCharacterLogic* hero = freeHero();
        CCharacterLogic* foe = hero ? weakestFoe() : nullptr;
        if (!foe) {
            game.frame();
            continue;
        }
        const GameCommon::SCharStat& stat = hero->m_Info.m_Stat;
        if (stat.hp < stat.maxHP * kLowHP && pickNamed("cmd2", "Potion")) {
            orders.push_back("potion");
            tapLastTarget();
            continue;
        }
        if (hero->m_Info.m_nLimitBreakMax > 0 &&
            static_cast<std::uint32_t>(std::max(hero->m_Info.m_nLimitBreak, 0)) >= hero->m_Info.m_nLimitBreakMax &&
            pickNamed("cmd1", "Dawn Edge")) {
            // Its target is a tap on the foe itself.
            orders.push_back("limit break");
            const auto [x, y] = foe->ScreenPoint(foe->GetPos() + vector3df(0, 0, kTapHeight));
            game.tap(x, y);
            continue;
        }
        if (tapShown("cmd0")) {
            orders.push_back("attack");
            game.frame();
            game.frame();
            if (!tapTargetNamed(foe->m_Info.m_strDisplayName)) tapLastTarget();
            continue;
        }
        game.frame();
    }
    return until();
}

vector3df Hands::positionOf(const char* name) {
    auto* body = dynamic_cast<CPhysicsObject*>(CBaseObjectIndex::GetInstance()->FindByName(name));
    return body ? body->m_position : vector3df{};
}

std::string Hands::where() {
    std::ostringstream text;
    GameState& game = state();
    text << "state " << int(game.getState()) << " level " << game.level.name;
    if (const CPlayer* leader = game.getLeader()) {
        const vector3df at = leader->CMovement::GetPos();
        text << " leader at " << at.x << "," << at.y << " facing " << leader->CMovement::GetDir().x << ","
             << leader->CMovement::GetDir().y;
    }
    text << " focus " << (game.focus.object ? game.focus.object->GetBaseName() : "none") << " talk "
         << (game.focus.talkTarget ? game.focus.talkTarget->GetBaseName() : "none") << " hand button " << handButton()
         << " dialog " << game.dialog.shown << " stick " << menus().Get_Joystic()->isShown() << " paused "
         << game.pause.any() << " fade " << game.IsFadeVisible(-1);
    if (game.battle && (game.getState() == GAME_BATTLE || game.getState() == GAME_BATTLE_END)) {
        const CCharacterManager& fighters = *CCharacterManager::GetInstance();
        text << " battle phase " << int(game.battle->phase) << " control " << fighters.m_nControlIndex;
        for (int slot = 0; slot < fighters.m_nPlayerNum + fighters.m_nEnemyNum; ++slot)
            if (const CCharacterLogic* fighter = fighters.GetCharacterLogic(static_cast<short>(slot)))
                text << " [" << fighter->m_Info.m_strName << " at " << fighter->GetPos().x << "," << fighter->GetPos().y
                     << "," << fighter->GetPos().z << " hp " << fighter->m_Info.m_Stat.hp << " state 0x" << std::hex
                     << fighter->m_State << std::dec << " waiting " << fighter->m_WaitActionList.size() << " acting "
                     << fighter->m_CurActionList.size() << "]";
    }
    return text.str();
}

}  // namespace support
