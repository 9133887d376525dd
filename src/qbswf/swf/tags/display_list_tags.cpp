/*
 * Turns the tags that place, move, replace and remove objects into execute tags that can run
 * forwards and be undone. While loading, the movie keeps one last placement for each depth: every
 * placing tag saves it and then adds its own changes, and a removing tag takes it and leaves it
 * empty. Undoing a tag uses that saved placement, so no earlier moves need to be replayed. The
 * loaders must therefore see the tags in file order, and a tag must outlive the later ones that
 * point into it.
 */
#include "qbswf/swf/tags/display_list_tags.h"

#include "qbswf/base/log.h"
#include "qbswf/script/as_s_function.h"
#include "qbswf/swf/movie_definition.h"
#include "qbswf/swf/stream.h"
#include "qbswf/swf/swf_event.h"
#include "qbswf/swf/tag_type.h"
#include "qbswf/timeline/character.h"
#include "qbswf/timeline/player.h"

#include <iterator>
#include <optional>

namespace qbswf {
namespace {

// Stands for the id where the depth alone identifies the object.
constexpr int ANY_ID = -1;

// IS_MOVE and HAS_CHARACTER together choose the action: 0x02 places, 0x01 moves and 0x03 replaces.
// The other bits tell which optional fields follow.
enum place_flag : std::uint8_t {
    IS_MOVE = 0x01,
    HAS_CHARACTER = 0x02,
    HAS_MATRIX = 0x04,
    HAS_CXFORM = 0x08,
    HAS_RATIO = 0x10,
    HAS_NAME = 0x20,
    HAS_CLIP_DEPTH = 0x40,
    HAS_CLIP_ACTIONS = 0x80,
};

enum place3_flag : std::uint8_t { HAS_FILTER_LIST = 0x01, HAS_BLEND_MODE = 0x02 };

/// The event of each bit of a clip action's flags.
constexpr event_id::id_code CLIP_EVENTS[] = {
    event_id::LOAD,      event_id::ENTER_FRAME, event_id::UNLOAD,          event_id::MOUSE_MOVE, event_id::MOUSE_DOWN,
    event_id::MOUSE_UP,  event_id::KEY_DOWN,    event_id::KEY_UP,          event_id::DATA,       event_id::INITIALIZE,
    event_id::PRESS,     event_id::RELEASE,     event_id::RELEASE_OUTSIDE, event_id::ROLL_OVER,  event_id::ROLL_OUT,
    event_id::DRAG_OVER, event_id::DRAG_OUT,    event_id::KEY_PRESS,       event_id::CONSTRUCT};
// This is bit 17, so KEY_PRESS must stay at index 17 of CLIP_EVENTS.
constexpr std::uint32_t KEY_PRESS_FLAG = 0x20000;
constexpr std::uint32_t LAST_ACCEPTED_FLAGS = 0x80000;
// Older movies have 16-bit flags, which can't reach the events from index 16 on: DRAG_OUT,
// KEY_PRESS and CONSTRUCT.
constexpr int FIRST_VERSION_WITH_LONG_FLAGS = 6;

// Appends one handler for each event bit of each record, until a record with zero flags ends the
// list. Handlers read before an error are kept.
void read_clip_actions(stream* in, int version, player* owner, array<swf_event>* handlers) {
    const auto read_flags = [&] { return version >= FIRST_VERSION_WITH_LONG_FLAGS ? in->read_u32() : in->read_u16(); };
    in->read_u16();  // Reserved.
    read_flags();    // All records' flags together.

    for (;;) {
        // Taken before the flags are read, so the file offset given to the actions is that of the
        // whole record.
        const int record_position = in->get_position();
        const std::uint32_t flags = read_flags();
        if (flags == 0) return;
        std::uint32_t length = in->read_u32();
        key::code key_code = key::INVALID;
        if (flags & KEY_PRESS_FLAG) {
            key_code = static_cast<key::code>(in->read_u8());
            // The record's length counts the key code, but the comparison below is with the
            // actions alone.
            --length;
        }

        action_buffer actions;
        actions.read(in);
        actions.set_file_offset(record_position);
        // After a mismatch the start of the next record is unknown, so reading stops here.
        if (actions.get_length() != static_cast<int>(length)) {
            log_error("swf_event::read(), event_length = %d, but read %d\n", static_cast<int>(length),
                      actions.get_length());
            return;
        }
        if (flags > LAST_ACCEPTED_FLAGS) {
            log_error("swf_event::read() -- unknown event type received, flags = 0x%x\n", flags);
        }

        // One record can serve several events: flags of 0x3 make two functions from the same
        // actions, one for LOAD and one for ENTER_FRAME.
        for (std::size_t bit = 0; bit < std::size(CLIP_EVENTS); ++bit) {
            if (!(flags >> bit & 1)) continue;
            auto* method = new as_s_function(owner, &actions, 0);
            method->set_length(actions.get_length());
            const event_id::id_code event = CLIP_EVENTS[bit];
            handlers->push_back(swf_event{{event, event == event_id::KEY_PRESS ? key_code : key::INVALID}, method});
        }
    }
}

/// As a move, this sets every transform instead of keeping those that it lacks.
placement with_identities(placement where) {
    if (!where.color_transform) where.color_transform = &cxform::identity;
    if (!where.transform) where.transform = &matrix::identity;
    if (!where.effects) where.effects = &effect::identity;
    return where;
}

enum class undone_tag { remove, replace };

/// Brings back what stood at a depth before `frame`, where its last move had left it.
void restore(character* clip, int frame, int depth, int id, const placement& last, undone_tag undone) {
    // The tag found brings the object back with its own transforms only; the move below then adds
    // what later moves had changed.
    execute_tag* placing_tag = clip->find_previous_replace_or_add_tag(frame, depth, id);
    if (!placing_tag) {
        if (undone == undone_tag::remove) {
            log_error("reverse REMOVE can't find previous replace or add tag(%d, %d)\n", frame, depth);
        } else {
            log_error("reverse REPLACE can't find previous replace or add tag(%d, %d)\n", frame, depth);
        }
        return;
    }
    placing_tag->execute_state(clip);
    // Objects that are addressed by id share their depth and are never moved.
    if (id == ANY_ID) clip->move_display_object(depth, with_identities(last));
}

// One placing tag, in any of its three formats. It must be read first, then follow the last
// placement of its depth, and only then run. Its placements hold pointers into its own members, so
// the object must stay at one address; the loader hands over the owning pointer and never moves
// the object itself.
class place_object_2 : public execute_tag {
public:
    explicit place_object_2(int tag_type) : m_by_id(tag_type == tag::PLACE_OBJECT) {}

    void read(stream* in, int tag_type, movie_definition_sub* movie) {
        if (m_by_id) {
            read_first_form(in);
        } else {
            read_flagged_form(in, tag_type, movie);
        }
    }

    /// Remembers what the tags before this one left at its depth, and adds its own changes to that.
    void follow(placement& last) {
        // Must be saved before the lines below change `last`, or undoing would bring back this
        // tag's own values.
        m_previous = last;
        const placement own = get_placement();
        if (own.color_transform) last.color_transform = own.color_transform;
        if (own.transform) last.transform = own.transform;
        if (own.effects) last.effects = own.effects;
        // The ratio can't be marked as absent, so a tag without one sets it to 0.
        last.ratio = own.ratio;
    }

    void execute(character* clip) override {
        switch (m_place_type) {
        case PLACE:
            clip->add_display_object(m_character_id, *m_name, get_handlers(), m_depth, !m_by_id, get_placement());
            break;
        case MOVE: clip->move_display_object(m_depth, get_placement()); break;
        case REPLACE: clip->replace_display_object(m_character_id, *m_name, m_depth, get_placement()); break;
        }
    }

    void execute_state(character* clip) override { execute(clip); }

    void execute_state_reverse(character* clip, int frame) override {
        switch (m_place_type) {
        case PLACE: clip->remove_display_object(m_depth, get_addressed_id()); break;
        case MOVE: undo_move(clip); break;
        // Only the flagged form can replace, so the depth is enough to find the earlier tag.
        case REPLACE: restore(clip, frame, m_depth, ANY_ID, m_previous, undone_tag::replace); break;
        }
    }

    bool is_place_tag() const override { return true; }
    int get_depth() const override { return m_depth; }
    // A move puts no character at its depth, so it gives -1 instead of a depth id.
    int get_depth_id_of_replace_or_add_tag() const override {
        return m_place_type == MOVE ? -1 : make_depth_id(m_depth, get_addressed_id());
    }

private:
    enum place_type : std::uint8_t { PLACE, MOVE, REPLACE };

    /// Most tags carry only a matrix; the rest is kept apart.
    struct rare_parts : swf_allocated {
        std::optional<cxform> color_transform;
        std::optional<effect> effects;
        array<swf_event> handlers;
    };

    // Allocates on first use. Tags without these parts keep a null m_rare, which the getters check
    // for.
    rare_parts& rare() {
        if (!m_rare) m_rare = std::make_unique<rare_parts>();
        return *m_rare;
    }

    void read_first_form(stream* in) {
        m_character_id = in->read_u16();
        m_depth = in->read_u16();
        m_matrix.emplace().read(in);
        cxform& color_transform = rare().color_transform.emplace();
        // The color transform is optional in this form, and only the bytes left tell whether it is
        // there.
        if (in->get_bytes_left_in_tag() > 0) color_transform.read_rgb(in);
    }

    void read_flagged_form(stream* in, int tag_type, movie_definition_sub* movie) {
        const int flags = in->read_u8();
        const int more_flags = tag_type == tag::PLACE_OBJECT3 ? in->read_u8() : 0;
        // Without IS_MOVE the type keeps its default, PLACE.
        if (flags & IS_MOVE) m_place_type = flags & HAS_CHARACTER ? REPLACE : MOVE;

        // The fields follow in a fixed order, each present only if its flag is set, so these reads
        // can't be reordered.
        m_depth = in->read_u16();
        if (flags & HAS_CHARACTER) m_character_id = in->read_u16();
        if (flags & HAS_MATRIX) m_matrix.emplace().read(in);
        if (flags & HAS_CXFORM) rare().color_transform.emplace().read_rgba(in);
        if (flags & HAS_RATIO) m_ratio = in->read_u16();
        if (flags & HAS_NAME) {
            qb_string name;
            in->read_string(&name);
            // The local string ends with this block, so the member points to the player's interned
            // copy.
            m_name = &movie->get_player()->intern(name);
        }
        if (flags & HAS_CLIP_DEPTH) m_clip_depth = in->read_u16();
        if (more_flags & (HAS_FILTER_LIST | HAS_BLEND_MODE)) {
            effect& effects = rare().effects.emplace();
            if (more_flags & HAS_FILTER_LIST) read_filter_list(in, &effects);
            if (more_flags & HAS_BLEND_MODE) effects.blend = static_cast<blend_mode::id>(in->read_u8());
        }
        if (flags & HAS_CLIP_ACTIONS)
            read_clip_actions(in, movie->get_version(), movie->get_player(), &rare().handlers);
    }

    // A null pointer means that the tag lacks that part, and a move then leaves it unchanged. The
    // ratio is scaled to 0..1: 65535 gives 1, and 13107 gives 0.2.
    placement get_placement() const {
        constexpr float FULL_RATIO = 65535.0f;
        return {.color_transform = m_rare && m_rare->color_transform ? &*m_rare->color_transform : nullptr,
                .transform = m_matrix ? &*m_matrix : nullptr,
                .effects = m_rare && m_rare->effects ? &*m_rare->effects : nullptr,
                .ratio = m_ratio / FULL_RATIO,
                .clip_depth = m_clip_depth};
    }

    std::span<const swf_event> get_handlers() const {
        if (!m_rare) return {};
        return {m_rare->handlers.begin(), m_rare->handlers.end()};
    }

    // Only the first form needs the id, because several of its objects may share a depth.
    int get_addressed_id() const { return m_by_id ? m_character_id : ANY_ID; }

    // Moves the object back to the placement that follow() saved. Parts that no earlier tag had
    // set become identities, since null would keep this move's values.
    void undo_move(character* clip) const {
        placement before = with_identities(m_previous);
        // An effect that the host has set outlasts the moves that carry none.
        if (!get_placement().effects) before.effects = nullptr;
        clip->move_display_object(m_depth, before);
    }

    /// The first form of the tag stacks objects at one depth, and tells them apart by id.
    bool m_by_id;
    place_type m_place_type = PLACE;
    std::uint16_t m_depth = 0;
    std::uint16_t m_character_id = 0;
    std::uint16_t m_ratio = 0;
    std::uint16_t m_clip_depth = 0;
    std::optional<matrix> m_matrix;
    // Never null, so execute() can dereference it for unnamed objects too.
    const qb_string* m_name = &get_empty_name();
    std::unique_ptr<rare_parts> m_rare;
    /// Points into earlier tags of the same definition.
    placement m_previous;
};

// Keeps the placement that its depth had when the tag was loaded, so that undoing the removal can
// restore the object with its last transforms.
class remove_object_2 : public execute_tag {
public:
    remove_object_2(int depth, int id, const placement& last) : m_depth(depth), m_id(id), m_last(last) {}

    void execute(character* clip) override { clip->remove_display_object(m_depth, m_id); }
    void execute_state(character* clip) override { execute(clip); }
    void execute_state_reverse(character* clip, int frame) override {
        restore(clip, frame, m_depth, m_id, m_last, undone_tag::remove);
    }
    bool is_remove_tag() const override { return true; }

private:
    int m_depth;
    int m_id;
    placement m_last;
};

}  // namespace

void place_object_2_loader(stream* in, int tag_type, movie_definition_sub* movie) {
    auto placing = std::make_unique<place_object_2>(tag_type);
    placing->read(in, tag_type, movie);
    // A tag cut short is dropped here, before follow() can change the last placement of its depth.
    if (in->input_ended()) return;
    placing->follow(movie->get_last_placement(placing->get_depth()));
    movie->add_execute_tag(std::move(placing));
}

void remove_object_2_loader(stream* in, int tag_type, movie_definition_sub* movie) {
    const int id = tag_type == tag::REMOVE_OBJECT ? in->read_u16() : ANY_ID;
    const int depth = in->read_u16();
    if (in->input_ended()) return;
    // Emptying the entry keeps the next object at this depth from inheriting the removed one's
    // transforms.
    const placement last = std::exchange(movie->get_last_placement(depth), {});
    movie->add_execute_tag(std::make_unique<remove_object_2>(depth, id, last));
}

}  // namespace qbswf
