#include "qbswf/script/do_action.h"

#include "qbswf/base/log.h"
#include "qbswf/script/abc_def.h"
#include "qbswf/script/action_buffer.h"
#include "qbswf/swf/execute_tag.h"
#include "qbswf/swf/movie_definition.h"
#include "qbswf/swf/stream.h"
#include "qbswf/timeline/character.h"

#include <memory>

namespace qbswf {
namespace {

/// A frame script. Entering the frame only queues it: the clip runs it once the frame's other tags are done.
class do_action : public execute_tag {
public:
    explicit do_action(stream* in) {
        m_buffer.read(in);
        // The end action closes the tag; anything after it is damage that the code does not show.
        if (const int left = in->get_bytes_left_in_tag(); left > 0 && !in->input_ended())
            log_error("error: %d bytes follow the end of the actions at byte %d\n", left, m_buffer.get_file_offset());
    }

    void execute(character* clip) override { clip->add_action_buffer(&m_buffer); }
    bool is_action_tag() const override { return true; }
    int get_action_offset() const override { return m_buffer.get_file_offset(); }

private:
    action_buffer m_buffer;
};

}  // namespace

void do_action_loader(stream* in, int /*tag_type*/, movie_definition_sub* movie) {
    movie->add_execute_tag(std::make_unique<do_action>(in));
}

void define_abc_loader(stream* in, int /*tag_type*/, movie_definition_sub* movie) {
    in->read_u32();  // flags
    qb_string name;
    in->read_string(&name);
    const smart_ptr<abc_def> abc = new abc_def(movie->get_player());
    abc->read(in, movie);
    movie->add_abc(name, abc);
}

void do_init_action_loader(stream* in, int /*tag_type*/, movie_definition_sub* movie) {
    const int sprite_id = in->read_u16();
    movie->add_init_action(sprite_id, std::make_unique<do_action>(in));
}

}  // namespace qbswf
