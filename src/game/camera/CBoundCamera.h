#pragma once

#include "game/camera/CCustomCamera.h"
#include "game/camera/LeaderSight.h"

#include <optional>

class CPhysicalWorld;

/// The field camera behind the leader, kept in front of walls by rays into the physical world. It eases towards a
/// goal target, direction (from the target towards the eye) and distance. The view faces the goal direction, which
/// the player turns: where a wall comes between the eye and the leader, the eye comes in along its line, and
/// where that brings it into his body it rises straight up until clear of it and looks down at him, never more
/// steeply than `SteepestTilt`. Right over him (`RightOverLeader`) the field does not draw the leader: there the eye
/// rises over his head and steps back along its line to `LeastAcross`, so that he is drawn. Over his head, a wall
/// close behind him, or where the view from there holds his head and cuts off his feet, the eye comes down as far as
/// clears the top of his figure as it is drawn and the view looks down no more steeply than `OverHeadTilt`, facing the
/// same way, so that the stick walks him as it did; in a corner that leaves the eye hardly more than `LeastDrawnAcross`
/// off him, it comes down nearer the top of his figure where the whole lens then holds him. Where a wall behind him
/// leans in over his head and no place on the line lets it, or no lower place frames him from a view held at its
/// steepest, or a wall close behind him leaves his feet out of the view from every place over his head, the view turns
/// round him by itself, the least way, to where he is drawn (feet to head, in the last case), and keeps that way until
/// the player turns it. A solid thing lower than his head
/// (a lever, a chest) brings the eye in only where it hides his head: the player sees him over it. What the eye sees of
/// him is `LeaderSight`'s; how the view frames him from where the eye stands, `framing`'s.
class CBoundCamera : public CCustomCamera {
public:
    static constexpr float MinDistance = 150;
    static constexpr float MaxDistance = 2000;
    /// The leader's body reaches 160 over the point that the camera follows on him and 80 beside it; the eye keeps
    /// this far from that point, so that it never stands in his head or just behind it.
    static constexpr float BodyClearance = 240;
    /// Nearer than this across the ground, the eye stands right over the leader, whom the field then does not draw.
    static constexpr float RightOverLeader = 50;
    /// The least that the eye stands off the leader across the ground, where it can: far enough beyond
    /// `RightOverLeader` that he is drawn, and near enough that a wall close behind him leaves it the room.
    static constexpr float LeastAcross = 80;
    /// The least across the ground that a wall close behind the leader may leave the eye, still clear of the
    /// `RightOverLeader` bound.
    static constexpr float LeastDrawnAcross = 60;
    /// The steepest that the view looks down, below the level, when the eye has risen over him: 60 degrees.
    static constexpr float SteepestTilt = 1.0471976f;
    /// Nearer the leader across the ground than this share of the camera's distance, the eye stands over his head
    /// rather than behind him: the view there looks down no more steeply than `OverHeadTilt`, 57 degrees, so that a
    /// wall close behind him leaves it a way across the ground and him in sight.
    static constexpr float OverHeadShare = 0.25f;
    static constexpr float OverHeadTilt = 0.9948377f;
    /// Where the view's line leaves the eye right over the leader, the view turns round him by itself, the least way
    /// in steps of this many degrees, up to half a turn, to the first way from which the eye stands `LeastDrawnAcross`
    /// off him, sees him and keeps its near plane clear.
    static constexpr float TurnStepDegrees = 5;

    CBoundCamera() : CCustomCamera(Follow) {}

    void OnChanged() { m_changed = m_recovering = true; }
    void SetTargetPos_Immediate(const vector3df& p);
    void SetViewDirection_Immediate(const vector3df& v);
    void SetTargetPos(const vector3df& p) override;
    void SetViewDirection(const vector3df& v);
    void SetViewDistance(float x);
    void SetViewDistance_Immediate(float x);
    void AddViewDistance(float x);
    void AddDirectionValue(float yaw, float pitch);
    /// How far the leader's figure reaches under and over the point that the camera follows on him: the eye keeps
    /// all of it in sight, feet to head.
    void SetTargetReach(float below, float above) {
        m_below = below;
        m_above = above;
    }
    /// How far the foot of his figure as it is drawn, a box's lower face, reaches across the ground about the point
    /// that the camera follows on him. Seen from over him, its corners on the eye's side lie lower in the picture than
    /// the point under his middle, and the front of his boots with them: where the view has room to tilt, it tilts
    /// down far enough for those corners. It grows at once and shrinks by degrees, as his stride changes it; with
    /// none set, the foot is the point under his middle.
    struct Footprint {
        float minX = 0, maxX = 0, minY = 0, maxY = 0;
    };
    void SetTargetFootprint(const Footprint& footprint);
    /// The lens of the view that is drawn: how far ahead the near plane cuts, and half the view's height as an angle
    /// and its width over its height. Nothing solid comes across that plane; with no lens set, the eye minds only
    /// its line.
    void SetLens(float nearDistance, float halfHeightRadians, float aspect) {
        m_lens = {nearDistance, halfHeightRadians, aspect};
    }
    void SetFollowTargetOffset(const vector3df& o) { m_offset = o; }
    const vector3df& GetFollowTargetOffset() const { return m_offset; }
    /// One step; without a world the rays hit nothing.
    void Update(CPhysicalWorld* world);
    /// Puts the eye, shown and followed, at a point.
    void SetPos(const vector3df& p) override {
        CCustomCamera::SetPos(p);
        m_viewEye = p;
    }
    /// Where the view's easing has the eye: where it is shown, unless a wall or the leader's body is in the way.
    const vector3df& GetViewEye() const { return m_viewEye; }

    const vector3df& GetGoalDirection() const { return m_goalDirection; }
    float GetGoalDistance() const { return m_goalDistance; }
    const vector3df& GetCurrentTarget() const { return m_target; }
    float GetCurrentDistance() const { return m_distance; }
    bool IsRecovering() const { return m_recovering; }
    /// How many times the view has turned by itself since the camera was made, each time to keep the leader drawn.
    unsigned GetOwnTurns() const { return m_ownTurns; }
    bool IsChanged() const { return m_changed; }

private:
    /// The steps of an update up to the eye's place and its view (in `front`), from the goal direction, once the sight
    /// of the leader has looked at the world.
    vector3df follow(vector3df& front);
    /// The eye stands so near the leader across the ground that the field leaves him undrawn.
    bool rightOver(const vector3df& eye) const;
    /// The view from `eye` along `front` looks down over his head more steeply than `OverHeadTilt`.
    bool heldOverHim(const vector3df& eye, const vector3df& front) const;
    /// The eye held over his head brought lower, and nearer along its line where it must, with its view (in `front`)
    /// facing the same way and looking down no more steeply than `bound`, his feet inside its lower edge by the share
    /// `inside` of half its height, the eye `clearance` or more over the top of his figure; none where no place
    /// frames him feet to head from there.
    std::optional<vector3df> loweredOverHim(const vector3df& eye, vector3df& front, float bound, float inside,
                                            float clearance) const;
    /// The eye's place and its view (in `front`) in this update, facing the goal direction: `follow`'s, brought
    /// lower where it would be held over his head.
    vector3df placed(vector3df& front);
    /// The eye and its view (in `front`) turned round the leader, the least way, to where he is drawn and not held
    /// over his head (`TurnStepDegrees`), and with `feetToo` where his feet are in view as well; `eye` itself, the
    /// camera unchanged, where no way round him does.
    vector3df turnedToFrameHim(const vector3df& eye, vector3df& front, bool feetToo);
    /// From `eye` over his head the view along `front` leaves his feet under the lens's lower edge, and something
    /// solid shuts the view's line close behind him: within `BodyClearance` and `LeastAcross` of the followed point.
    bool feetCutInACorner(const vector3df& eye, const vector3df& front) const;

    // The easing: the steps of `follow`, in order.
    /// Eases the followed point's offset towards the follow offset, shrunk as the eye comes near, while anything
    /// has changed.
    void easeOffset();
    /// The follow offset, shrunk with the cube of the eye's distance from the followed point below the distance at
    /// which it is whole.
    vector3df shrunkOffset(float eyeDistance) const;
    /// Eases the view's direction towards the goal direction, and, while it recovers, its distance towards the goal.
    void easeDirectionAndDistance();
    /// Brings the eye in front of a wall that the view's line or the sight of the leader meets; true where one
    /// holds it in. `wall` is left holding the normal of the face that the view's line met, zero where it met none.
    bool bringInFrontOfWalls(const vector3df& side, vector3df& wall);
    /// Eases the normal of the wall behind the eye, which lifts it off the wall a little, towards `wall`'s.
    void easeWallNormal(const vector3df& wall);
    /// Where the view's easing takes the eye: at once to its goal where a wall holds it in or would hide the leader.
    vector3df easedEye(bool blocked);

    // The placing of the followed point and of the eye.
    /// The followed point: the leader's, shifted by the eased offset, pulled in by a wall beside him.
    void placeFollowedPoint(const vector3df& side);
    /// Where a wall has brought the eye in at once, the followed point's shift shrunk to what the eye's distance
    /// allows, and the eye kept in front of the wall from there.
    void bringFollowedPointIn(const vector3df& side);
    /// The farthest distance along the view's line, up to `distance`, from which no wall stands between the eye and
    /// the leader; the nearest distance when none is clear.
    float clearSight(float distance) const;
    /// The eye raised straight up, below any roof, until it stands clear of the leader's body; right over him, also
    /// stepped back along its line until he is drawn, where the walls let it.
    vector3df clearOfBody(const vector3df& eye) const;
    /// From `eye` over his head, the view that looks down no more steeply than `steepestAt` keeps its near plane
    /// clear.
    bool lensClearOverHim(const vector3df& eye) const;

    // The framing, from where the eye stands.
    /// The eye's place and its view (in `front`) from `risen`, its place over the line: as risen unless the lens
    /// would cross something solid from there, else risen higher or stepped off the faces that it would cross.
    vector3df aimed(const vector3df& risen, vector3df& front) const;
    /// The eye moved off the faces that reach across its near plane, looking along `front`, where that clears the
    /// plane and keeps the leader in sight (`clear`); else `eye` itself.
    vector3df offTheFaces(const vector3df& eye, const vector3df& front, bool& clear) const;
    /// The farthest place nearer the followed point along the view's line from which the near plane is clear and
    /// the leader in sight, and its view (in `front`); `eye`, with `front` as it was, where none is.
    vector3df inAlongTheLine(const vector3df& eye, vector3df& front) const;
    /// The steepest view from `eye` (`steepestAt`) still holds the leader's middle inside its edges from `eye`.
    bool framesFrom(const vector3df& eye) const;
    /// The height over which an eye stepped back to `room` across the ground stands clear of his body, coming in
    /// from `across` on its line.
    float downOverHim(float room, float across) const;
    /// How far over the followed point an eye `across` from him across the ground stands clear of his figure as it
    /// is drawn, by `clearance`: over his head within its reach and that clearance, anywhere beyond.
    float overHisFigure(float across, float clearance) const;
    /// The view from `eye` along `front` holds `point` inside its edges, drawn in by the share `inside` of each half
    /// of the lens.
    bool inTheLens(const vector3df& eye, const vector3df& front, const vector3df& point, float inside) const;
    /// The point of his figure's foot that a view from `eye`, facing its direction's way across the ground, shows
    /// lowest: the corner of the foot nearest the eye along that way.
    vector3df lowestFeet(const vector3df& eye) const;
    /// The view from `eye` along `front` holds his feet, and the top of his head, inside its edges by the share
    /// `inside` of each half of the lens.
    bool showsHisFeet(const vector3df& eye, const vector3df& front, float inside) const;
    bool showsHisHead(const vector3df& eye, const vector3df& front, float inside) const;
    /// The eye stands over his head, nearer him across the ground than a share of the camera's distance or than the
    /// reach of his figure and the clearance over it.
    bool overHisHead(const vector3df& eye) const;
    /// The steepest that the view looks down from `eye`: `SteepestTilt`, or less over his head.
    float steepestAt(const vector3df& eye) const;

    vector3df m_goalTarget;
    vector3df m_goalDirection;
    float m_goalDistance = 0;
    vector3df m_target;
    vector3df m_direction;
    float m_distance = 0;
    bool m_recovering = true;
    bool m_changed = true;
    vector3df m_offset{120, 0, 0};
    vector3df m_easedOffset;
    vector3df m_wallNormal;
    vector3df m_viewEye;
    /// What the eye sees of the leader in the world, gathered at each update.
    LeaderSight m_sight;
    float m_below = 0;
    float m_above = 0;
    Footprint m_footprint;
    LeaderSight::Lens m_lens;
    unsigned m_ownTurns = 0;
    /// Where a search for a way round the leader found none: it is not made again for the same place and view.
    bool m_turnSearched = false;
    vector3df m_searchedTarget;
    vector3df m_searchedDirection;
};
