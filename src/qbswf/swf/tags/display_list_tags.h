#pragma once

namespace qbswf {

class movie_definition_sub;
class stream;

/// PlaceObject, PlaceObject2 and PlaceObject3.
void place_object_2_loader(stream* in, int tag_type, movie_definition_sub* movie);
/// RemoveObject and RemoveObject2.
void remove_object_2_loader(stream* in, int tag_type, movie_definition_sub* movie);

}  // namespace qbswf
