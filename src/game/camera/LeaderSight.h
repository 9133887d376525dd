#pragma once

#include "kelvor/core/math/aabbox3d.h"
#include "kelvor/core/math/vector3d.h"

#include <cstddef>
#include <vector>

class CPhysicalWorld;

/// What the follow camera sees of the leader: the level's walls, and the solid things that stand in it as they are
/// drawn, met by rays from the eye and from him. `look` gathers them for one update; without a world nothing is met.
class LeaderSight {
public:
    using vector3df = kelvor::core::vector3df;

    /// Where a ray first meets something solid, and the normal of the face it meets.
    struct Hit {
        bool hit = false;
        vector3df point;
        vector3df normal;
    };

    /// The lens of the view that is drawn: how far ahead the near plane cuts, half the view's height as an angle, and
    /// its width over its height. With no near plane, nothing is minded across it.
    struct Lens {
        float near = 0;
        float halfHeight = 0;
        float aspect = 1;
    };

    /// How far beyond the eye along its line to the leader a wall behind it is minded, for an eye that keeps the usual
    /// gap off it.
    static constexpr float EyeWallGap = 50;
    /// The points of the leader that the eye keeps in sight lie this far inside his figure's ends.
    static constexpr float InsideFigure = 2;

    /// Gathers what stands in `world` for one update, for a leader followed at `target` whose figure reaches `below`
    /// under and `above` over it, and finds where his feet leave the ground under him.
    void look(CPhysicalWorld* world, const vector3df& target, float below, float above);

    /// The first wall or solid thing that a ray meets within `length`.
    Hit cast(const vector3df& start, const vector3df& direction, float length) const;
    /// Nothing solid stands between `eye` and any of the leader, feet to head, for an eye that keeps `gap` off the
    /// wall behind it along its line to him; a thing lower than his head counts for his head alone.
    bool sees(const vector3df& eye, float gap = EyeWallGap) const;
    /// Nothing solid reaches across the near plane of a view from `eye` along `front`. Where something does, and
    /// `push` is given, it is left holding the longest way out of a face that the plane reaches behind.
    bool lensClear(const vector3df& eye, const vector3df& front, const Lens& lens, vector3df* push = nullptr) const;

private:
    CPhysicalWorld* m_world = nullptr;
    vector3df m_target;
    /// How far under and over the followed point the eye looks for his feet and his head.
    float m_feetDepth = 0;
    float m_headHeight = 0;
    std::vector<kelvor::core::aabbox3df> m_things;
    /// How many of the things, from the first, rise to the leader's head.
    std::size_t m_thingsToHisHead = 0;
    /// The things lower than his head, gathered apart before they join the rest.
    std::vector<kelvor::core::aabbox3df> m_lowThings;
};
