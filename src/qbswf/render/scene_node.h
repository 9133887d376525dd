#pragma once

#include "kelvor/core/math/CMatrix4.h"
#include "kelvor/core/math/aabbox3d.h"
#include "kelvor/core/math/dimension2d.h"
#include "kelvor/core/math/line3d.h"
#include "kelvor/core/math/triangle3d.h"
#include "kelvor/scene/ISceneNode.h"
#include "qbswf/base/smart_ptr.h"
#include "qbswf/timeline/scene_binding.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <vector>

namespace kelvor::scene {
class IMesh;
}
namespace kelvor::video {
class IRenderTarget;
class ITexture;
}  // namespace kelvor::video

namespace qbswf {

class player;

/// Shows characters of a movie on the mesh of another scene node: they are drawn into a texture that the node's
/// material takes, and a ray through the mouse that meets the mesh gives the movie's mouse.
class scene_node : public kelvor::scene::ISceneNode, public scene_binding {
public:
    static constexpr const char* NODE_NAME = "qbswf_render_node";
    static constexpr std::uint16_t NO_PARAMETER = 0xFFFF;
    /// The movie's mouse when the ray misses the mesh.
    static constexpr float MISSED = -100000.0f;

    scene_node(player* owner, kelvor::scene::ISceneNode* target, const kelvor::core::dimension2di& size);
    ~scene_node() override;

    bool onRegisterSceneNode() override;
    void render(kelvor::scene::RenderData) override {}
    const kelvor::core::aabbox3df& getBoundingBox() const override { return m_box; }

    /// Where the segment, in world space, first meets the two corner triangles, in texture coordinates.
    bool get_collision_uv(const kelvor::core::line3df& segment, float uv[2]) const;
    /// Casts the ray through the mouse again when the mouse or the target moved.
    void update_inverse_transform();
    void get_local_mouse(character* shown, float* x, float* y) override;
    void get_world_mouse(int* x, int* y) override;
    void remove_character(character* shown) override;

    void add_character(character* shown);
    void clear_characters();
    const std::vector<character*>& get_characters() const { return m_characters; }
    const std::vector<character*>& get_dlist() const { return m_dlist; }
    kelvor::video::ITexture* get_texture() const { return m_texture.get(); }
    std::uint16_t get_texture_parameter() const { return m_texture_parameter; }
    /// The index among the six corner vertices of each quadrant of the texture: (u < 1/2, v > 1/2),
    /// (u < 1/2, v <= 1/2), (u >= 1/2, v > 1/2), (u >= 1/2, v <= 1/2).
    const std::uint16_t* get_corner_indices() const { return m_corner_indices; }

    /// Reads the texture coordinates of the first `count` corners of the mesh's triangles, each triangle's in the
    /// order of the engine's triangle selector. Returns how many were read.
    static int collect_uvs(const kelvor::scene::IMesh& mesh, float (*points)[2], int count);

private:
    void init_corners();
    void build_dlist(character* ch);

    /// The target while this node is its child. The target holds this node, so this node holds it by no reference.
    kelvor::scene::ISceneNode* target() const { return getParent() == m_target ? m_target : nullptr; }

    kelvor::scene::ISceneNode* m_target;
    boost::intrusive_ptr<kelvor::video::ITexture> m_texture;
    boost::intrusive_ptr<kelvor::video::IRenderTarget> m_render_target;
    std::uint16_t m_texture_parameter = NO_PARAMETER;
    kelvor::core::triangle3df m_corners[2];
    kelvor::core::triangle3df m_corner_copies[2];
    kelvor::core::matrix4 m_last_transform;
    bool m_last_transform_identity = false;
    bool m_mapped = false;
    std::uint16_t m_corner_indices[4] = {};
    kelvor::core::aabbox3df m_box{{-1, -1, -1}, {1, 1, 1}};
    weak_ptr<player> m_player;
    std::vector<character*> m_characters;
    std::vector<character*> m_dlist;
    float m_last_mouse[2] = {-1, -1};
    float m_local_mouse[2] = {MISSED, MISSED};
};

}  // namespace qbswf
