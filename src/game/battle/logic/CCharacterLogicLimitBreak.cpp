// A limit break: a script of named steps, each naming who acts on whom with which clip, camera and fog.

#include "game/battle/CBattleManager.h"
#include "game/battle/CCharacterManager.h"
#include "game/battle/logic/CCharacterLogic.h"
#include "game/data/ApplicationPorts.h"
#include "game/effects/CEffectManager.h"
#include "game/world/CResourceDic.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ISceneNode.h"

namespace {

constexpr const char* EndStep = "end";
/// Steps that lead to each other without a delay or a clip would otherwise never end.
constexpr int MaxStepsAtOnce = 64;

void SetVisible(CCharacterLogic* combatant, bool visible) {
    if (!combatant) return;
    if (kelvor::scene::ISceneNode* node = combatant->GetMeshNode()) node->setVisible(visible);
}

}  // namespace

void CCharacterLogic::StartLimitBreakStep() {
    using vector3df = kelvor::core::vector3df;
    CBattleManager* battle = m_pBattleManager;
    CCharacterManager& manager = *CCharacterManager::GetInstance();
    m_nStepTime = 0;
    vector3df destination(0, 0, 0);
    if (battle && !m_CurStep.strCamAnim.empty()) battle->SetToCinematicCamera(false);
    CCharacterLogic* actor =
        GetCharacterLogicFromCharType(static_cast<TEAM_TYPE>(m_CurStep.who.nTeam), m_CurStep.who.nCharID);
    CCharacterLogic* target =
        GetCharacterLogicFromCharType(static_cast<TEAM_TYPE>(m_CurStep.target.nTeam), m_CurStep.target.nCharID);
    if (!target || !target->IsLiving() || !actor) {
        EndLimitBreakStep();
        return;
    }
    destination = target->GetPos();
    vector3df toTarget = target->GetPos() - actor->GetPos();
    const float distance = toTarget.getLength();
    toTarget.normalize();
    if (m_CurStep.bDirTo) {
        DirTo(toTarget);
    } else if (m_CurStep.bSetDir) {
        SetDir(toTarget);
    }
    if (m_CurStep.fDistance > 0) {
        const float reach =
            distance - (m_CurStep.fDistance + actor->m_Info.m_fBodyRadius + target->m_Info.m_fBodyRadius);
        destination = actor->GetPos() + toTarget * reach;
    }
    if (battle) {
        if (m_CurStep.bFogOn) {
            const uint8_t* c = m_CurStep.fogColor;
            const kelvor::video::SColor color(c[0], c[1], c[2], 255);
            battle->EnableFog(color, m_CurStep.fFogStart, m_CurStep.fFogEnd, m_CurStep.fFogDensity, color);
        } else if (m_CurStep.bFogOff) {
            battle->DisableFog();
        }
        if (m_CurStep.fGameRatio > 0) battle->SetTimeScale(m_CurStep.fGameRatio);
    }
    if (m_CurStep.bTargetBack) destination = target->m_vStageLocation;
    if (m_CurStep.bHasVisible) {
        const bool visible = m_CurStep.bVisible;
        for (int slot = 0; slot < manager.GetTotalNum(); ++slot) {
            SetVisible(manager.GetCharacterLogic(static_cast<short>(slot)),
                       m_CurStep.listVisible.empty() ? visible : !visible);
        }
        for (const SCharacterType& listed : m_CurStep.listVisible) {
            SetVisible(GetCharacterLogicFromCharType(static_cast<TEAM_TYPE>(listed.nTeam), listed.nCharID), visible);
        }
    }
    // The camera takes its clip before the effects and the actor's animation start, so that they play under it.
    if (battle && !m_CurStep.strCamAnim.empty()) {
        battle->SetAnimToCinematicCamera(actor->GetMeshNode(), m_CurStep.strCamAnim, m_CurStep.fCamRatio);
    }
    kelvor::scene::CSceneManager* scene = m_pApp ? m_pApp->getSceneMgr() : nullptr;
    for (const SEFFECT_DATA& effect : m_CurStep.listEffect) {
        const _CResourceElement* resource = CResourceDic::GetInstance()->GetResource(effect.strEffect);
        if (!resource) continue;
        CCharacterLogic* bound = GetCharacterLogicFromCharType(static_cast<TEAM_TYPE>(effect.nTeam), effect.nCharID);
        CEffectManager::GetInstance()->PlayEffect(resource->file.c_str(), scene ? scene->getRootSceneNode() : nullptr,
                                                  bound, effect.nLoop, true);
    }
    actor->CMovement::SetSpeed(m_CurStep.fSpeed, -1.0f);
    actor->PlayAnimationSet(destination, m_CurStep.strAnim.c_str(), false, m_CurStep.fAnimRatio);
    actor->m_bClipEndDue = 1;
}

void CCharacterLogic::EndLimitBreakStep() {
    if (m_CurStep.strNextState.empty()) return;
    if (m_nStepTime < static_cast<uint32_t>(std::max(m_CurStep.nDelay, 0))) return;
    SetVisible(this, true);
    // A ring of steps that end at once (no target, no delay) would recurse for ever: past a bound it ends.
    const bool endless = m_nStepChain >= MaxStepsAtOnce;
    const auto next = m_mapScriptStep.find(m_CurStep.strNextState);
    // An unknown step ends the limit break rather than leaving it waiting for ever.
    if (m_CurStep.strNextState == EndStep || next == m_mapScriptStep.end() || endless) {
        if (m_pBattleManager) {
            m_pBattleManager->SetToOriginalCamera();
            m_pBattleManager->DisableFog();
        }
        SetPos(m_vStageLocation);
        m_CurStep = SSCRIPT_DATA{};
        GotoNextState();
        InspectDiedChar();
        return;
    }
    m_CurStep = next->second;
    ++m_nStepChain;
    StartLimitBreakStep();
    --m_nStepChain;
}
