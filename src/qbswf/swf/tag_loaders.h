#pragma once

namespace qbswf {

class movie_definition_sub;
class stream;

/// Reads the body of the open tag into the movie or sprite that is being loaded. It need not read all of it.
using loader_function = void (*)(stream* in, int tag_type, movie_definition_sub* movie);

/// Replaces any loader that the code had.
void register_tag_loader(int tag_type, loader_function loader);
bool get_tag_loader(int tag_type, loader_function* out);
bool is_tag_loaders_initialized();
/// Registers the player's own loaders when there are none.
void ensure_loaders_registered();
void clears_tag_loaders();

}  // namespace qbswf
