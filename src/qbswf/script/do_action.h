#pragma once

namespace qbswf {

class movie_definition_sub;
class stream;

/// The loaders of the DoAction and DoInitAction tags.
void do_action_loader(stream* in, int tag_type, movie_definition_sub* movie);
/// DoABC: flags, a name, then an ActionScript 3 block, given to the movie under that name.
void define_abc_loader(stream* in, int tag_type, movie_definition_sub* movie);
void do_init_action_loader(stream* in, int tag_type, movie_definition_sub* movie);

}  // namespace qbswf
