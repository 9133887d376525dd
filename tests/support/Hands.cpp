/*
 * Plays the game the way a player would, in the field, in battle and in the race, by sending taps,
 * stick and tilt through the game while reading its live state to decide the next one. Nearly
 * everything is a bounded loop or wait that looks at the state, acts or lets a frame pass, and
 * answers false when the limit runs out first. Battle orders follow a fixed course: the controlled
 * hero must be free, a command button opens its choices, a frame or two passes, then an entry or
 * target is tapped. The fight loop also records its orders in a shared list, which it only appends
 * to.
 */
#include "support/Hands.h"

#include "game/app/Application.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/CCharacterManager.h"
#include "game/battle/logic/CCharacterLogic.h"
#include "game/camera/CCustomCamera.h"
#include "game/characters/CPlayer.h"
#include "game/data/GameState.h"
#include "game/flow/CTutorialManager.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/field/UI_Joystick.h"
#include "game/race/CZedireRaceManager.h"
#include "game/world/CBaseObjectIndex.h"
#include "game/world/CMapObject.h"
#include "qbswf/timeline/character.h"

#include <algorithm>
#include <sstream>

namespace support {
namespace {

using kelvor::core::vector3df;

// The -1 for a missing HUD lets callers compare against the button they want without checking for
// the screen first.
int handButton() {
    const IMenuBase* hud = menus().getScreen(MENU_GET_ITEM);
    return hud ? hud->getState() : -1;
}

/// The controlled hero when the battle takes an order from it now.
CCharacterLogic* freeHero() {
    const CBattleManager* battle = state().battle();
    CCharacterManager& fighters = *CCharacterManager::GetInstance();
    CCharacterLogic* hero = fighters.GetCharacterLogic(fighters.ControlIndex());
    // An order already given but not yet begun still makes the hero busy, so the waiting list, the
    // current list and the UI's own list must all be empty. The null checks come first because the
    // later terms dereference both pointers.
    const bool free = battle && battle->GetGameState() == GS_PLAY && hero && hero->IsLiving() &&
                      hero->WaitActionList().empty() && hero->CurActionList().empty() &&
                      hero->IsEmptyActionWaitListInUI();
    return free ? hero : nullptr;
}

}  // namespace

bool Hands::readTutorial() {
    return menus().isEnabled(MENU_TUTORIAL) && game.tapCharacter(MENU_TUTORIAL, "popup.btn_ok");
}

bool Hands::walkIntoMonster(const char* name) {
    return steer(
        [&] {
            // The body is looked up again at each call, so the aim follows a monster that moves,
            // and no pointer is kept to one that may be gone. A name that is not found yields the
            // zero vector.
            auto* monster = dynamic_cast<CPhysicsObject*>(CBaseObjectIndex::GetInstance()->FindByName(name));
            return monster ? monster->m_position : vector3df{};
        },
        [] { return state().getState() == GAME_BATTLE_LOADING || state().getState() == GAME_BATTLE; }, 1800);
}

bool Hands::use(const char* name, const vector3df& offset, int wanted) {
    // The position is read once, so unlike the walk into a monster this does not follow a body
    // that moves afterwards.
    const vector3df at = positionOf(name);
    if (!walkTo(at + offset, 40)) return false;
    // On towards it, until the hand button offers what is wanted there.
    constexpr int kApproachFrames = 120;
    // The result is not looked at: whether the approach worked is settled by pressing the hand
    // button below.
    steer([&] { return at; }, [&] { return handButton() == wanted; }, kApproachFrames);
    return pressHand(wanted);
}

bool Hands::heroIdle(const CCharacterLogic& hero) {
    return game.stepUntil(
        [&] {
            // The same test of idleness as for a free hero, but on the hero passed in, whoever is
            // under control. A battle must exist for the whole wait, as its pointer is
            // dereferenced unchecked.
            return state().battle()->GetGameState() == GS_PLAY && hero.WaitActionList().empty() &&
                   hero.CurActionList().empty() && hero.IsEmptyActionWaitListInUI();
        },
        1800);
}

bool Hands::tapShown(const char* path) {
    IMenuBase* hud = menus().getScreen(MENU_BATTLE);
    qbswf::character* button = hud ? hud->Find(path) : nullptr;
    // A clip can be found while it is hidden, so its visibility is asked before the tap.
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
    // When the entry does not show, the command's panel is left open; `pickNamed` closes it
    // instead.
    if (!tapShown(entry)) return false;
    game.frame();
    return true;
}

bool Hands::attackUntil(const std::function<bool()>& until, int limit) {
    // The limit counts passes, not game frames: a pass that orders an attack runs at least two
    // frames.
    for (int frame = 0; frame < limit; ++frame) {
        if (until()) return true;
        // The tutorial goes first because its layer takes the touches meant for the battle's
        // buttons.
        if (readTutorial()) continue;
        if (freeHero() && tapShown("cmd0")) {
            game.frame();
            game.frame();
            tapLastTarget();
            continue;
        }
        game.frame();
    }
    // Asked once more, so that a condition met during the very last pass still counts.
    return until();
}

namespace {

/// The standing foe with the least HP.
CCharacterLogic* weakestFoe() {
    CCharacterManager& fighters = *CCharacterManager::GetInstance();
    CCharacterLogic* weakest = nullptr;
    // Foes take the slots after the party's: with 3 players and 2 enemies the loop visits slots 3
    // and 4.
    for (int slot = fighters.PlayerNum(); slot < fighters.PlayerNum() + fighters.EnemyNum(); ++slot) {
        CCharacterLogic* foe = fighters.GetCharacterLogic(static_cast<short>(slot));
        // The strict comparison keeps the earlier slot on a tie: of foes with 30, 12 and 12 HP,
        // the second is chosen.
        if (foe && foe->IsLiving() && (!weakest || foe->Info().m_Stat.hp < weakest->Info().m_Stat.hp)) weakest = foe;
    }
    return weakest;
}

// A missing screen or text gives an empty caption, which no non-empty name or prefix matches. The
// text is copied, so the result does not depend on the movie's own buffer.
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
        // This tests the start of the caption, so "Potion" also accepts "Potion x3". The entries
        // are tried from pick0 up and the first match that shows is taken; an empty `caption`
        // would match them all.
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
    // Foes of one kind are told apart by a letter after the name.
    for (const char* path : {"target0", "target1", "target2"}) {
        const std::string caption = captionOf(path);
        // The space keeps longer names apart: "Wolf" matches "Wolf" and "Wolf B" but not
        // "Wolfhound". The first match from target0 up is tapped.
        if ((caption == name || caption.rfind(name + " ", 0) == 0) && tapShown(path)) return true;
    }
    return false;
}

bool Hands::fightUntil(const std::function<bool()>& until, int limit) {
    for (int frame = 0; frame < limit; ++frame) {
        if (until()) return true;
        if (readTutorial()) continue;
        CCharacterLogic* hero = freeHero();
        CCharacterLogic* foe = hero ? weakestFoe() : nullptr;
        // No foe here means either that the hero is not free or that no enemy stands; both just
        // let a frame pass.
        if (!foe) {
            game.frame();
            continue;
        }
        const GameCommon::SCharStat& stat = hero->Info().m_Stat;
        // With 200 maximum HP the hero drinks at 89 but not at 90. When the bag has no potion,
        // `pickNamed` has closed the panel again and the choice falls through to the limit break
        // or the attack.
        if (stat.hp < stat.maxHP * kLowHP && pickNamed("cmd2", "Potion")) {
            orders.push_back("potion");
            tapLastTarget();
            continue;
        }
        // A hero with a maximum of 0 has no gauge; without this test 0 >= 0 would count it as
        // full.
        if (hero->Info().m_nLimitBreakMax > 0 &&
            static_cast<std::uint32_t>(std::max(hero->Info().m_nLimitBreak, 0)) >= hero->Info().m_nLimitBreakMax &&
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
            // The weakest foe is sought by its caption; if no button carries its name, any target
            // that shows will do, so the order is not left hanging.
            if (!tapTargetNamed(foe->Info().m_strDisplayName)) tapLastTarget();
            continue;
        }
        game.frame();
    }
    return until();
}

namespace {

CZedireRaceManager& races() {
    return *CZedireRaceManager::GetInstance();
}
vector3df flat(vector3df v) {
    // Height is dropped before normalizing, so that the dot products below compare headings on the
    // ground alone, even on a slope.
    v.z = 0;
    return v.normalize();
}

/// Straight enough ahead, and far enough, to boost towards.
constexpr float kStraight = 0.95f;
constexpr float kBoostDistance = 1000;
/// The phone's tilt that turns the mount hardest: gravity lying along the phone's side.
constexpr float kFullTilt = 10;
/// Where the player stands to talk to the hostler, from him.
const vector3df kBesideTheHostler{-130, -130, 0};

}  // namespace

bool Hands::askForARace() {
    const vector3df hostler = positionOf("hostler");
    // A zero position is taken to mean that there is no hostler, so a body standing exactly at the
    // origin would count as missing too.
    if (hostler == vector3df{}) return false;
    if (!walkTo(hostler + kBesideTheHostler, 40)) return false;
    face(hostler);
    if (!pressHand(2)) return false;
    return talkThrough([] { return questionShown(); });
}

bool Hands::questionShown() {
    IMenuBase* hud = menus().getScreen(MENU_GET_ITEM);
    const qbswf::character* popup = hud ? hud->Find("yesNo") : nullptr;
    return popup && popup->get_visible();
}

bool Hands::closeTrophyNotice() {
    IMenuBase* hud = menus().getScreen(MENU_GET_ITEM);
    const qbswf::character* notice = hud ? hud->Find("info") : nullptr;
    return notice && notice->get_visible() && game.tapCharacter(MENU_GET_ITEM, "info.btn_ok");
}

bool Hands::readTutorialToItsEnd() {
    CTutorialManager& tutorials = *CTutorialManager::GetInstance();
    for (int frame = 0; frame < 600; ++frame) {
        // Unlike `readTutorial`, which taps one popup, this goes by the manager's own flag, so
        // gaps between popups do not end the wait; a pass without a popup to tap runs a frame.
        if (!tutorials.IsActive()) return true;
        if (!game.tapCharacter(MENU_TUTORIAL, "popup.btn_ok")) game.frame();
    }
    return !tutorials.IsActive();
}

bool Hands::rideToTheGoal(const std::function<void()>& onTheWay, int limit) {
    for (int frame = 0; frame < limit; ++frame) {
        if (races().race.curState != RACE_RACING) break;
        const CPlayer* rider = state().getLeader();
        const CCustomCamera* camera = state().cameras().current;
        if (!rider || !camera) return false;
        const vector3df towards = flat(races().navTarget - rider->CMovement::GetPos());
        // Both products are cosines between unit vectors: `ahead` is 1 when the target lies dead
        // ahead and negative when it is behind, and `side` is positive when it lies to the
        // camera's right.
        const float ahead = towards.dotProduct(flat(rider->GetDir()));
        const float side = towards.dotProduct(flat(camera->GetRightVec()));
        // The tilt grows with the turn and is full once `side` reaches a third, about 19 degrees
        // off: 0.2 gives 0.6, sent as a tilt of 6.
        float tilt = std::clamp(side * 3, -1.0f, 1.0f);
        // A target almost straight behind has a `side` near 0, which would hardly turn the mount,
        // so it gets the full tilt; at exactly 0 it turns right.
        if (ahead < 0) tilt = side < 0 ? -1.0f : 1.0f;
        game.tilt(tilt * kFullTilt);
        // Full speed on the straight; a tight turn onto a flag needs the mount slower.
        const float distance = (races().navTarget - rider->CMovement::GetPos()).getLength();
        // Boost taps are kept to even passes, with a plain frame between them. A cosine above 0.95
        // means within about 18 degrees of the target.
        if (frame % 2 == 0 && ahead > kStraight && distance > kBoostDistance) {
            game.tapCharacter(MENU_RACE, "btn_boost");
        } else {
            game.frame();
        }
        // The callback must hold something callable, as an empty `std::function` throws when
        // called.
        onTheWay();
    }
    game.tilt(0);
    // This relies on the order of the race states: only one after racing counts as finished, so
    // running out of passes, or never having started, gives false.
    return races().race.curState > RACE_RACING;
}

bool Hands::leaveTheRace() {
    // The finish comes before the result table, so the leave button is not tried until the result
    // state is reached.
    if (!game.stepUntil([] { return races().race.curState == RACE_RESULT; }, 600)) return false;
    game.frame();
    return tap(MENU_RACE, "result.btn_leave") && game.stepUntilState(GAME_FIELD_SCENE, 30);
}

std::string Hands::where() {
    std::ostringstream text;
    // This local is the game's flow, and hides the inherited `game` that the other methods tap
    // through.
    GameFlow& game = state();
    text << "state " << int(game.getState()) << " level " << game.level().name;
    if (const CPlayer* leader = game.getLeader()) {
        const vector3df at = leader->CMovement::GetPos();
        text << " leader at " << at.x << "," << at.y << " facing " << leader->CMovement::GetDir().x << ","
             << leader->CMovement::GetDir().y;
    }
    text << " focus " << (game.focus().object ? game.focus().object->GetBaseName() : "none") << " talk "
         << (game.focus().talkTarget ? game.focus().talkTarget->GetBaseName() : "none") << " hand button "
         << handButton() << " dialog " << game.dialog().shown << " stick " << menus().Get_Joystic()->isShown()
         << " paused " << game.pause().any() << " fade " << game.IsFadeVisible(-1);
    // Fighters are listed only in the two battle states, even if a battle object exists in
    // another.
    if (game.battle() && (game.getState() == GAME_BATTLE || game.getState() == GAME_BATTLE_END)) {
        const CCharacterManager& fighters = *CCharacterManager::GetInstance();
        text << " battle phase " << int(game.battle()->GetGameState()) << " control " << fighters.ControlIndex();
        // Party and foes are listed together by slot, and empty slots are skipped. The state is
        // printed in hexadecimal and the stream set back to decimal, or a count of 16 would read
        // as 10.
        for (int slot = 0; slot < fighters.PlayerNum() + fighters.EnemyNum(); ++slot)
            if (const CCharacterLogic* fighter = fighters.GetCharacterLogic(static_cast<short>(slot)))
                text << " [" << fighter->Info().m_strName << " at " << fighter->GetPos().x << "," << fighter->GetPos().y
                     << "," << fighter->GetPos().z << " hp " << fighter->Info().m_Stat.hp << " state 0x" << std::hex
                     << fighter->State() << std::dec << " waiting " << fighter->WaitActionList().size() << " acting "
                     << fighter->CurActionList().size() << "]";
    }
    return text.str();
}

}  // namespace support
