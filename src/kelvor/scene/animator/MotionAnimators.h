#pragma once

#include "kelvor/core/math/vector3d.h"
#include "kelvor/scene/ISceneNodeAnimator.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kelvor::scene {

/// Moves a node on a circle around a centre, in the plane normal to a direction.
class CSceneNodeAnimatorFlyCircle final : public ISceneNodeAnimator {
public:
    /// Speed in radians per millisecond.
    CSceneNodeAnimatorFlyCircle(std::uint32_t startTime, const core::vector3df& centre, float radius, float speed,
                                const core::vector3df& direction);

    void animateNode(ISceneNode* node, std::uint32_t timeMs) override;
    boost::intrusive_ptr<ISceneNodeAnimator> createClone() const override;
    E_SCENE_NODE_ANIMATOR_TYPE getType() const override { return E_SCENE_NODE_ANIMATOR_TYPE::FlyCircle; }
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    /// Also restarts the circle at time 0.
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

private:
    void init();

    core::vector3df m_centre;
    core::vector3df m_direction;
    core::vector3df m_u;
    core::vector3df m_v;
    float m_radius;
    float m_speed;
    std::uint32_t m_startTime;
};

/// Moves a node from a start point to an end point in a given time, once or over and over.
class CSceneNodeAnimatorFlyStraight final : public ISceneNodeAnimator {
public:
    /// A time for the way of 0 puts the node at the end point at once.
    CSceneNodeAnimatorFlyStraight(const core::vector3df& start, const core::vector3df& end, std::uint32_t timeForWay,
                                  bool loop, std::uint32_t startTime);

    void animateNode(ISceneNode* node, std::uint32_t timeMs) override;
    boost::intrusive_ptr<ISceneNodeAnimator> createClone() const override;
    E_SCENE_NODE_ANIMATOR_TYPE getType() const override { return E_SCENE_NODE_ANIMATOR_TYPE::FlyStraight; }
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

private:
    void recalculateImidiateValues();

    core::vector3df m_start;
    core::vector3df m_end;
    core::vector3df m_direction;
    float m_wayLength = 0;
    float m_timeFactor = 0;
    std::uint32_t m_startTime;
    std::uint32_t m_timeForWay;
    bool m_loop;
};

/// Moves a node along a closed Hermite spline through its points, in their order.
class CSceneNodeAnimatorFollowSpline final : public ISceneNodeAnimator {
public:
    /// Speed in points per second; tightness scales the tangents.
    CSceneNodeAnimatorFollowSpline(std::uint32_t startTime, const std::vector<core::vector3df>& points, float speed,
                                   float tightness);

    void animateNode(ISceneNode* node, std::uint32_t timeMs) override;
    boost::intrusive_ptr<ISceneNodeAnimator> createClone() const override;
    E_SCENE_NODE_ANIMATOR_TYPE getType() const override { return E_SCENE_NODE_ANIMATOR_TYPE::FollowSpline; }
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

    const std::vector<core::vector3df>& getPoints() const { return m_points; }

private:
    std::vector<core::vector3df> m_points;
    float m_speed;
    float m_tightness;
    std::uint32_t m_startTime;
};

/// The key of the numbered entries of a list attribute: the stem and one byte whose value is the 1-based number.
std::string numberedAttributeName(const char* stem, std::uint32_t number);
/// The numbering byte has 255 values: longer lists keep their first 255 entries in a file.
constexpr std::uint32_t MaxNumberedAttributes = 255;

/// Whether the options carry the editor's flag, under which lists are written with one empty entry to fill in.
bool isEditorWrite(const io::SAttributeReadWriteOptions* options);

}  // namespace kelvor::scene
