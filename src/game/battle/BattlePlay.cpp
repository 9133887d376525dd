// The battle's play as the core calls it: HUD commands, action messages, results, camera and fog. The battle core
// keeps what its own rules need here (the message queue, the fog flag, command 5 that runs a reserved action, command
// 3 that ends the battle); the screens, the result payment and the camera moves are built on these entry points.

#include "game/battle/BattleHud.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/CCharacterLogic.h"
#include "game/battle/CCharacterManager.h"
#include "game/data/CCharacterInfo.h"

namespace {
constexpr int RunReservedAction = 5;
constexpr int EndBattle = 3;
}  // namespace

void CBattleManager::OnBattleCommand(int command, const std::list<int16_t>& arguments) {
    CCharacterManager& manager = *CCharacterManager::GetInstance();
    if (command == EndBattle) {
        if (phase == GS_RESULT || phase == GS_READY || phase == GS_PLAY) SetGameState(GS_END);
        return;
    }
    if (command != RunReservedAction || arguments.empty()) return;
    CCharacterLogic* hero = manager.GetCharacterLogic(arguments.front());
    if (!hero || hero->IsEmptyActionWaitListInUI()) return;
    GameCommon::SSKILL_USE action;
    hero->GetSkillUseDataInActionListInUI(0, action);
    hero->PopActionWaitListInUI();
    hero->m_bQueuedActionPending = 0;
    manager.RemoveFromReadyList(hero);
    if (!hero->IsLiving()) return;
    hero->OnAttackORSkillCommand(action);
    hero->OnExecuteCommand();
}

void CBattleManager::AddActionMessage(const std::string& text, int ms) {
    actionMessages.emplace_back(text, ms);
}
void CBattleManager::OnChangeCharacter() {
    CCharacterManager& manager = *CCharacterManager::GetInstance();
    for (unsigned short i = 0; i < manager.m_nPlayerNum; ++i) {
        CCharacterLogic* hero = manager.GetCharacterLogic(i, TEAM_PLAYER);
        if (!hero || !hero->IsLiving() || hero->m_nSlot == manager.m_nControlIndex) continue;
        if (CCharacterLogic* old = manager.GetCharacterLogic(manager.m_nControlIndex)) old->m_eAIType = AI_AUTO;
        manager.m_nControlIndex = hero->m_nSlot;
        hero->m_eAIType = AI_PLAYER;
        return;
    }
}
void CBattleManager::ClearTotalDamage(int) {}
void CBattleManager::ShowTotalDamage(int) {}
void CBattleManager::SetEndScreen() {
    endScreenShown = true;
}
void CBattleManager::ResultInit() {}
void CBattleManager::ResultUpdate(uint32_t) {}
void CBattleManager::ReleaseBattleUI() {
    hudActive = false;
}
void CBattleManager::CameraAngleUpdated() {}
void CBattleManager::SetToCinematicCamera(bool) {}
void CBattleManager::SetToOriginalCamera() {}
bool CBattleManager::CinematicCameraFollows(const kelvor::scene::ISceneNode*) const {
    return false;
}
bool CBattleManager::PlayStateCamera(kelvor::scene::ISceneNode*, const std::string&, const std::string&) {
    return false;
}
void CBattleManager::EnableFog() {
    battleFogOn = true;
}
void CBattleManager::DisableFog() {
    battleFogOn = false;
}
void CBattleManager::GetItem(const std::vector<SDropItem>&) {}

std::string CBattleManager::Text(int number) const {
    return std::to_string(number);
}
