// Cache files: what a movie's shapes tessellated, written out and read back.

#include "qbswf/base/membuf.h"
#include "qbswf/base/qb_file.h"
#include "qbswf/shape/shape_character_def.h"
#include "qbswf/support/FlashFixture.h"
#include "qbswf/swf/movie_def_impl.h"
#include "qbswf/timeline/player_settings.h"
#include "tools/swf/Shapes.h"
#include "tools/swf/Tags.h"

#include <gtest/gtest.h>

namespace {

using qbswf::movie_def_impl;

class CacheFileTest : public support::FlashFixture {
protected:
    movie_def_impl* loadMovie(const swf::Tags& tags) {
        load(tags);
        return qbswf::cast_to<movie_def_impl>(root->get_movie_definition());
    }

    static std::string written(movie_def_impl* movie) {
        qbswf::qb_file out(qbswf::qb_file::memory_buffer);
        movie->output_cached_data(&out, {});
        const int size = out.get_position();
        out.set_position(0);
        qbswf::membuf bytes;
        bytes.resize(size);
        out.read_fully(&bytes);
        return {reinterpret_cast<const char*>(bytes.data()), static_cast<std::size_t>(bytes.size())};
    }

    static void read(movie_def_impl* movie, const std::string& bytes) {
        qbswf::qb_file in(qbswf::qb_file::memory_buffer, static_cast<int>(bytes.size()), bytes.data());
        movie->input_cached_data(&in);
    }

    static swf::Tags shapes() {
        swf::Shape star{.bound = {-2000, 2000, -2000, 2000}, .fills = {{.color = {200, 0, 0, 255}}}};
        star.records = swf::polygon(
            {{0, -2000}, {600, -600}, {2000, 0}, {600, 600}, {0, 2000}, {-600, 600}, {-2000, 0}, {-600, -600}});
        swf::Shape ring{.bound = {0, 1000, 0, 1000}, .fills = {{.color = {0, 0, 200, 255}}}, .lines = {{.width = 40}}};
        ring.records = {swf::ShapeRecord::styles(0, 1, 1),
                        swf::ShapeRecord::moveTo(500, 0),
                        swf::ShapeRecord::curveTo(1000, 0, 1000, 500),
                        swf::ShapeRecord::curveTo(1000, 1000, 500, 1000),
                        swf::ShapeRecord::curveTo(0, 1000, 0, 500),
                        swf::ShapeRecord::curveTo(0, 0, 500, 0)};
        return {swf::defineShape(1, star),         swf::defineShape(2, ring), swf::place({.depth = 1, .id = 1}),
                swf::place({.depth = 2, .id = 2}), swf::showFrame(),          swf::showFrame()};
    }
};

TEST_F(CacheFileTest, GivesIdenticalStripsAfterARoundTrip) {
    const qbswf::smart_ptr<movie_def_impl> first = loadMovie(shapes());
    ASSERT_TRUE(first);
    qbswf::precompute_cached_data(first.get_ptr());
    auto* star = dynamic_cast<qbswf::shape_character_def*>(first->get_character_def(1));
    ASSERT_TRUE(star);
    ASSERT_FALSE(star->get_cached_meshes().empty());
    const std::string bytes = written(first.get_ptr());

    // The same movie read again, untessellated, takes the meshes from the file.
    movie_def_impl* second = loadMovie(shapes());
    ASSERT_TRUE(second);
    auto* fresh = dynamic_cast<qbswf::shape_character_def*>(second->get_character_def(1));
    ASSERT_TRUE(fresh && fresh->get_cached_meshes().empty());
    read(second, bytes);
    EXPECT_EQ(fresh->get_cached_meshes().size(), star->get_cached_meshes().size());
    EXPECT_EQ(written(second), bytes);
}

TEST_F(CacheFileTest, RefusesWhatIsNotItsFormat) {
    movie_def_impl* empty = loadMovie({swf::showFrame()});
    EXPECT_EQ(written(empty), std::string("gsc\x06\xFF\xFF", 6));

    movie_def_impl* movie = loadMovie(shapes());
    const struct {
        std::string bytes;
        const char* message;
    } cases[] = {
        {"xyz\x06", "cache file does not have the correct format; skipping\n"},
        {std::string("gsc\x05", 4), "cached data is version 5, but we require version 6; skipping\n"},
        {std::string("gsc\x06\x07\x00", 6),
         "sync error in cache file (reading characters)!  Skipping rest of cache data.\n"},
        {std::string("gsc\x06", 4), "unexpected eof reading cache file (characters); skipping\n"},
    };
    for (const auto& [bytes, message] : cases) {
        read(movie, bytes);
        EXPECT_EQ(takeLog(), message);
    }
    auto* star = dynamic_cast<qbswf::shape_character_def*>(movie->get_character_def(1));
    EXPECT_TRUE(star->get_cached_meshes().empty());
}

}  // namespace
