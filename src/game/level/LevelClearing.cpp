#include "game/battle/CBattleManager.h"
#include "game/characters/CPartySystem.h"
#include "game/characters/CPlayer.h"
#include "game/data/ApplicationPorts.h"
#include "game/data/Ports.h"
#include "game/effects/CEffectManager.h"
#include "game/effects/MrtManager.h"
#include "game/flow/ApplicationSteps.h"
#include "game/flow/GameFlow.h"
#include "game/menus/MenuMgr.h"
#include "game/menus/field/UI_Overlays.h"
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

void GameFlow::ClearLevel(bool keepStaticCollision) {
    m_levelLook.clearPostEffects();
    if (m_physics)
        m_physics->DestoryWorld(keepStaticCollision ? CPhysicalWorld::ObstacleLayer : CPhysicalWorld::AllLayers);
    m_navigation.questMarks.clear();

    // Every member, with a party slot or without one (a ninth, or one whom a script named outside the roster).
    if (m_party) {
        for (const auto& [name, held] : m_party->GetMembers()) {
            CPlayer* member = held.get();
            if (!member) continue;
            member->ForgetShadow();
            member->ClearCollisionList();
            if (kelvor::scene::ISceneNode* mesh = member->GetMeshNode(); mesh && mesh->getParent()) mesh->remove();
        }
    }

    m_levelLook.mutableEnvironment().randomEffects.clear();
    m_dialogue.mutableState().talkList.clear();
    m_dialogue.mutableState().npcTalkRanges.clear();
    m_dialogue.mutableState().npcTalk = false;
    // A battle that is still running ends here: its combatants' shadows and its markers are the level's effects,
    // which go below, and the next battle's set-up would stop them once they are gone.
    if (m_battle && m_battle->IsInBattle()) {
        m_battle->UnInit();
        m_battle->SetPlayerPause(false);
        m_battle->SetPause(false, false);
    }
    for (const auto& character : characters()) character->ForgetShadow();
    m_arrow.reset();
    m_navigation.arrowShown = false;
    m_levelObjects.mutableCharacters().clear();

    // Nothing may point into the level once it is gone.
    m_fieldControls.mutableFocus() = {};
    m_dialogue.mutableState().partner = nullptr;
    m_dialogue.mutableState().pendingVendor = nullptr;
    m_level.portalExit = nullptr;
    m_level.entry = nullptr;
    m_encounter.npc = nullptr;
    m_encounter.npcName.clear();
    m_encounter.npcEnemies.clear();

    // The place's name that its arrival showed is this level's.
    if (MenuMgr* menus = ports::get<IApplicationMenus>().getMenuMgr())
        if (UI_MapTitle* title = menus->Get_MapTitle()) title->endOfLevel();

    if (m_worldMap) m_worldMap->ClearWorld(false);
    m_level.combinationAnimations.clear();
    m_level.combinationCameraActive = false;

    CBaseObjectIndex::GetInstance()->ClearAll();
    CEffectManager::GetInstance()->ReleaseAll();
    if (kelvor::scene::CSceneManager* scene = ports::get<IEngine>().getSceneMgr()) scene->clear();
    if (kelvor::video::CTextureManager* textures = ports::get<IEngine>().getTextureMgr()) {
        textures->clearPlaceHolders();
        textures->removeAll();
    }
    if (kelvor::collada::CResFileManager* files = ports::get<IEngine>().getResFileManager()) files->unloadAll();

    m_level.ready = false;
    m_input.drag = {};
    CNaviGroupManager::GetInstance()->ClearAll();
    if (kelvor::video::IVideoDriver* driver = ports::get<IEngine>().getDriver()) driver->removeUnused();
}
