#pragma once

#include "qbswf/base/ref_counted.h"

namespace qbswf {

/// What `is` is asked. A class answers its own id and those of its bases.
enum as_class_id {
    AS_OBJECT = 0,
    AS_CHARACTER = 1,
    AS_SPRITE = 2,
    AS_GENERIC_CHARACTER = 3,
    AS_FUNCTION = 4,
    AS_C_FUNCTION = 5,
    AS_S_FUNCTION = 6,
    AS_3_FUNCTION = 7,
    AS_MOVIE_DEF_IMPL = 8,
    AS_MOVIE_DEFINITION_SUB = 9,
    AS_CHARACTER_DEF = 10,
    AS_SPRITE_DEFINITION = 11,
    AS_SOUND_SAMPLE = 13,
    AS_KEY = 15,
    AS_ARRAY = 16,
    AS_COLOR = 17,
    AS_SOUND = 18,
    AS_FONT = 19,
    AS_CANVAS = 20,
    AS_STAGE = 21,
    AS_SELECTION = 24,
    AS_POINT = 25,
    AS_MATRIX = 26,
    AS_TRANSFORM = 27,
    AS_COLOR_TRANSFORM = 28,
    AS_NETCONNECTION = 29,
    AS_LISTENER = 30,
    AS_DATE = 31,
    AS_EDIT_TEXT = 32,
    AS_BITMAP_CHARACTER = 33,
    AS_TEXTFORMAT = 35,
    AS_MCLOADER = 36,
    AS_TIMER = 37,
    AS_EVENT = 39,
    AS_MOUSE_EVENT = 40,
};

/// The base that script objects share with a movie's definitions: a reference count and a class test.
class as_object_interface : public ref_counted {
public:
    virtual bool is(int class_id) const = 0;
};

/// The player's down-cast: null for null and for an object of another class. T must declare its own `CLASS_ID`.
template <class T>
T* cast_to(as_object_interface* object) {
    return object && object->is(T::CLASS_ID) ? static_cast<T*>(object) : nullptr;
}

template <class T>
const T* cast_to(const as_object_interface* object) {
    return object && object->is(T::CLASS_ID) ? static_cast<const T*>(object) : nullptr;
}

}  // namespace qbswf
