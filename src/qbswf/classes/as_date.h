#pragma once

#include "qbswf/script/as_object.h"

#include <cstdint>

/// Date, the moment it was made.
namespace qbswf {

struct fn_call;

/// Seconds since the epoch, read once.
class as_date : public as_object {
public:
    static constexpr as_class_id CLASS_ID = AS_DATE;
    explicit as_date(player* owner);
    bool is(int class_id) const override { return class_id == CLASS_ID || as_object::is(class_id); }

    std::uint64_t m_time;
};

void as_global_date_ctor(const fn_call& call);

}  // namespace qbswf
