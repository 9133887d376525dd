#pragma once

#include "qbswf/base/array.h"

#include <memory>

namespace qbswf {

class character;

/// A control tag: read once with the movie, and run on a clip whenever that clip enters the tag's frame.
class execute_tag : public swf_allocated {
public:
    virtual ~execute_tag() = default;

    virtual void execute(character* /*clip*/) {}
    /// For a frame that a jump passes over: only what lasts beyond the frame.
    virtual void execute_state(character* /*clip*/) {}
    /// Undoes the tag, for a jump backwards out of `frame`.
    virtual void execute_state_reverse(character* clip, int /*frame*/) { execute_state(clip); }

    virtual bool is_remove_tag() const { return false; }
    virtual bool is_action_tag() const { return false; }
    virtual bool is_place_tag() const { return false; }

    /// make_depth_id() of what the tag brings onto the display list, or -1.
    virtual int get_depth_id_of_replace_or_add_tag() const { return -1; }
    virtual int get_depth() const { return -1; }
    /// Where the tag's byte code lies in the uncompressed file, or -1.
    virtual int get_action_offset() const { return -1; }

    /// An id of -1 stands for the tags that address by depth alone.
    static int make_depth_id(int depth, int id) { return depth << 16 | (id & 0xFFFF); }
    static int depth_of(int depth_id) { return depth_id >> 16; }
};

/// The control tags of one frame, in file order.
using tag_list = array<std::unique_ptr<execute_tag>>;

}  // namespace qbswf
