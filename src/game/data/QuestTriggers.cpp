/*
 * Builds quest events by name or number and reads a name back from its fixed field.
 */
#include "game/data/QuestTriggers.h"

#include <algorithm>
#include <cstring>

RaiseTrigger RaiseTrigger::Named(std::uint8_t kind, std::string_view name) {
    RaiseTrigger trigger;
    trigger.kind = kind;
    // An empty view may hold a null pointer, which memcpy must not be given.
    if (!name.empty()) std::memcpy(trigger.name.data(), name.data(), std::min(name.size(), kTriggerNameLength));
    return trigger;
}

RaiseTrigger RaiseTrigger::Numbered(std::uint8_t kind, std::uint32_t number) {
    RaiseTrigger trigger;
    trigger.kind = kind;
    trigger.number = number;
    return trigger;
}

std::string_view RaiseTrigger::nameText() const {
    return {name.data(), strnlen(name.data(), name.size())};
}
