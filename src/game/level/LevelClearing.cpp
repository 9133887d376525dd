#include "game/app/Application.h"
#include "game/battle/CBattleManager.h"
#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
#include "game/effects/CEffectManager.h"
#include "game/flow/GameState.h"
#include "game/physics/CPhysicalWorld.h"
#include "game/world/CBaseObjectIndex.h"
#include "game/world/CNaviGroupManager.h"
#include "game/world/CWorldMapManager.h"
#include "kelvor/collada/CResFileManager.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ISceneNode.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/texture/CTextureManager.h"

// Everything that belongs to one level goes with it; the party, the bag and the quests stay for the next.

void GameState::ClearLevel(bool keepStaticCollision) {
    environment.postEffect = nullptr;
    environment.postEffects.clear();
    if (physics) physics->DestoryWorld(keepStaticCollision ? CPhysicalWorld::ObstacleLayer : CPhysicalWorld::AllLayers);
    navigation.questMarks.clear();

    // Every member, with a party slot or without one (a ninth, or one whom a script named outside the roster).
    if (party) {
        for (const auto& [name, held] : party->GetMembers()) {
            CPlayer* member = held.get();
            if (!member) continue;
            member->ForgetShadow();
            member->ClearCollisionList();
            if (kelvor::scene::ISceneNode* mesh = member->GetMeshNode(); mesh && mesh->getParent()) mesh->remove();
        }
    }

    environment.randomEffects.clear();
    dialog.talkList.clear();
    dialog.npcTalkRanges.clear();
    dialog.npcTalk = false;
    // A battle that is still running ends here: its combatants' shadows and its markers are the level's effects,
    // which go below, and the next battle's set-up would stop them once they are gone.
    if (battle && battle->IsInBattle()) {
        battle->UnInit();
        battle->SetPause(false, false);
    }
    for (const auto& character : level.characters) character->ForgetShadow();
    navigation.arrow.reset();
    navigation.arrowShown = false;
    level.characters.clear();

    // Nothing may point into the level once it is gone.
    focus = {};
    dialog.partner = nullptr;
    dialog.pendingVendor = nullptr;
    level.portalExit = nullptr;
    level.entry = nullptr;
    encounter.npc = nullptr;
    encounter.npcName.clear();
    encounter.npcEnemies.clear();

    if (worldMap) worldMap->ClearWorld(false);
    level.combinationAnimations.clear();
    level.combinationCameraActive = false;

    CBaseObjectIndex::GetInstance()->ClearAll();
    CEffectManager::GetInstance()->ReleaseAll();
    if (kelvor::scene::CSceneManager* scene = app.getSceneMgr()) scene->clear();
    if (kelvor::video::CTextureManager* textures = app.getTextureMgr()) {
        textures->clearPlaceHolders();
        textures->removeAll();
    }
    if (kelvor::collada::CResFileManager::Inst) kelvor::collada::CResFileManager::Inst->unloadAll();

    level.ready = false;
    input.drag = {};
    CNaviGroupManager::GetInstance()->ClearAll();
    if (kelvor::video::IVideoDriver* driver = app.getDriver()) driver->removeUnused();
}
