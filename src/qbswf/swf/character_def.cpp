/*
 * Gives definitions their default way to create an instance and to tie it to a script class. The
 * player and the constructor are held weakly, so each use has to allow for their being gone.
 */
#include "qbswf/swf/character_def.h"

#include "qbswf/script/as_function.h"
#include "qbswf/script/call_method.h"
#include "qbswf/timeline/generic_character.h"
#include "qbswf/timeline/player.h"

namespace qbswf {

character_def::character_def(player* owner) : m_player(owner) {}

character_def::~character_def() = default;

character* character_def::create_character_instance(character* parent, int id) {
    player* owner = get_player();
    return owner ? owner->create_generic_character(this, parent, id) : nullptr;
}

void character_def::set_registered_class_constructor(const as_value& constructor) {
    m_registered_class_constructor = constructor.to_function();
}

void character_def::instanciate_registered_class(character* instance) {
    // With no live constructor held, the definition is asked for one and the answer is kept for
    // later instances.
    if (!m_registered_class_constructor) m_registered_class_constructor = instanciate_class(instance);
    if (!m_registered_class_constructor) return;

    const as_value constructor(m_registered_class_constructor.get_ptr());
    instance->set_bound_this(instance);
    // The prototype is set up before the constructor runs, so that the constructor can already use
    // what the class provides.
    instance->create_proto(constructor);
    as_environment env(get_player());
    call_with_arguments(constructor, &env, instance, {});
}

}  // namespace qbswf
