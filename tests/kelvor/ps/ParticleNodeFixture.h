#pragma once

#include "kelvor/collada/animation/AnimationFixture.h"
#include "kelvor/collada/records/ParticleRecords.h"

#include <cstring>

namespace particle_fixture {

/// Writes a value at an offset of a record, as the file lays it out.
template <class T>
void put(void* record, std::size_t offset, const T& value) {
    std::memcpy(static_cast<std::byte*>(record) + offset, &value, sizeof value);
}

/// A classic emitter of billboards at the origin: `max` particles of size 1, born at once, living for a minute.
collada::SEmitter* billboardEmitter(RecordArena& arena, std::int32_t max, const char* id = "sparks") {
    auto* record = arena.make<collada::SEmitter>();
    arena.point(record->id, arena.copy(std::span<const char>(id, std::strlen(id) + 1)));
    put<std::int32_t>(record, 8, 1);  // a sphere of radius 0
    put<std::int32_t>(record, 24, max);
    put<float>(record, 32, 1000);
    put<float>(record, 40, 60);
    put<float>(record, 48, 1);
    auto* shape = arena.make<collada::SBuiltInParticleShape>();
    shape->shape = 3;
    arena.point(record->shape, shape);
    return record;
}

}  // namespace particle_fixture
