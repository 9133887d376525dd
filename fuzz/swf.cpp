// SWF movies with their byte code: loaded, played for a few frames, displayed and sent back to the start.
#include "qbswf/base/host_hooks.h"
#include "qbswf/base/log.h"
#include "qbswf/script/builtin_methods.h"
#include "qbswf/swf/tag_loaders.h"
#include "qbswf/timeline/player.h"
#include "qbswf/timeline/root.h"
#include "qbswf/timeline/sprite_instance.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

const uint8_t* s_data = nullptr;
size_t s_size = 0;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qbswf::register_log_callback([](bool, const char*) {});
    qbswf::register_file_opener_callback([](const char*) -> std::unique_ptr<qbswf::qb_file> {
        return std::make_unique<qbswf::qb_file>(qbswf::qb_file::memory_buffer, static_cast<int>(s_size), s_data);
    });
    qbswf::register_fscommand_callback([](qbswf::character*, const char*, const char*) {});
    qbswf::ensure_loaders_registered();
    qbswf::standard_method_map_init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    s_data = data;
    s_size = size;
    qbswf::player_context context;
    const qbswf::smart_ptr<qbswf::player> player = new qbswf::player(&context);
    if (const qbswf::smart_ptr<qbswf::root> root = player->load_file("fuzz.swf")) {
        for (int frame = 0; frame < 4; ++frame) root->advance(1.0f / 30);
        root->goto_frame(0);
    }
    return 0;
}
