#pragma once

#include "qbswf/base/array.h"
#include "qbswf/base/smart_ptr.h"
#include "qbswf/script/as_object.h"
#include "qbswf/timeline/listener.h"

namespace qbswf {

class character;
class movie_def_impl;
struct fn_call;

/// MovieClipLoader: loads movies into clips and tells its listeners how each load goes, from the next frame on.
class as_mcloader : public as_object {
public:
    static constexpr as_class_id CLASS_ID = AS_MCLOADER;

    struct loadable_movie {
        smart_ptr<movie_def_impl> definition;
        weak_ptr<character> target;
        /// Weak, so that a clip removed before its load completes is not reached again.
        weak_ptr<character> clip;
        bool created = false;
    };

    explicit as_mcloader(player* owner);
    ~as_mcloader() override;
    bool is(int class_id) const override { return class_id == CLASS_ID || class_id == AS_OBJECT; }

    void advance(float seconds) override;

    listener m_listeners;
    array<loadable_movie> m_loads;
};

void as_global_mcloader_ctor(const fn_call& call);

}  // namespace qbswf
