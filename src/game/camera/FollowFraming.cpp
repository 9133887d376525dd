#include "game/camera/FollowFraming.h"

#include <algorithm>
#include <cmath>

namespace framing {
namespace {

/// The views from an eye that face across the ground the way a line does, each tilted by an angle below the level.
class TiltedViews {
public:
    TiltedViews(const vector3df& line, const vector3df& eye)
        : m_eye(eye),
          m_across(line.x, line.y, 0),
          m_level(m_across.getLength()),
          m_lineDown(std::atan2(-line.z, m_level)) {
        if (m_level != 0) m_across /= m_level;
    }
    /// The line runs across the ground at all: one straight up or down faces no way across it.
    bool facesAWay() const { return m_level != 0; }
    /// How far the line itself tilts below the level.
    float lineDown() const { return m_lineDown; }
    /// How far below the level the view tilts to look at `point`; straight down where the point lies behind the eye.
    float downTo(const vector3df& point) const {
        const vector3df to = point - m_eye;
        return std::atan2(-to.z, std::max(to.x * m_across.x + to.y * m_across.y, 0.0f));
    }
    vector3df view(float down) const { return m_across * std::cos(down) - vector3df(0, 0, std::sin(down)); }

private:
    vector3df m_eye;
    vector3df m_across;
    float m_level;
    float m_lineDown;
};

}  // namespace

vector3df facing(const vector3df& line, const vector3df& eye, const vector3df& target, bool risen,
                 const vector3df& feet, const vector3df& head, float halfHeight, float steepest) {
    const TiltedViews views(line, eye);
    if (!views.facesAWay()) return line;
    float down = views.lineDown();
    if (risen) down = std::max(down, views.downTo(target));
    if (halfHeight > 0) {
        // Feet to head where the view is high enough for both. Else, right beside him, his head just inside the top
        // edge and as much of him under it as the view holds, down to the followed point on him at least; where not
        // even those two fit, that point, his middle, just inside the bottom edge, with as much of him over it as the
        // view holds.
        const float reach = halfHeight * InsideEdges;
        const float least = views.downTo(feet) - reach, most = views.downTo(head) + reach;
        const float middle = views.downTo(target) - reach;
        if (least <= most)
            down = std::clamp(std::max(down, least), least, most);
        else
            down = std::max(most, middle);
    }
    return views.view(std::min(down, steepest));
}

std::vector<vector3df> towardsTheLine(const vector3df& line, const vector3df& eye, const vector3df& target,
                                      const vector3df& head, float halfHeight) {
    const TiltedViews views(line, eye);
    if (!views.facesAWay() || halfHeight <= 0) return {line};
    const float reach = halfHeight * InsideEdges;
    const float middle = views.downTo(target), top = views.downTo(head);
    std::vector<vector3df> tilted;
    // The head lies above the middle, so a view that keeps both lies between these two.
    if (const float least = middle - reach, most = top + reach; least <= most)
        tilted.push_back(views.view(std::clamp(views.lineDown(), least, most)));
    tilted.push_back(views.view(std::clamp(views.lineDown(), middle - reach, middle + reach)));
    return tilted;
}

bool framesFrom(const vector3df& eye, const vector3df& middle, float halfHeight, float steepest) {
    if (halfHeight <= 0) return true;
    const float across = std::hypot(eye.x - middle.x, eye.y - middle.y);
    return std::atan2(eye.z - middle.z, across) <= steepest + halfHeight * InsideEdges;
}

}  // namespace framing
