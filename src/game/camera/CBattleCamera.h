#pragma once

#include "game/camera/CCustomCamera.h"
#include "kelvor/core/math/aabbox3d.h"

#include <vector>

namespace kelvor::scene {
class CSceneManager;
}

/// The battle's camera: an eased eye and look target, rotations about a pivot that the battle sets, and a shake.
class CBattleCamera : public CCustomCamera {
public:
    static constexpr float ShakeMs = 350;
    static constexpr float ShakeAmplitude = 15;

    CBattleCamera() : CCustomCamera(BattleKind) {}

    void SetTargetPos(const vector3df& p) override { m_lookGoal = p; }
    /// Not eased back: the destination follows.
    void MoveFrontBack(float d) override;

    void SetTargetPosImmediatly(const vector3df& p);
    void SetViewDist(float x);
    void SetDestination(const vector3df& p, float x);
    void Init(const vector3df& lookGoal, const vector3df& eye, const vector3df& direction);
    void MoveToFrontDest(float x) { m_destination += m_front * x; }
    void AngleUpDown(float degrees);
    void RotateUpDown(float degrees, bool alsoTarget);
    void RotateLeftRight(float degrees, bool alsoTarget);
    /// A turn step towards an angle in degrees; the angle is brought into (-180, 180] first.
    void AngleCalculate(float& angle, float dt);
    void DoShake() { m_shaking = true; }
    void StopShake() {
        m_shaking = false;
        m_shakeTime = 0;
    }
    void SetFov(kelvor::scene::CSceneManager* sceneManager, float fov);
    /// Eases the eye and the look target, shakes, then keeps the eye and its destination clear of the boxes it was
    /// given: out of them, and where none of them fills the view.
    void Update(float dt);

    /// How the eye sees: the vertical field of view in radians and the screen's width over its height.
    struct Lens {
        float fov = 1;
        float aspect = 4.0f / 3.0f;
    };
    /// Where a box lands on the screen seen from an eye, cut by the screen's edges: its edges as shares of the
    /// screen's width and height from the top left, and the share of the screen it covers; all 0 behind the eye.
    struct Landing {
        float left = 0, top = 0, right = 0, bottom = 0, share = 0;
    };
    /// Above this share of the screen a figure fills the view.
    static constexpr float FillingShare = 0.35f;
    /// A figure cut by the view's top that reaches further down than this share of the screen stands across it.
    static constexpr float AcrossShare = 0.6f;

    /// The boxes that the eye keeps out of in each update (the combatants as drawn), how far outside them, and the
    /// lens through which none of them may fill the view.
    void KeepClearOf(std::vector<kelvor::core::aabbox3df> boxes, float clearance, Lens lens) {
        m_keepOut = std::move(boxes);
        m_clearance = clearance;
        m_lens = lens;
    }
    /// `eye`, or where it is inside a box widened by `clearance`, the point over it that clears every such box.
    static vector3df ClearOf(const std::vector<kelvor::core::aabbox3df>& boxes, float clearance, vector3df eye);
    /// Where `box` lands on the screen seen from `eye` towards `look` through `lens`.
    static Landing Land(const kelvor::core::aabbox3df& box, const vector3df& eye, const vector3df& look,
                        const Lens& lens);
    /// True when `box`, seen from `eye` towards `look`, covers the most of the screen or stands across it from the
    /// view's top to its lower part.
    static bool Fills(const kelvor::core::aabbox3df& box, const vector3df& eye, const vector3df& look,
                      const Lens& lens);
    /// `eye` where no box fills the view from it towards `look` and it stands outside them all; otherwise the first
    /// point back from `look` and up that sees past every box, or `eye` kept out of them alone when none within reach
    /// does.
    static vector3df ClearView(const std::vector<kelvor::core::aabbox3df>& boxes, float clearance, const Lens& lens,
                               const vector3df& eye, const vector3df& look);

    void SetPivot(const vector3df& p) { m_pivot = p; }
    void SetDestination(const vector3df& p) { m_destination = p; }
    const vector3df& GetLookTarget() const { return m_lookTarget; }
    const vector3df& GetDestination() const { return m_destination; }
    const vector3df& GetLookGoal() const { return m_lookGoal; }
    float GetTurnSpeed() const { return m_turnSpeed; }
    /// The share of the way to its destination that the eye, or the look target, goes in each update.
    void SetPositionEasing(float share) { m_eyeEasing = share; }
    void SetLookEasing(float share) { m_lookEasing = share; }
    float GetPositionEasing() const { return m_eyeEasing; }
    float GetLookEasing() const { return m_lookEasing; }
    bool IsShaking() const { return m_shaking; }

private:
    vector3df m_lookTarget;
    vector3df m_destination;
    vector3df m_lookGoal;
    vector3df m_pivot;
    float m_viewDistance = 0;
    float m_turnSpeed = 15;
    float m_turnAcceleration = 2;
    float m_shakeTime = 0;
    bool m_shaking = false;
    float m_eyeEasing = 0.04f;
    float m_lookEasing = 0.03f;
    std::vector<kelvor::core::aabbox3df> m_keepOut;
    float m_clearance = 0;
    Lens m_lens;
};
