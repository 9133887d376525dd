// The battle camera: where it stands at battle start, how it keeps every combatant between the screen margins, the
// preset angles that scripts choose from, the cinematic shots and the way back; and the battle fog.

#include "game/battle/BattleHud.h"
#include "game/battle/BattlePorts.h"
#include "game/battle/BattleRandom.h"
#include "game/battle/CBattleManager.h"
#include "game/battle/CCharacterManager.h"
#include "game/battle/Combatants.h"
#include "game/battle/logic/CCharacterLogic.h"
#include "game/data/AppSession.h"
#include "game/data/ApplicationPorts.h"
#include "game/data/Ports.h"

#include "game/camera/CCinematicCamera.h"
#include "game/data/Angles.h"
#include "game/data/IGameCalls.h"
#include "game/data/IScriptCalls.h"
#include "game/data/SceneHelpers.h"
#include "game/world/CWorldMapManager.h"
#include "game/world/IGameBase.h"
#include "game/world/WorldPorts.h"
#include "kelvor/collada/animation/CEventsManager.h"
#include "kelvor/core/math/CMatrix4.h"
#include "kelvor/core/math/quaternion.h"
#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ICameraSceneNode.h"
#include "kelvor/scene/ISceneNode.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/material/CGlobalMaterialParameterManager.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <cmath>

namespace {

using vector3df = kelvor::core::vector3df;
using kelvor::core::matrix4;
using kelvor::video::SColor;

using angles::DegreesToRadians;
using angles::RadiansToDegrees;
/// How far inside and outside the margins a combatant counts as framed or lost.
constexpr float MarginSlack = 20;
/// A difference of top and bottom space below this is balanced.
constexpr float BalanceSlack = 10;
// Divides the difference between the space above and below the fighters: 150 pixels too much at
// the top gives a tilt of 0.5 for one correction.
constexpr float TiltPixelsPerDegree = 300;
constexpr float FrontStep = 10;
// Bounds the search in `CameraAngleUpdated`, which otherwise ends only on a balanced view; a
// framing that kept swinging between two corrections would never finish.
constexpr int MaxCorrections = 500;
// A frame of 16 ms moves the fog by 160 units.
constexpr int FogStepPerMs = 10;

BattleRandom s_random;

// Takes its vector by value because `normalize` works in place; the caller's vector keeps its
// length, which `CameraAngleUpdated` needs of `viewVector`.
vector3df Normalised(vector3df v) {
    return v.normalize();
}

/// The vertical axis, about which the cameras' one rotation (`RotateAbout`) turns the battle camera. A positive angle
/// turns clockwise seen from above (+x towards -y), so a turn the other way, counter-clockwise, takes a negative one.
const vector3df Vertical(0, 0, 1);

/// The z Euler angle in degrees of the turn from one direction to another.
float YawBetween(const vector3df& from, const vector3df& to) {
    // Only the z part of the rotation is kept, so a difference in slope between the two directions
    // is left out of the result.
    kelvor::core::quaternion q;
    q.rotationFromTo(from, to);
    vector3df euler;
    q.toEulerDegree(euler);
    return euler.z;
}

// A null root is ignored, so callers hand over `LevelRoot()` without testing it.
void SetFogMaterials(kelvor::scene::ISceneNode* root, bool on) {
    if (!root) return;
    GameCommon::CallRecursively(on ? GameCommon::_CallEnableMaterialFog : GameCommon::_CallDisableMaterialFog, nullptr,
                                root);
}

}  // namespace

// Cameras.

CCustomCamera* CBattleManager::CurrentCamera() const {
    return ports::get<ICurrentCamera>().CurrentCamera();
}

// Null whenever a camera of another kind is current, such as during a cinematic shot. Callers take
// null to mean that the live camera must be left alone, and the kind test is what makes the cast
// valid.
CBattleCamera* CBattleManager::CurrentBattleCamera() const {
    CCustomCamera* camera = CurrentCamera();
    return camera && camera->GetKind() == CCustomCamera::BattleKind ? static_cast<CBattleCamera*>(camera) : nullptr;
}

// Works out the home position of the battle camera: behind the stage on the heroes' side, drawn
// back and up along the line from the first enemy, looking at the stage. The results stay in
// members, since the preset angles are later turned from `cameraLocation` and `viewVector`.
void CBattleManager::SetCameraLocation() {
    CCharacterManager& manager = *CCharacterManager::GetInstance();
    // The controlled hero sets the height, or else the first of the team. With nobody on a side, a
    // point on the stage stands in, so the camera can be placed before the teams exist.
    CCharacterLogic* hero = manager.GetCharacterLogic(manager.ControlIndex(), TEAM_PLAYER);
    if (!hero) hero = manager.GetCharacterLogic(0, TEAM_PLAYER);
    CCharacterLogic* enemy = manager.GetCharacterLogic(0, TEAM_ENEMY);
    const vector3df h = hero ? hero->GetPos() : stagePosition;
    const vector3df e = enemy ? enemy->GetPos() : stagePosition + stageDirection * FormationDistance;

    // The stage takes the hero's height for good: the pivot and later turns about the stage use
    // this changed value.
    stagePosition.z = h.z;
    const vector3df d = Normalised(stageDirection);
    // The distance behind the stage grows with the area and stops at 600: an area of 500 gives
    // 400, and 700 or more gives 600.
    const float r = stageArea < 700 ? stageArea - 100 : 600;
    const vector3df p = stagePosition - d * r;

    float highest = 0;
    bool any = false;
    // The first enemy's height is taken as it is, and later ones only raise it; with no enemies
    // `highest` stays 0.
    battle::ForTeam(TEAM_ENEMY, [&highest, &any](const CCharacterLogic& other) {
        highest = any ? std::max(highest, other.GetHeight()) : other.GetHeight();
        any = true;
    });
    // `g` is the height of the tallest foe's head, lowered by as much as the hero stands above the
    // enemy, while `q` is the hero's head height at the point behind the stage. On level ground at
    // 0, with a hero of 180 and a foe of 200, `g` is 200 and `q` is 180.
    float g = e.z + highest - (h.z - e.z);
    const float q = (hero ? hero->GetHeight() : 0) + p.z;
    // Foes exactly as tall as the hero take the shorter foes' slant: left level, the eye would stand 200 under his
    // head, at the ground, with the heroes filling the view, where a foe a hair shorter or taller sets it 300 higher.
    float lift = 100;
    // The drop sets the slant of `w`. On level ground at 0 with a hero of 180, a foe of 180 gives
    // 180 - 350 = -170 and a rise of 350; a foe of 200 gives 200 - 420 = -220 and a rise of 400.
    if (g <= q) {
        g -= 350;
    } else {
        g -= 420;
    }
    // Points from the enemy back to the camera's side and upwards, so a larger `cameraDistance`
    // moves the eye both away and higher.
    const vector3df w = Normalised(vector3df(p.x - e.x, p.y - e.y, q - g));
    const vector3df u = RotateAbout(w, -90 * DegreesToRadians, Vertical);  // a quarter turn counter-clockwise
    cameraLocation = vector3df(p.x, p.y, q) + w * cameraDistance + u * sideOffset;
    cameraLocation.z += lift + heightOffset;
    // Kept at full length, from the eye to the stage; only the copy used for the target, 1000
    // units along the same line, is normalised.
    viewVector = stagePosition - cameraLocation;
    cameraTarget = cameraLocation + Normalised(viewVector) * 1000;

    // Position and destination are set alike and the target at once, so the camera starts in place
    // instead of travelling there. During another camera's shot only the members change.
    if (CBattleCamera* camera = CurrentBattleCamera()) {
        camera->SetPos(cameraLocation);
        camera->SetDir(viewVector);
        camera->SetDestination(cameraLocation);
        camera->SetTargetPosImmediatly(cameraTarget);
        camera->SetPivot(stagePosition);
    }
    // The script offsets are added to these copies, so repeated offsets replace one another
    // instead of adding up.
    baseCameraLocation = cameraLocation;
    baseCameraTarget = cameraTarget;
}

// Collects the transformed bounding boxes of all figures now visible. Hidden meshes are left out,
// so the camera is not pushed away from something the player cannot see.
std::vector<kelvor::core::aabbox3df> CBattleManager::CombatantBoxes() const {
    std::vector<kelvor::core::aabbox3df> boxes;
    const CCharacterManager& manager = *CCharacterManager::GetInstance();
    for (int slot = 0; slot < manager.GetTotalNum(); ++slot) {
        const CCharacterLogic* combatant = manager.GetCharacterLogic(static_cast<short>(slot));
        if (!combatant) continue;
        // The creatures that a combatant calls stand in his place, and may be far larger than he is.
        std::vector<const CCharacterLogic*> figures = {combatant};
        for (const CCharacterLogic* creature : combatant->SummonList()) figures.push_back(creature);
        for (const CCharacterLogic* figure : figures) {
            const kelvor::scene::ISceneNode* mesh = figure ? figure->GetMeshNode() : nullptr;
            if (mesh && mesh->isVisible()) boxes.push_back(mesh->getTransformedBoundingBox());
        }
    }
    return boxes;
}

void CBattleManager::KeepCameraClear(bool cinematicMoved) {
    // Every shot, the battle camera's framing, a command's follow, the ceremony's, a script's, eases its eye along a
    // line that may cross a combatant, and a cinematic clip is laid out around one combatant alone: the eye is kept
    // out of them all as it moves.
    if (cinematicMoved) {
        // The cinematic eye is corrected only while that camera is the current one, and only
        // written back when the clearance actually moved it.
        if (cinematicCamera && CurrentCamera() == cinematicCamera.get()) {
            const vector3df eye = cinematicCamera->GetPos();
            const vector3df clear = CBattleCamera::ClearOf(CombatantBoxes(), CameraClearance, eye);
            if (clear != eye) cinematicCamera->SetPos(clear);
        }
        // The battle camera is not touched on this path, even when the cinematic camera was not
        // the current one.
        return;
    }
    if (CBattleCamera* camera = CurrentBattleCamera()) camera->KeepClearOf(CombatantBoxes(), CameraClearance, Lens());
}

// Values that cannot be read keep the defaults of `Lens`; a viewport without height is skipped
// because it would divide by zero.
CBattleCamera::Lens CBattleManager::Lens() const {
    CBattleCamera::Lens lens;
    kelvor::video::IVideoDriver* driver = app ? app->getDriver() : nullptr;
    kelvor::scene::CSceneManager* scene = app ? app->getSceneMgr() : nullptr;
    if (driver && driver->getViewport().getHeight() > 0)
        lens.aspect = static_cast<float>(driver->getViewport().getWidth()) /
                      static_cast<float>(driver->getViewport().getHeight());
    if (const kelvor::scene::ICameraSceneNode* node = scene ? scene->getActiveCamera() : nullptr)
        lens.fov = node->getFOV();
    return lens;
}

std::pair<int, int> CBattleManager::getScreenCoordinatesFrom3DPositionByProjection(const vector3df& point,
                                                                                   const matrix4& projection,
                                                                                   const matrix4& view) const {
    kelvor::video::IVideoDriver* driver = app ? app->getDriver() : nullptr;
    if (!driver || !app->getSceneMgr()) return {-1000, -1000};
    const kelvor::core::recti& viewport = driver->getViewport();
    const int hw = viewport.getWidth() / 2;
    const int hh = viewport.getHeight() / 2;
    float clip[4] = {point.x, point.y, point.z, 1};
    (projection * view).multiplyWith1x4Matrix(clip);
    // A point behind the eye would be mirrored into the view by the division. The far negative
    // result puts it well beyond the margins instead, so the framing counts it as lost and steps
    // back.
    if (clip[3] < 0) return {-10000, -10000};
    // A zero divisor leaves the coordinates undivided.
    const float k = clip[3] == 0 ? 1 : 1 / clip[3];
    // A camera or a point that scripts have sent to infinity saturates instead of overflowing.
    const auto half = [](int extent) { return static_cast<float>(extent); };
    return {platform::toInt(half(hw) + std::floor(half(hw) * clip[0] * k + 0.5f)),
            platform::toInt(half(hh) - std::floor(half(hh) * clip[1] * k + 0.5f))};
}

// Makes one correction of the framing: tilts towards equal space above and below the combatants,
// then steps back or forward. The result is true when neither was needed. It is also true without
// a camera, driver or scene, so that a caller looping until balanced stops at once.
bool CBattleManager::UpdateBattleCameraDestination(CBattleCamera* camera, bool skipFallen) {
    kelvor::video::IVideoDriver* driver = app ? app->getDriver() : nullptr;
    kelvor::scene::CSceneManager* scene = app ? app->getSceneMgr() : nullptr;
    if (!camera || !driver || !scene) return true;
    const kelvor::core::recti& viewport = driver->getViewport();
    const auto width = static_cast<float>(viewport.getWidth());
    const auto height = static_cast<float>(viewport.getHeight());
    // Built from the camera passed in, not from the scene's active one, so the scratch camera can
    // be measured without being shown. Only the lens comes from the scene.
    const matrix4 view =
        kelvor::core::buildCameraLookAtMatrix(camera->GetPos(), camera->GetLookTarget(), vector3df(0, 0, 1));
    float fov = 1.0f, nearValue = 1.0f, farValue = 50000.0f;
    if (const kelvor::scene::ICameraSceneNode* node = scene->getActiveCamera()) {
        fov = node->getFOV();
        nearValue = node->getNearValue();
        farValue = node->getFarValue();
    }
    const matrix4 projection =
        kelvor::core::buildProjectionMatrixPerspectiveFov(fov, height > 0 ? width / height : 1.0f, nearValue, farValue);

    CCharacterManager& manager = *CCharacterManager::GetInstance();
    struct SPoints {
        std::pair<int, int> stage, top;
    };
    std::vector<SPoints> taken;
    float minY = 0, maxY = 0;
    const bool live = CurrentBattleCamera() != nullptr;
    const int total = manager.GetTotalNum();
    for (int slot = 0; live && slot < total; ++slot) {
        const CCharacterLogic* combatant = manager.GetCharacterLogic(static_cast<short>(slot));
        if (!combatant || (skipFallen && !combatant->IsLiving())) continue;
        const SPoints points{
            getScreenCoordinatesFrom3DPositionByProjection(combatant->StageLocation(), projection, view),
            getScreenCoordinatesFrom3DPositionByProjection(combatant->GetTop(true), projection, view)};
        const auto y0 = static_cast<float>(points.stage.second), y1 = static_cast<float>(points.top.second);
        if (slot == 0) {
            minY = std::min(y0, y1);
            maxY = std::max(y0, y1);
        }
        minY = std::min({minY, y0, y1});
        maxY = std::max({maxY, y0, y1});
        taken.push_back(points);
    }

    // The margins keep the battle screen's buttons and panel clear of the fight as its layout stands. Where the
    // screen draws that layout larger than it was made (a phone wider or taller than the layouts), the buttons and
    // the panel grow with it, and so do the margins; they never shrink below what the script asked.
    const IBattleHud::Stretch stretch = hud ? hud->layoutStretch() : IBattleHud::Stretch{};
    // A stretch of 1.25 turns a margin of 50 into 62, as the fraction is cut off; a stretch of 0.8
    // counts as 1 and leaves it at 50.
    const float across = std::max(1.0f, stretch.across), down = std::max(1.0f, stretch.down);
    const float left = std::trunc(marginLeft * across), right = std::trunc(marginRight * across);
    const float top = std::trunc(marginTop * down), bottom = std::trunc(marginBottom * down);
    // Together with `outer` this leaves a band of 40 pixels about each margin where neither test
    // holds, so a fighter near the edge does not make the camera step in and out by turns. With a
    // left margin of 100, framed begins above 120 and lost below 80.
    const auto inner = [&](const std::pair<int, int>& p) {
        const auto x = static_cast<float>(p.first), y = static_cast<float>(p.second);
        return x > left + MarginSlack && x < width - right - MarginSlack && y > top + MarginSlack &&
               y < height - bottom - MarginSlack;
    };
    const auto outer = [&](const std::pair<int, int>& p) {
        const auto x = static_cast<float>(p.first), y = static_cast<float>(p.second);
        return x < left - MarginSlack || x > width - right + MarginSlack || y < top - MarginSlack ||
               y > height - bottom + MarginSlack;
    };
    bool outside = false, closer = false;
    for (const SPoints& points : taken) {
        // One lost combatant is enough to step back, so the rest need not be looked at.
        if (outer(points.stage) || outer(points.top)) {
            outside = true;
            break;
        }
        closer = inner(points.stage) && inner(points.top);
    }

    // With a height of 640, margins of 50 and 100, and points from 200 to 440, the top space is
    // 150 and the bottom space 100. The difference of 50 exceeds the slack and gives a tilt of
    // about 0.17.
    const float topSpace = minY - top;
    const float bottomSpace = height - maxY - bottom;
    const float tilt = (topSpace - bottomSpace) / TiltPixelsPerDegree;
    bool balanced = false;
    if (topSpace > bottomSpace + BalanceSlack) {
        // On a change of direction the goal is first set to where the camera looks now, so what is
        // left of the opposite tilt is dropped before the new one is added.
        if (tiltDirection == 2) camera->SetTargetPos(camera->GetLookTarget());
        tiltDirection = 1;
        camera->AngleUpDown(tilt);
    } else if (bottomSpace > topSpace + BalanceSlack) {
        if (tiltDirection == 1) camera->SetTargetPos(camera->GetLookTarget());
        tiltDirection = 2;
        // `tilt` is already negative here, so the same call turns the other way.
        camera->AngleUpDown(tilt);
    } else {
        balanced = true;
    }
    // Stepping back takes precedence over moving in. Either step reports the view as unbalanced
    // even when the spaces match, since the new distance has to be measured again.
    if (outside) {
        camera->MoveToFrontDest(-FrontStep);
        balanced = false;
    } else if (closer && !skipFallen) {
        camera->MoveToFrontDest(FrontStep);
        balanced = false;
    }
    camera->ResetRot();
    return balanced;
}

// Preset angles.

void CBattleManager::AddCameraAngleRange(int pitch, int yaw) {
    cameraAngles.push_back({0, static_cast<float>(pitch), static_cast<float>(yaw)});
}

void CBattleManager::RandCameraAngleRange() {
    // Without presets both angles are 0; this also keeps an empty list from reaching the random
    // draw and the indexing below.
    if (cameraAngles.empty()) {
        currentPitch = currentYaw = 0;
        return;
    }
    const SCameraAngle& chosen = cameraAngles[s_random.Below(static_cast<uint32_t>(cameraAngles.size()))];
    currentPitch = static_cast<int16_t>(platform::toInt(chosen.pitch));
    currentYaw = static_cast<int16_t>(platform::toInt(chosen.yaw));
}

// Picks the preset whose yaw is closest to the one the live camera has now, measured about the
// stage from the home position. Without a battle camera the home position itself is compared,
// which gives a yaw of 0.
void CBattleManager::SelectNearestCameraAngle() {
    CBattleCamera* camera = CurrentBattleCamera();
    if (camera) camera->SetPivot(stagePosition);
    if (cameraAngles.empty()) {
        currentPitch = currentYaw = 0;
        return;
    }
    const vector3df livePosition = camera ? camera->GetPos() : cameraLocation;
    const float yaw = YawBetween(Normalised(stagePosition - cameraLocation), Normalised(stagePosition - livePosition));
    size_t best = 0;
    int bestDifference = 0;
    for (size_t i = 0; i < cameraAngles.size(); ++i) {
        const int difference = platform::toInt(std::fabs(cameraAngles[i].yaw - yaw));
        // Only a smaller difference replaces the choice, so the earlier preset wins a tie: at a
        // yaw of 45, presets of 0 and 90 both differ by 45 and the first stays.
        if (i == 0 || difference < bestDifference) {
            best = i;
            bestDifference = difference;
        }
    }
    currentPitch = static_cast<int16_t>(platform::toInt(cameraAngles[best].pitch));
    currentYaw = static_cast<int16_t>(platform::toInt(cameraAngles[best].yaw));
}

// Changes the stored position only; the live camera follows when `CameraAngleUpdated` next works
// from it. An offset of zero brings back the home position.
void CBattleManager::SetCameraLocationOffset(float x, float y, float z) {
    cameraLocation = baseCameraLocation + vector3df(x, y, z);
}

void CBattleManager::SetCameraTargetPosOffset(float x, float y, float z) {
    cameraTarget = baseCameraTarget + vector3df(x, y, z);
}

// Turns the home position about the stage to the chosen pitch and yaw, lets the scratch camera
// settle its framing there, and gives the live camera the outcome as a destination, so the player
// sees one smooth move and none of the trials.
void CBattleManager::CameraAngleUpdated() {
    CBattleCamera* live = CurrentBattleCamera();
    if (!live) return;
    // On a low device the search, up to 500 projections of all combatants, is not repeated while
    // `cameraComputed` is set: the stored outcome is used again, whatever the chosen angles are by
    // then.
    if (AppSession::current().deviceCapability == VariableRes::Low && cameraComputed) {
        live->SetDestination(scratchCamera.GetPos());
        live->SetTargetPos(scratchCamera.GetLookTarget());
        return;
    }
    const vector3df fromStage = cameraLocation - stagePosition;
    const float full = fromStage.getLength();
    const float horizontal = std::sqrt(fromStage.x * fromStage.x + fromStage.y * fromStage.y);
    // The angle above the ground, from its cosine: an eye 300 away and 400 up is 500 from the
    // stage, so acos(0.6) gives about 53 degrees, and a wanted pitch of 30 needs a change of about
    // -23. The limit of 1 keeps a rounding excess from making `acos` return no number.
    const float elevation = full > 0 ? std::acos(std::min(1.0f, horizontal / full)) : 0.0f;
    const float pitchChange = static_cast<float>(currentPitch) - elevation * RadiansToDegrees;

    const vector3df axis = Normalised(Normalised(viewVector).crossProduct(vector3df(0, 0, 1)));
    kelvor::core::quaternion q;
    q.fromAngleAxis(pitchChange * DegreesToRadians, axis);
    live->SetPivot(stagePosition);

    // The yaw turns counter-clockwise by -currentYaw degrees: clockwise by currentYaw.
    const float yaw = static_cast<float>(currentYaw) * DegreesToRadians;
    const vector3df n = Normalised(RotateAbout(Normalised(q * fromStage), yaw, Vertical));
    // The turns change the direction only; the eye keeps its distance from the stage.
    const vector3df eye = stagePosition + n * full;
    vector3df target = RotateAbout(Normalised(viewVector), yaw, Vertical);
    target = Normalised(target) * viewVector.getLength() + stagePosition;
    // The height comes from the live camera's present goal, so choosing an angle does not by
    // itself raise or lower the look.
    target.z = live->GetLookGoal().z;

    // The scratch camera is placed without easing, so the first correction measures the view from
    // the wanted position.
    scratchCamera.SetPos(eye);
    scratchCamera.SetDestination(eye);
    scratchCamera.SetTargetPosImmediatly(target);
    scratchCamera.ResetRot();
    for (int i = 0; i < MaxCorrections; ++i) {
        const bool balanced = UpdateBattleCameraDestination(&scratchCamera, false);
        // Each pass jumps straight to the corrected goal. If the scratch camera eased there, the
        // next pass would measure a view still on its way and correct too far.
        scratchCamera.SetPos(scratchCamera.GetDestination());
        scratchCamera.SetTargetPosImmediatly(scratchCamera.GetLookGoal());
        scratchCamera.ResetRot();
        if (balanced) break;
    }
    live->SetDestination(scratchCamera.GetPos());
    live->SetTargetPos(scratchCamera.GetLookTarget());
    ports::get<IScriptCalls>().CallFunction("RollBackCameraSetting", false, 0);
    cameraComputed = true;
}

// The preparation's sweep towards the chosen angle, and the framing of the ceremony and the result.

void CBattleManager::GamePreparationUpdate(uint32_t) {
    CBattleCamera* camera = CurrentBattleCamera();
    if (!camera) return;
    const vector3df front = camera->GetFrontVec();
    const float yaw = YawBetween(front, viewVector);
    const float length = front.getLength();
    const float horizontal = std::sqrt(front.x * front.x + front.y * front.y);
    const float pitch = length > 0 ? std::acos(std::min(1.0f, horizontal / length)) * RadiansToDegrees : 0.0f;
    while (currentYaw < 0) currentYaw = static_cast<int16_t>(currentYaw + 360);
    // `m` is how far the present yaw is ahead of the goal, and the direction chosen is the shorter
    // way round. A yaw of 30 with a goal of 350 gives -320, the same turn as 40, and both give -1;
    // a yaw of 200 with a goal of 10 gives 190 and so 1. At exactly 0 the last direction stays.
    float m = yaw - static_cast<float>(currentYaw);
    while (m > 360) m -= 360;
    if (m > 180) {
        sweepDirection = 1;
    } else if (m < -180 || m > 0) {
        sweepDirection = -1;
    } else if (m < 0) {
        sweepDirection = 1;
    }
    // The yaw rests anywhere from the goal to 10 degrees past it, so a step that overshoots a
    // little is not turned back.
    if (static_cast<float>(currentYaw) > yaw || yaw > static_cast<float>(currentYaw) + 10) {
        camera->RotateLeftRight(static_cast<float>(sweepDirection) * idleYawStep, true);
    }
    const auto t = static_cast<float>(currentPitch);
    // For a goal of 20, a pitch below 20 takes a positive step, one from 20 to 25 rests, and one
    // above 25 takes a negative step.
    if (t > pitch || pitch > 360 - t || (pitch > 180 && pitch < 360 - (t + 5))) {
        camera->RotateUpDown(idlePitchStep, true);
    } else if (pitch < 180 && pitch > t + 5) {
        camera->RotateUpDown(-idlePitchStep, true);
    }
    // The framing follows the turn, so the combatants are fitted to the angle just reached. Its
    // result is not needed, as the next call corrects further.
    UpdateBattleCameraDestination(camera, false);
}

// The fallen are left out of the framing here, as in `ResultUpdate`, so the shot settles on those
// still standing.
void CBattleManager::CeremonyUpdate() {
    if (CBattleCamera* camera = CurrentBattleCamera()) UpdateBattleCameraDestination(camera, true);
}

void CBattleManager::ResultUpdate(uint32_t) {
    if (CBattleCamera* camera = CurrentBattleCamera()) UpdateBattleCameraDestination(camera, true);
}

// The cinematic camera.

namespace {

void Transition() {
    ports::get<IGameCalls>().ShowTransition(false, 1, true);
}

}  // namespace

// The saved pose is that of the camera held so far and must be read before the pointer is
// replaced; `SetToOriginalCamera` puts it back after the shot.
void CBattleManager::SetOriginalCamera(CCustomCamera* camera) {
    if (battleCamera) {
        savedCameraPosition = battleCamera->GetPos();
        savedCameraFront = battleCamera->GetFrontVec();
    }
    battleCamera = camera;
}

void CBattleManager::SetToCinematicCamera(bool flag) {
    // Must do nothing when the cinematic camera is already current: it would otherwise be stored
    // as the original, and the way back would lead to itself.
    if (!cinematicCamera || CurrentCamera() == cinematicCamera.get()) return;
    if (!cinematicCamera->Animation().m_loaded) return;
    Transition();
    // Has to come before the switch, after which `CurrentCamera` would no longer give the camera
    // to return to.
    SetOriginalCamera(CurrentCamera());
    ports::get<IBattleCameraSwitch>().SwitchCamera(cinematicCamera.get());
    CCinematicCameraObject& animation = cinematicCamera->Animation();
    // Events forwarded from the clip come back through this to `EventsCallback`, where the end of
    // the clip restores the battle camera.
    animation.m_forwardToBattle = [](CBattleManager& battle, const kelvor::collada::STriggeredEvent& event) {
        battle.EventsCallback(event);
    };
    animation.m_forwardedBattle = this;
    animation.m_battleForward = flag;
}

void CBattleManager::SetAnimToCinematicCamera(kelvor::scene::ISceneNode* node, const std::string& clip, float speed) {
    if (cinematicCamera) cinematicCamera->DoAnimation(clip.c_str(), node, speed);
}

// Starts a shot about one combatant, unless a shot is already running. All checks come before the
// switch, so a missing clip or combatant leaves the view as it is.
void CBattleManager::PlayCinematicCamera(TEAM_TYPE team, int index, const std::string& clip, bool flag) {
    if (!cinematicCamera || CurrentCamera() == cinematicCamera.get()) return;
    // The camera file is loaded at the first shot that needs it and kept for later ones.
    if (!cinematicCamera->Animation().m_loaded && app) {
        cinematicCamera->LoadCameraAnim(CameraFile, app->getSceneMgr(), app->getDriver(), app->getColladaFactory());
    }
    if (cinematicCamera->Animation().GetAnimIndexFromName(clip.c_str()) < 0) return;
    // The index counts within its side only; a shot needs a combatant to follow.
    CCharacterManager& manager = *CCharacterManager::GetInstance();
    const int sideSize = battle::SideSize(team);
    // An index of 2 on a side of two gives no combatant; a negative one must be stopped before the
    // cast, which would turn -1 into 65535.
    CCharacterLogic* combatant = index >= 0 && index < 3 && index < sideSize
                                     ? manager.GetCharacterLogic(static_cast<uint16_t>(index), team)
                                     : nullptr;
    if (!combatant || !combatant->GetMeshNode()) return;
    SetToCinematicCamera(flag);
    SetAnimToCinematicCamera(combatant->GetMeshNode(), clip, 1.0f);
}

// Plays the named clip, or the fallback when the file lacks the first, and returns false with the
// camera unchanged when it has neither. Unlike `PlayCinematicCamera`, it puts its clip in place of
// a shot that is already running.
bool CBattleManager::PlayStateCamera(kelvor::scene::ISceneNode* node, const std::string& name,
                                     const std::string& fallback) {
    if (!cinematicCamera) return false;
    if (!cinematicCamera->Animation().m_loaded && app) {
        cinematicCamera->LoadCameraAnim(CameraFile, app->getSceneMgr(), app->getDriver(), app->getColladaFactory());
    }
    const CCinematicCameraObject& file = cinematicCamera->Animation();
    const std::string* clip = nullptr;
    if (file.GetAnimIndexFromName(name.c_str()) >= 0) {
        clip = &name;
    } else if (file.GetAnimIndexFromName(fallback.c_str()) >= 0) {
        clip = &fallback;
    }
    if (!clip) return false;
    SetToCinematicCamera(false);
    SetAnimToCinematicCamera(node, *clip, 1.0f);
    return true;
}

void CBattleManager::SetToOriginalCamera() {
    // A second end event, or one that arrives after the camera has changed, does nothing.
    if (!cinematicCamera || CurrentCamera() != cinematicCamera.get()) return;
    Transition();
    // Without this, `GetCurCinematicCamTarget` would go on naming the combatant of the finished
    // shot.
    cinematicCamera->Animation().m_anchor = nullptr;
    ports::get<IBattleCameraSwitch>().SwitchCamera(battleCamera);
    if (battleCamera) {
        battleCamera->SetPos(savedCameraPosition);
        battleCamera->SetDir(savedCameraFront);
    }
}

kelvor::scene::ISceneNode* CBattleManager::GetCurCinematicCamTarget() const {
    return cinematicCamera ? cinematicCamera->Animation().m_anchor : nullptr;
}

bool CBattleManager::CinematicCameraFollows(const kelvor::scene::ISceneNode* node) const {
    // The anchor may be null, so a null node is refused first; otherwise it would count as
    // followed.
    return node && CurrentCamera() == cinematicCamera.get() && GetCurCinematicCamTarget() == node;
}

void CBattleManager::EventsCallback(const kelvor::collada::STriggeredEvent& event) {
    if (IsAnimEnd(event.name)) SetToOriginalCamera();
}

// The battle fog.

void CBattleManager::SetFogColor(SColor color) {
    kelvor::video::IVideoDriver* driver = app ? app->getDriver() : nullptr;
    if (!driver || !driver->getGlobalMaterialParameterManager()) return;
    // A driver without such a parameter gives `NoParameter`, and the value is then dropped; the
    // start and end and the density go the same way.
    const std::uint16_t id = driver->getFogColorParameterId();
    if (id != kelvor::video::IVideoDriver::NoParameter)
        driver->getGlobalMaterialParameterManager()->setParameter(id, 0, color);
}

void CBattleManager::SetFogDensity(float density) {
    kelvor::video::IVideoDriver* driver = app ? app->getDriver() : nullptr;
    if (!driver || !driver->getGlobalMaterialParameterManager()) return;
    const std::uint16_t id = driver->getFogDensityParameterId();
    if (id != kelvor::video::IVideoDriver::NoParameter) {
        driver->getGlobalMaterialParameterManager()->setParameter(id, 0, density);
    }
}

void CBattleManager::SetFogStartEnd(float start, float end) {
    kelvor::video::IVideoDriver* driver = app ? app->getDriver() : nullptr;
    if (!driver || !driver->getGlobalMaterialParameterManager()) return;
    const std::uint16_t id = driver->getFogStartEndParameterId();
    if (id != kelvor::video::IVideoDriver::NoParameter) {
        driver->getGlobalMaterialParameterManager()->setParameter(id, 0, kelvor::core::vector2df(start, end));
    }
}

void CBattleManager::SetFog(SColor color, float start, float end, float density, SColor clear) {
    SetFogColor(color);
    SetFogStartEnd(start, end);
    SetFogDensity(density);
    if (kelvor::video::IVideoDriver* driver = app ? app->getDriver() : nullptr) driver->setClearColor(clear);
    // Starts the closing that `UpdateFog` carries on, and cancels an opening still in progress.
    fogClosing = true;
    fogOpening = false;
}

void CBattleManager::EnableFog() {
    const SColor black(0, 0, 0, 255);
    EnableFog(black, 100.0f, 1500.0f, 0.6f, black);
}

// The end distance passed in is not used: the fog begins with its end at `FogFar`, from where
// `UpdateFog` draws it in.
void CBattleManager::EnableFog(SColor color, float start, float, float density, SColor clear) {
    // A level without fog of its own has materials that ignore fog, so they are switched on here;
    // `RestoreMapFog` makes the same test to switch them off.
    if (!LevelFog().on && game.level) {
        SetFogMaterials(game.level->LevelRoot(), true);
        if (kelvor::scene::ISceneNode* sky = game.level->SkyNode(); sky && game.level->SkyRadius() != 0) {
            // Gives the sky a radius of the view distance less `FogFar`. The test above keeps a
            // radius of 0 from dividing.
            const float scale = (ViewDistance() - static_cast<float>(FogFar)) / game.level->SkyRadius();
            sky->setScale(vector3df(scale, scale, scale));
        }
    }
    // Must match the end passed to `SetFog`, as `UpdateFog` counts on from this value.
    fogDistance = FogFar;
    SetFog(color, start, static_cast<float>(FogFar), density, clear);
    battleFogOn = true;
}

void CBattleManager::DisableFog() {
    // Only the first call after `EnableFog` acts, so a repeated one does not start the opening
    // again.
    if (!battleFogOn) return;
    fogClosing = false;
    fogOpening = true;
    battleFogOn = false;
    if (CWorldMapManager* level = game.level) {
        // The closing may have hidden the level, so it is shown before the fog draws back and
        // reveals it.
        if (level->LevelRoot()) level->LevelRoot()->setVisible(true);
        if (level->SkyNode()) level->SkyNode()->setVisible(true);
        level->SetVisible_AllMapObj(true, GOBJ_ANIMATIONHELPER);
    }
}

void CBattleManager::SetToOriginalFog() {
    const SLevelFog fog = LevelFog();
    SetFogColor(fog.color);
    SetFogStartEnd(fog.start, fog.end);
    SetFogDensity(1.0f);
    // The background takes the fog's colour, so distant things fade into it without an edge.
    if (kelvor::video::IVideoDriver* driver = app ? app->getDriver() : nullptr) driver->setClearColor(fog.color);
}

void CBattleManager::RestoreMapFog() {
    if (LevelFog().on) {
        SetToOriginalFog();
    } else if (game.level) {
        SetFogMaterials(game.level->LevelRoot(), false);
    }
}

void CBattleManager::UpdateFog(uint32_t dt) {
    // Counted in 64 bits, so a very long frame cannot wrap the product or the distance.
    const std::int64_t step = std::int64_t{FogStepPerMs} * dt;
    if (fogClosing && !fogOpening) {
        const std::int64_t distance = fogDistance - step;
        if (distance > FogNear) {
            fogDistance = static_cast<int>(distance);
            // While closing, the fog is full at the distance and begins one band nearer.
            SetFogStartEnd(static_cast<float>(distance - FogBand), static_cast<float>(distance));
        } else {
            // The fog has come as near as it may, so the level behind it is hidden. `fogDistance`
            // keeps its last value above `FogNear`, and the opening starts from there.
            fogClosing = false;
            if (CWorldMapManager* level = game.level) {
                if (level->LevelRoot()) level->LevelRoot()->setVisible(false);
                if (level->SkyNode()) level->SkyNode()->setVisible(false);
                level->SetVisible_AllMapObj(false, GOBJ_ANIMATIONHELPER);
            }
        }
    } else if (fogOpening) {
        const std::int64_t distance = fogDistance + step;
        if (distance < FogFar) {
            fogDistance = static_cast<int>(distance);
            // While opening, the band lies beyond the distance instead, so the clear space in
            // front reaches all the way to it.
            SetFogStartEnd(static_cast<float>(distance), static_cast<float>(distance + FogBand));
        } else {
            fogOpening = false;
            // The map's own fog returns only once the battle fog is fully out, so the two do not
            // replace each other in mid-view.
            RestoreMapFog();
        }
    }
}
