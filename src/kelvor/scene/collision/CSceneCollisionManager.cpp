/*
 * Converts between screen and world positions, picks scene nodes by their bounding boxes and finds
 * the nearest triangle a line segment hits. Picking from the screen first builds a ray from the
 * camera's frustum, then walks the node tree with it, carrying the best hit so far along. Screen
 * conversions go through chooseCamera, which decides whether there is enough to work with.
 * Triangle queries instead gather candidates from a selector into a buffer that the object reuses.
 * Distances are compared as squares, which keeps their order and saves the roots.
 */
#include "kelvor/scene/collision/CSceneCollisionManager.h"

#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/ICameraSceneNode.h"
#include "kelvor/scene/collision/ITriangleSelector.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelvor::scene {
namespace {

using core::vector3df;

// Stands for no hit: every search starts from it and accepts only what is nearer.
constexpr float Farthest = std::numeric_limits<float>::max();

/// A ray needs an end, so a view that reaches to infinity is cut at the camera's far value.
SViewFrustum boundedFrustum(const ICameraSceneNode& camera) {
    // A copy, so that the far plane set here doesn't reach the camera's own frustum.
    SViewFrustum frustum = *camera.getViewFrustum();
    if (!frustum.hasFarPlane()) {
        // The near plane's normal points back towards the viewer, so its opposite is the viewing
        // direction.
        const vector3df forward = -frustum.planes[SViewFrustum::NearPlane].normal;
        frustum.planes[SViewFrustum::FarPlane].setPlane(frustum.cameraPosition + forward * camera.getFarValue(),
                                                        forward);
    }
    return frustum;
}

// For a box from (0, 0, 0) to (1, 1, 1) seen from (0, 0, -10), the far corner (1, 1, 1) gives 1 +
// 1 + 121 = 123.
float farthestCornerDistanceSQ(const core::aabbox3df& box, const vector3df& from) {
    float distance = 0;
    for (const vector3df& corner : box.getEdges()) distance = std::max(distance, corner.getDistanceFromSQ(from));
    return distance;
}

}  // namespace

CSceneCollisionManager::CSceneCollisionManager(CSceneManager* sceneManager, video::IVideoDriver* driver)
    : m_sceneManager(sceneManager), m_driver(driver) {}

CSceneCollisionManager::~CSceneCollisionManager() = default;

// Without a scene manager, a driver or a current render target the answer is null, even for a
// camera passed in. A null camera means the active one, which may be missing as well, so callers
// check the result.
const ICameraSceneNode* CSceneCollisionManager::chooseCamera(const ICameraSceneNode* camera) const {
    if (!m_sceneManager || !m_driver || !m_driver->getCurrentRenderTarget()) return nullptr;
    return camera ? camera : m_sceneManager->getActiveCamera();
}

core::line3df CSceneCollisionManager::getRayFromScreenCoordinates(core::position2di position,
                                                                  const ICameraSceneNode* camera) const {
    camera = chooseCamera(camera);
    // A line of no length signals failure; getSceneNodeFromScreenCoordinatesBB tests for it.
    if (!camera) return {{0, 0, 0}, {0, 0, 0}};

    const SViewFrustum frustum = boundedFrustum(*camera);
    // Three corners of the far plane span the visible rectangle, and a screen position becomes a
    // point on it.
    const vector3df topLeft = frustum.getFarCorner(SViewFrustum::TopPlane, SViewFrustum::LeftPlane);
    const vector3df across = frustum.getFarCorner(SViewFrustum::TopPlane, SViewFrustum::RightPlane) - topLeft;
    const vector3df down = frustum.getFarCorner(SViewFrustum::BottomPlane, SViewFrustum::LeftPlane) - topLeft;

    const core::recti& viewport = m_driver->getViewport();
    // Fractions of the viewport: in 800 by 600, position (200, 150) gives 0.25 and 0.25, a quarter
    // of the way across and down.
    const float dx = static_cast<float>(position.x) / static_cast<float>(viewport.getWidth());
    const float dy = static_cast<float>(position.y) / static_cast<float>(viewport.getHeight());
    vector3df start = frustum.cameraPosition;
    // Orthogonal rays run parallel, so the start moves sideways by as much as the end does. In the
    // middle of the viewport, at 0.5, it stays at the camera. In perspective all rays start at the
    // camera.
    if (camera->isOrthogonal()) start += across * (dx - 0.5f) + down * (dy - 0.5f);
    return {start, topLeft + across * dx + down * dy};
}

core::position2di CSceneCollisionManager::getScreenCoordinatesFrom3DPosition(const vector3df& position,
                                                                             const ICameraSceneNode* camera) const {
    camera = chooseCamera(camera);
    if (!camera) return {NoCamera, NoCamera};

    // Through the view as the camera stands now: a point asked for between a move of the camera and the drawing that
    // follows it shows where that drawing puts it, not where the last one did.
    float clip[4] = {position.x, position.y, position.z, 1};
    (camera->getProjectionMatrix() * camera->getViewMatrixAsPlaced()).multiplyWith1x4Matrix(clip);
    // Dividing by a negative w would mirror a point behind the camera into the picture.
    if (clip[3] < 0) return {BehindCamera, BehindCamera};

    // A w of 0 is replaced to avoid the division by zero.
    const float inverseW = clip[3] == 0 ? 1 : 1 / clip[3];
    // Maps -1 to 1 onto the viewport and rounds to whole pixels. With an extent of 800 and 0.5
    // after the division, 400 + 200 gives 600. The direction is -1 for the height, because clip
    // space counts upwards and the screen downwards: 0.5 of 600 gives 300 - 150 = 150.
    const auto toPixel = [inverseW](std::int32_t extent, float coordinate, double direction) {
        const auto half = static_cast<float>(extent / 2);
        return platform::toInt(half + direction * std::floor(half * coordinate * inverseW + 0.5f));
    };
    const core::recti& viewport = m_driver->getViewport();
    return {toPixel(viewport.getWidth(), clip[0], 1), toPixel(viewport.getHeight(), clip[1], -1)};
}

ISceneNode* CSceneCollisionManager::getSceneNodeFromScreenCoordinatesBB(core::position2di position, std::int32_t idMask,
                                                                        bool noDebugObjects) const {
    const core::line3df ray = getRayFromScreenCoordinates(position, nullptr);
    return ray.start == ray.end ? nullptr : getSceneNodeFromRayBB(ray, idMask, noDebugObjects, nullptr);
}

ISceneNode* CSceneCollisionManager::getSceneNodeFromCameraBB(const ICameraSceneNode* camera, std::int32_t idMask,
                                                             bool noDebugObjects) const {
    // There is no fallback to the active camera here.
    if (!camera) return nullptr;
    const vector3df start = camera->getAbsolutePosition();
    // The ray follows the line of sight to the target and on to the camera's far value, however
    // near the target is.
    const vector3df end = start + (camera->getTarget() - start).getNormalized() * camera->getFarValue();
    return getSceneNodeFromRayBB({start, end}, idMask, noDebugObjects, nullptr);
}

// Without a root the whole scene is searched. The root itself is never a result, only nodes below
// it.
ISceneNode* CSceneCollisionManager::getSceneNodeFromRayBB(const core::line3df& ray, std::int32_t idMask,
                                                          bool noDebugObjects, ISceneNode* root) const {
    if (!root && m_sceneManager) root = m_sceneManager->getRootSceneNode();
    ISceneNode* bestNode = nullptr;
    float bestDistance = Farthest;
    if (root) getPickedNodeBB(*root, ray, idMask, noDebugObjects, bestDistance, bestNode);
    return bestNode;
}

void CSceneCollisionManager::getPickedNodeBB(const ISceneNode& root, const core::line3df& ray, std::int32_t idMask,
                                             bool noDebugObjects, float& bestDistance, ISceneNode*& bestNode) {
    for (ISceneNode* node : root.getChildren()) {
        // An invisible node hides its whole subtree from the search. A node passed over for its ID
        // or as a debug object still has its children searched.
        if (!node->isVisible()) continue;
        // A mask of 0 takes any ID; otherwise one shared bit is enough. Mask 6 takes ID 4 but not
        // ID 8.
        if (!(noDebugObjects && node->isDebugObject()) && (idMask == 0 || (node->getID() & idMask) != 0)) {
            core::matrix4 toLocal;
            // A transformation without an inverse, such as a scale of 0, offers no local space to
            // test in; the children are skipped too.
            if (!node->getAbsoluteTransformation().getInverse(toLocal)) continue;
            // The box is aligned to the node's own axes, so the ray is brought into that space
            // instead of turning the box.
            const core::line3df localRay(toLocal.transformPoint(ray.start), toLocal.transformPoint(ray.end));
            const core::aabbox3df& box = node->getBoundingBox();
            // Judged by the far corner, so that a small box wins over a large one around it.
            const float distance =
                box.intersectsWithSegment(localRay) ? farthestCornerDistanceSQ(box, localRay.start) : Farthest;
            // On a tie the node found first stays, and a missed box, being at Farthest, can't win.
            if (distance < bestDistance) {
                bestDistance = distance;
                bestNode = node;
            }
        }
        // Children compete with the same best values, so a child replaces its parent only when it
        // is strictly better.
        getPickedNodeBB(*node, ray, idMask, noDebugObjects, bestDistance, bestNode);
    }
}

std::span<const core::triangle3df> CSceneCollisionManager::gatherTriangles(const ITriangleSelector& selector,
                                                                           const core::aabbox3df& box,
                                                                           const core::matrix4* transform) {
    const std::int32_t capacity = selector.getTriangleCount();
    // The buffer only ever grows, which spares an allocation on most calls. Entries past count may
    // be left over from earlier calls, so only the returned span may be read.
    m_triangles.resize(std::max(m_triangles.size(), static_cast<std::size_t>(capacity)));
    std::int32_t count = 0;
    selector.getTriangles(m_triangles.data(), capacity, count, box, transform);
    return {m_triangles.data(), static_cast<std::size_t>(count)};
}

// Returns the hit nearest to the start of the ray. Without a hit the two out parameters are left
// untouched.
bool CSceneCollisionManager::getCollisionPoint(const core::line3df& ray, ITriangleSelector* selector,
                                               vector3df& outPoint, core::triangle3df& outTriangle) {
    if (!selector) return false;
    // The box around the segment limits which triangles the selector is asked for, and the
    // intersection test uses it again.
    core::aabbox3df box(ray.start);
    box.addInternalPoint(ray.end);
    // Worked out once for all triangles.
    const vector3df direction = ray.getVector().getNormalized();
    const float lengthSQ = ray.getLengthSQ();

    float nearest = Farthest;
    for (const core::triangle3df& triangle : gatherTriangles(*selector, box, nullptr)) {
        vector3df point;
        if (!triangle.getIntersectionWithLineSegment(ray, lengthSQ, direction, box, point)) continue;
        const float distance = point.getDistanceFromSQ(ray.start);
        if (distance >= nearest) continue;
        nearest = distance;
        outPoint = point;
        outTriangle = triangle;
    }
    return nearest != Farthest;
}

}  // namespace kelvor::scene
