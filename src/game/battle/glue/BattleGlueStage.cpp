// The "BL" rows of the combatants' models, the moves the scripts read, messages and sounds, the loading of effects
// ahead of use, and the end of the battle.

#include "game/battle/BattleHud.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/glue/BattleGlueRows.h"
#include "game/data/GameState.h"
#include "game/data/Lua.h"
#include "game/effects/CEffect.h"
#include "game/effects/CEffectManager.h"
#include "game/sound/KiruSoundManager.h"
#include "kelvor/scene/ISceneNode.h"
#include "platform/Numbers.h"

#include <string>

namespace BattleGlue {

namespace {

using LuaGlue::checkInt;
using LuaGlue::checkString;

// A null combatant and one without a mesh node are both passed over, so callers need not test for
// either.
void SetModelVisible(CCharacterLogic* combatant, bool visible) {
    if (kelvor::scene::ISceneNode* node = combatant ? combatant->GetMeshNode() : nullptr) node->setVisible(visible);
}

int SetOneVisible(lua_State* L, bool visible) {
    SetModelVisible(checkCombatant(L, 1), visible);
    return 0;
}

// Goes through the combatants of both sides, while SetOneVisible takes the single one named by
// arguments 1 and 2.
int SetAllVisible(bool visible) {
    battle::ForAllSlots([visible](CCharacterLogic& combatant) { SetModelVisible(&combatant, visible); });
    return 0;
}

}  // namespace

// Gives the script the largest z among the tops of the side's models, in whole numbers, or 0 when
// no member has a model.
int GetHighestHeight(lua_State* L) {
    const std::int32_t team = checkInt(L, 1);
    std::int32_t highest = 0;
    bool first = true;
    battle::ForTeam(teamOf(team), [&](CCharacterLogic& member) {
        const kelvor::scene::ISceneNode* node = member.GetMeshNode();
        if (!node) return;
        const std::int32_t top = platform::toInt(node->getBoundingBox().maxEdge.z);
        // The first model sets the value whatever it is. With tops of -5 and -3 the answer is -3;
        // starting from 0 alone would wrongly give 0.
        if (first || top > highest) highest = top;
        first = false;
    });
    lua_pushinteger(L, highest);
    return 1;
}

int BattleEnd(lua_State*) {
    // Only asks the game for the end, and does so without looking for a running battle.
    if (GameState* game = GameState::GetInstanceIfAny()) game->requestFromScript(GAME_BATTLE_END);
    return 0;
}

int PlaySound(lua_State* L) {
    const std::int32_t id = checkInt(L, 1);
    const std::int32_t flag = checkInt(L, 2);
    // The flag counts as set only above 0.
    if (KiruSoundManager* sound = KiruSoundManager::instance()) sound->LoadAndPlaySound(id, flag > 0, 2);
    return 0;
}

int HideCharacter(lua_State* L) {
    return SetOneVisible(L, false);
}
int ShowCharacter(lua_State* L) {
    return SetOneVisible(L, true);
}
int HideAllCharacter(lua_State*) {
    return SetAllVisible(false);
}
int ShowAllCharacter(lua_State*) {
    return SetAllVisible(true);
}

int ChangeCharacter(lua_State* L) {
    CCharacterLogic* combatant = checkCombatant(L, 1);
    const std::string model(checkString(L, 3));
    const std::string animation(checkString(L, 4));
    // Tested only here, after the strings are read, so that bad arguments are reported even for an
    // empty place.
    if (!combatant) return 0;
    const kelvor::scene::ISceneNode* before = combatant->GetMeshNode();
    // A copy, taken before ClearAll, because the old node may be gone afterwards. From then on
    // "before" only tells whether there was a node and must not be dereferenced.
    const kelvor::core::matrix4 placed = before ? before->getAbsoluteTransformation() : kelvor::core::matrix4();
    combatant->ClearAll();
    combatant->ReloadMeshAndAnimator(model.c_str(), animation.c_str());
    // Puts the new model where the old one stood; without an old node there is no place to
    // restore, and the identity matrix is not forced on it.
    if (kelvor::scene::ISceneNode* after = combatant->GetMeshNode(); after && before) {
        after->setAbsoluteTransformation(placed);
    }
    return 0;
}

int ShowMessage(lua_State* L) {
    const std::string text(checkString(L, 1));
    const std::int32_t flag = checkInt(L, 2);
    CBattleManager* manager = runningBattle();
    // Needs both a running battle and a HUD lent to it; otherwise the message is dropped.
    if (IBattleHud* hud = manager ? manager->LentHud() : nullptr) hud->setSkillNamePopupCutScean(text, flag > 0);
    return 0;
}

int GetMovedDistance(lua_State* L) {
    const CCharacterLogic* combatant = checkCombatant(L, 1);
    // A missing combatant reads 0, which a script cannot tell from one that has not moved.
    lua_pushnumber(L, combatant ? combatant->MovedDistance() : 0);
    return 1;
}

int GetIsPerfectMove(lua_State* L) {
    const CCharacterLogic* combatant = checkCombatant(L, 1);
    lua_pushnumber(L, combatant && combatant->IsPerfectMove() ? 1.0 : 0.0);
    return 1;
}

int TryToLoadEffects(lua_State* L) {
    const std::string name(checkString(L, 1));
    // The effect is wanted only for its loading, so it is stopped as soon as it is made; null is
    // passed over.
    if (CEffect* effect = CEffectManager::GetInstance()->GetNewEffect(name.c_str())) effect->Stop();
    return 0;
}

}  // namespace BattleGlue
