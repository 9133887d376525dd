/*
 * Draws characters of a movie into a texture bound to the target node's material, and maps the
 * screen mouse back through that node's mesh into the movie. The constructor makes the texture and
 * caches two mesh triangles with their texture quadrants. Registration rebuilds the draw list and
 * redraws the texture; the mouse getters first run update_inverse_transform(), which shares its
 * last result through m_local_mouse. Characters are held by raw pointer and point back to this
 * node, so both lists and those back pointers have to be kept in step.
 */
#include "qbswf/render/scene_node.h"

#include "kelvor/scene/CSceneManager.h"
#include "kelvor/scene/IMeshSceneNode.h"
#include "kelvor/scene/collision/CTriangleSelector.h"
#include "kelvor/scene/collision/ISceneCollisionManager.h"
#include "kelvor/scene/mesh/IMesh.h"
#include "kelvor/video/driver/DriverTypes.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/material/CMaterial.h"
#include "kelvor/video/material/CMaterialRenderer.h"
#include "kelvor/video/mesh/CMeshBuffer.h"
#include "kelvor/video/mesh/GeometryUtil.h"
#include "kelvor/video/texture/CTextureManager.h"
#include "platform/Numbers.h"
#include "qbswf/timeline/player.h"
#include "qbswf/timeline/root.h"
#include "qbswf/timeline/sprite_instance.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qbswf {

using kelvor::core::line3df;
using kelvor::core::matrix4;
using kelvor::core::triangle3df;
using kelvor::core::vector3df;
namespace video = kelvor::video;

namespace {

// Null for a null node as well as for one that carries no mesh. The pointer is borrowed: the node
// must go on holding the mesh while it is used.
kelvor::scene::IMesh* mesh_of(kelvor::scene::ISceneNode* node) {
    auto* carrier = dynamic_cast<kelvor::scene::IMeshSceneNode*>(node);
    return carrier ? carrier->getMesh().get() : nullptr;
}

// Lets an array of triangles be walked as a flat list of corners: corner 4 is pointB of triangle 1
// (4 / 3 = 1, 4 % 3 = 1).
vector3df& vertex(triangle3df* triangles, int i) {
    triangle3df& t = triangles[i / 3];
    return i % 3 == 0 ? t.pointA : i % 3 == 1 ? t.pointB : t.pointC;
}

/// The two components of each vertex of one triangle, taken as they are stored, third vertex first.
template <class Component>
void collect(const video::SVertexStream::SMapBuffer<const void>& uvs, const std::uint32_t corner[3], float (*out)[2]) {
    // The reversal matters because init_corners() uses one index both for these coordinates and
    // for the selector's corners; in another order the quadrants would name the wrong positions.
    for (int k = 0; k < 3; ++k) {
        const void* values = uvs.at(corner[2 - k]);
        out[k][0] = static_cast<float>(kelvor::core::readElement<Component>(values, 0));
        out[k][1] = static_cast<float>(kelvor::core::readElement<Component>(values, 1));
    }
}

}  // namespace

// Each step needs only its own inputs: without a driver or a positive size there is no texture,
// yet the corners are still read, so the mouse can be mapped.
scene_node::scene_node(player* owner, kelvor::scene::ISceneNode* target, const kelvor::core::dimension2di& size)
    : ISceneNode(-1, {0, 0, 0}), m_target(target), m_player(owner) {
    setName(NODE_NAME);
    init_corners();

    video::IVideoDriver* driver =
        target && target->getSceneManager() ? target->getSceneManager()->getVideoDriver() : nullptr;
    // The sizes are tested while still signed; cast first, a width of -1 would become 4294967295.
    if (driver && size.width > 0 && size.height > 0) {
        {
            // The option object lives only to the end of this block, so it spans the creation of
            // the texture but not that of the render target.
            const video::CScopedDriverOption no_mipmaps(*driver, video::DriverOption::Mipmaps, false);
            m_texture = driver->getTextureManager()->addTexture(target->getName(),
                                                                {.format = video::E_PIXEL_FORMAT::R8G8B8A8,
                                                                 .width = static_cast<std::uint32_t>(size.width),
                                                                 .height = static_cast<std::uint32_t>(size.height),
                                                                 .isRenderTarget = true},
                                                                false);
        }
        if (m_texture) m_render_target = driver->createRenderTarget(m_texture, 0);
    }

    const boost::intrusive_ptr<video::CMaterial> material =
        target && target->getMaterialCount() > 0 ? target->getMaterial(0) : nullptr;
    const auto& renderer = material ? material->getMaterialRenderer() : nullptr;
    if (renderer) m_texture_parameter = renderer->getParameterID(video::E_SHADER_PARAMETER_TYPE::Texture, 0);
    if (m_texture && m_texture_parameter != NO_PARAMETER) material->setParameter(m_texture_parameter, 0, m_texture);
}

// The characters are released first, so that none keeps a back pointer to a destroyed node.
scene_node::~scene_node() {
    clear_characters();
    m_render_target = nullptr;
    m_texture = nullptr;
}

void scene_node::init_corners() {
    kelvor::scene::IMesh* mesh = mesh_of(m_target);
    if (!mesh) return;
    // The selector gives the triangles in the mesh's own space when it follows no node.
    const auto selector = kelvor::makeRef<kelvor::scene::CTriangleSelector>(
        boost::intrusive_ptr<const kelvor::scene::IMesh>(mesh), nullptr, false);
    std::int32_t count = 0;
    selector->getTriangles(m_corners, 2, count);
    std::copy(std::begin(m_corners), std::end(m_corners), std::begin(m_corner_copies));

    float uvs[6][2];
    // If no coordinates can be read, all four corner indices stay 0; get_collision_uv() then sees
    // edges of zero length and gives 0 for both coordinates.
    const int read = collect_uvs(*mesh, uvs, 6);
    for (int i = 0; i < read; ++i) {
        const bool left = uvs[i][0]<0.5f, low = uvs[i][1]> 0.5f;
        // A corner at (0.1, 0.9) goes to slot 0 + 0 = 0, one at (0.9, 0.1) to slot 2 + 1 = 3. Six
        // corners share four slots, so where two fall in one quadrant the later index stays.
        m_corner_indices[(left ? 0 : 2) + (low ? 0 : 1)] = static_cast<std::uint16_t>(i);
    }
}

int scene_node::collect_uvs(const kelvor::scene::IMesh& mesh, float (*points)[2], int count) {
    if (mesh.getMeshBufferCount() == 0) return 0;
    const boost::intrusive_ptr<kelvor::scene::CMeshBuffer> buffer = mesh.getMeshBuffer(0);
    if (!buffer || !buffer->getVertexStreams()) return 0;
    const video::CVertexStreams& streams = *buffer->getVertexStreams();
    const video::SVertexStream* stream = streams.getStream(video::E_VERTEX_ATTRIBUTE::TexCoord0);
    if (!stream || stream->componentCount != 2) return 0;

    const video::CPrimitiveStream& primitives = buffer->getPrimitiveStream();
    const video::SVertexStream::SMapBuffer<const void> uvs(*stream);
    const video::CPrimitiveStream::SMapBuffer<const void> indices(primitives);
    // An indexed mesh whose indices could not be mapped has to stop here, or the loop below would
    // read its vertices as if they were stored in sequence.
    if (!uvs || (primitives.isIndexed() && !indices)) return 0;

    // Only whole triangles within both limits are read: with 5 elements and a count of 6, the loop
    // runs for i = 0 alone and 3 is returned.
    const std::uint32_t elements = std::min<std::uint32_t>(primitives.elementCount, static_cast<std::uint32_t>(count));
    int written = 0;
    for (std::uint32_t i = 0; i + 2 < elements; i += 3) {
        std::uint32_t corner[3];
        for (std::uint32_t k = 0; k < 3; ++k)
            corner[k] = indices ? kelvor::core::readIndex(indices.get(), primitives.indexType, i + k)
                                : primitives.vertexStart + i + k;
        kelvor::core::visitValueType(
            stream->valueType, [&]<class Component>(Component) { collect<Component>(uvs, corner, points + written); });
        written += 3;
    }

    // Stored values become real coordinates as value * scale + offset: 16384 with scale 1/32768
    // and offset 0 gives 0.5. A zero scale on either axis leaves both as stored. init_corners()
    // compares with 0.5, so this has to come before it looks.
    const video::SDecodeRecord* decode = streams.getDecode(video::E_VERTEX_ATTRIBUTE::TexCoord0);
    if (decode && decode->scale.x != 0 && decode->scale.y != 0)
        for (int i = 0; i < written; ++i) {
            points[i][0] = points[i][0] * decode->scale.x + decode->offset.x;
            points[i][1] = points[i][1] * decode->scale.y + decode->offset.y;
        }
    return written;
}

// A character is bound to one scene node at a time, so an earlier binding is undone before the new
// one is set. Adding the same character twice leaves one entry.
void scene_node::add_character(character* shown) {
    if (!shown) return;
    if (shown->get_scene_node() && shown->get_scene_node() != this) shown->detach_scene_node();
    shown->set_scene_node(this);
    if (std::find(m_characters.begin(), m_characters.end(), shown) == m_characters.end()) m_characters.push_back(shown);
}

void scene_node::clear_characters() {
    // The list is emptied before the loop, so a call that reaches m_characters meanwhile cannot
    // disturb the iteration. A character since bound to another node keeps that binding.
    for (character* shown : std::exchange(m_characters, {}))
        if (shown->get_scene_node() == this) shown->set_scene_node(nullptr);
    m_dlist.clear();
}

// Both lists hold raw pointers, so a character has to leave both. Its own back pointer is not
// changed here.
void scene_node::remove_character(character* shown) {
    std::erase(m_characters, shown);
    std::erase(m_dlist, shown);
}

// Walks the movie depth first, parent before children, so the list follows the movie's display
// order and not the order of add_character(). A hidden character, or one with negative or NaN
// alpha, cuts off its whole subtree; an alpha of 0 does not.
void scene_node::build_dlist(character* ch) {
    if (!ch || !ch->get_visible()) return;
    const float alpha = ch->get_world_cxform().a_mult;
    if (alpha < 0 || std::isnan(alpha)) return;
    if (ch->get_scene_node() == this) m_dlist.push_back(ch);
    if (ch->is(AS_SPRITE)) {
        display_list& children = static_cast<sprite_instance*>(ch)->get_display_list();
        for (int i = 0; i < children.size(); ++i) build_dlist(children.get_character(i));
    }
}

bool scene_node::onRegisterSceneNode() {
    // An empty list also satisfies none_of, so a node with no characters returns here too, leaving
    // the texture as it was last drawn.
    if (std::none_of(m_characters.begin(), m_characters.end(), [](character* c) { return c->get_visible(); }))
        return false;
    player* owner = m_player.get_ptr();
    root* movie = owner ? owner->get_root() : nullptr;

    m_dlist.clear();
    // A single character has no order to find, so the walk through the movie is spared; the test
    // above has already shown that it is visible.
    if (m_characters.size() == 1)
        m_dlist.push_back(m_characters.front());
    else if (movie)
        build_dlist(movie->get_root_movie());

    video::IVideoDriver* driver = getSceneManager() ? getSceneManager()->getVideoDriver() : nullptr;
    if (!driver || !m_render_target || !movie) return true;
    driver->pushRenderTarget(m_render_target);
    driver->clearBuffers(1);
    for (character* shown : m_dlist) {
        // The binding is lifted while the character is displayed and put back afterwards; the
        // other characters in the list keep theirs meanwhile.
        shown->set_scene_node(nullptr);
        movie->begin_display();
        shown->display();
        movie->end_display();
        shown->set_scene_node(this);
    }
    driver->popRenderTarget();
    return true;
}

// Finds the nearest hit in world space, then measures it in mesh space along two edges of the
// panel. Fails when the target is not this node's parent, when nothing is hit, or when the
// transform has no inverse.
bool scene_node::get_collision_uv(const line3df& segment, float uv[2]) const {
    kelvor::scene::ISceneNode* panel = target();
    if (!panel) return false;
    const matrix4& to_world = panel->getAbsoluteTransformation();
    triangle3df world[2];
    for (int i = 0; i < 6; ++i)
        vertex(world, i) = to_world.transformPoint(vertex(const_cast<triangle3df*>(m_corners), i));

    const vector3df direction = segment.getVector().getNormalized();
    const float length_sq = segment.getLengthSQ();
    kelvor::core::aabbox3df box(segment.start);
    box.addInternalPoint(segment.end);
    float best = std::numeric_limits<float>::max();
    bool hit = false;
    vector3df found;
    for (const triangle3df& t : world) {
        const vector3df p[3] = {t.pointA, t.pointB, t.pointC};
        bool beyond = false;
        for (int axis = 0; axis < 3 && !beyond; ++axis) {
            const auto c = [axis](const vector3df& v) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; };
            const float low = c(box.minEdge), high = c(box.maxEdge);
            // A triangle is skipped when its corners all lie past the same side of the segment's
            // box: for a box with x from 0 to 10, corners at 11, 12 and 15 are out, while 9, 12
            // and 15 need the full test.
            beyond = (c(p[0]) > high && c(p[1]) > high && c(p[2]) > high) ||
                     (c(p[0]) < low && c(p[1]) < low && c(p[2]) < low);
        }
        if (beyond) continue;
        if (std::all_of(p, p + 3, [&](const vector3df& v) { return (v - segment.start).getLengthSQ() >= best; }))
            continue;
        vector3df crossing;
        if (!t.getIntersectionOfPlaneWithLine(segment.start, direction, crossing) || !t.isPointInside(crossing))
            continue;
        const float from_start = (crossing - segment.start).getLengthSQ();
        const float from_end = (crossing - segment.end).getLengthSQ();
        // The plane test takes an endless line, so the crossing must also lie between the ends.
        // With length 10, a crossing 3 behind the start has squared distances 9 and 169, and 169
        // is not below 100; one 4 along has 16 and 36 and passes.
        if (from_start < length_sq && from_end < length_sq && from_start < best) {
            best = from_start;
            found = crossing;
            hit = true;
        }
    }
    if (!hit) return false;

    matrix4 to_local;
    if (!to_world.getInverse(to_local)) return false;
    const vector3df local = to_local.transformPoint(found);
    auto* copies = const_cast<triangle3df*>(m_corner_copies);
    // Corner a has low u and low v, b lies across from it in u and c in v, so ab runs along u and
    // ac along v.
    const vector3df a = vertex(copies, m_corner_indices[1]);
    const vector3df b = vertex(copies, m_corner_indices[3]);
    const vector3df c = vertex(copies, m_corner_indices[0]);
    const vector3df ab = b - a, ac = c - a, ap = local - a;
    const float ab_sq = ab.getLengthSQ(), ac_sq = ac.getLengthSQ();
    // The projection gives the fraction of the edge covered: with ab of length 4 and a point 1
    // along it, 4 / 16 = 0.25. This equals the texture coordinate on a rectangular panel whose
    // coordinates run from 0 to 1.
    uv[0] = ab_sq > 0 ? ap.dotProduct(ab) / ab_sq : 0;
    uv[1] = ac_sq > 0 ? ap.dotProduct(ac) / ac_sq : 0;
    return true;
}

void scene_node::update_inverse_transform() {
    player* owner = m_player.get_ptr();
    root* movie = owner ? owner->get_root() : nullptr;
    kelvor::scene::ISceneNode* panel = target();
    // Without a movie or panel the last mapped position stays in place.
    if (!movie || !panel) return;
    int mx = 0, my = 0, buttons = 0;
    movie->get_mouse_state(&mx, &my, &buttons);
    const matrix4& transform = panel->getAbsoluteTransformation();
    const bool identity = transform.getDefinitelyIdentityMatrix();
    const bool same_transform = (identity && m_last_transform_identity) || (m_mapped && transform == m_last_transform);
    if (m_mapped && static_cast<float>(mx) == m_last_mouse[0] && static_cast<float>(my) == m_last_mouse[1] &&
        same_transform)
        return;

    // Set before the ray is cast, so every way of failing below leaves a miss and not the previous
    // position.
    m_local_mouse[0] = m_local_mouse[1] = MISSED;
    kelvor::scene::CSceneManager* scene = panel->getSceneManager();
    kelvor::scene::ISceneCollisionManager* collisions = scene ? scene->getSceneCollisionManager() : nullptr;
    float uv[2];
    if (collisions && get_collision_uv(collisions->getRayFromScreenCoordinates({mx, my}), uv)) {
        const root::screen_rect& viewport = movie->get_display_viewport();
        point p{uv[0] * static_cast<float>(viewport.width), uv[1] * static_cast<float>(viewport.height)};
        movie->screen_to_logical(p);
        m_local_mouse[0] = p.x;
        m_local_mouse[1] = p.y;
    }
    // Recorded after a miss as well, so an unchanged mouse over an unchanged panel costs no second
    // ray.
    m_last_transform = transform;
    m_last_transform_identity = identity;
    m_last_mouse[0] = static_cast<float>(mx);
    m_last_mouse[1] = static_cast<float>(my);
    m_mapped = true;
}

// Gives the mouse in the space of the character's parent, or in the movie's scaled by 20 if there
// is no parent. A miss passes through the same steps, starting from -2000000 on both axes.
void scene_node::get_local_mouse(character* shown, float* x, float* y) {
    update_inverse_transform();
    point p{m_local_mouse[0] * 20, m_local_mouse[1] * 20};
    if (character* parent = shown ? shown->get_parent() : nullptr)
        p = parent->get_world_matrix().transform_by_inverse(p);
    *x = p.x;
    *y = p.y;
}

void scene_node::get_world_mouse(int* x, int* y) {
    update_inverse_transform();
    *x = platform::toInt(m_local_mouse[0]);
    *y = platform::toInt(m_local_mouse[1]);
}

}  // namespace qbswf
