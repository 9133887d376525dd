#pragma once

#include "qbswf/shape/shape_character_def.h"

#include <array>
#include <cstdint>
#include <memory>

namespace qbswf {

/// A shape given at its start and its end, drawn at the ratio of each placed instance. Its own shape data holds the
/// state of the last display, so hit tests and bounds see that.
class morph2_character_def : public shape_character_def {
public:
    explicit morph2_character_def(player* owner);
    ~morph2_character_def() override;

    /// The body of DefineMorphShape and DefineMorphShape2, after the character id.
    void read(stream* in, int tag_type, bool with_style, movie_definition_sub* movie);
    void display(character* instance) override;
    /// Interpolates the shape data at `ratio`, without drawing.
    void set_ratio(float ratio);

    const shape_character_def& get_start() const { return *m_start; }
    /// How many meshes its displays have made.
    std::int64_t get_meshes_made() const { return m_meshes_made; }
    const shape_character_def& get_end() const { return *m_end; }

private:
    void read_fill_style(stream* in, movie_definition_sub* movie, fill_style* start, fill_style* end);

    std::unique_ptr<shape_character_def> m_start;
    std::unique_ptr<shape_character_def> m_end;
    std::uint32_t m_offset = 0;
    int m_fill_style_count = 0;
    int m_line_style_count = 0;
    /// The ratio that the shape data holds, -1 for none yet.
    float m_shape_ratio = -1;
    /// The meshes of the ratios drawn last, so that placements at a few fixed ratios are each tessellated once.
    struct ratio_mesh {
        float ratio = -1;
        std::unique_ptr<mesh_set> mesh;
        std::uint64_t used = 0;
    };
    static constexpr int MESHES_KEPT = 4;
    std::array<ratio_mesh, MESHES_KEPT> m_meshes;
    std::uint64_t m_displays = 0;
    std::int64_t m_meshes_made = 0;
};

/// DefineMorphShape and DefineMorphShape2.
void define_shape_morph_loader(stream* in, int tag_type, movie_definition_sub* movie);

}  // namespace qbswf
