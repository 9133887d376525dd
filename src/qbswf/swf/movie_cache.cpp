// Cache files of movie definitions: what their characters computed, so that it need not be computed again.

#include "qbswf/base/log.h"
#include "qbswf/base/qb_file.h"
#include "qbswf/swf/movie_def_impl.h"

#include <cstdint>
#include <cstring>

namespace qbswf {
namespace {

constexpr std::uint8_t CACHE_VERSION = 6;
constexpr std::uint16_t END_OF_CHARACTERS = 0xFFFF;

}  // namespace

void movie_def_impl::output_cached_data(qb_file* out, const cache_options& options) {
    out->write_bytes("gsc", 3);
    out->write<std::uint8_t>(CACHE_VERSION);
    for (const auto& [id, definition] : m_characters) {
        // Ids must stay below 0xFFFF: they are written in 16 bits, and that value ends the list.
        out->write<std::uint16_t>(static_cast<std::uint16_t>(id));
        definition->output_cached_data(out, options);
    }
    out->write<std::uint16_t>(END_OF_CHARACTERS);
}

void movie_def_impl::input_cached_data(qb_file* in) {
    // Starts zeroed, so bytes that a short read leaves unfilled cannot match the signature. The
    // fourth byte is the version.
    char header[4] = {};
    in->read_bytes(header, 4);
    if (std::memcmp(header, "gsc", 3) != 0) return log_error("cache file does not have the correct format; skipping\n");
    if (header[3] != CACHE_VERSION) {
        return log_error("cached data is version %d, but we require version %d; skipping\n", header[3], CACHE_VERSION);
    }
    for (;;) {
        // Tested before each id, so a failure inside the previous character's data is reported
        // before more is read.
        if (in->get_error()) return log_error("error reading cache file (characters); skipping\n");
        if (in->get_eof()) return log_error("unexpected eof reading cache file (characters); skipping\n");
        const auto id = in->read<std::uint16_t>();
        if (id == END_OF_CHARACTERS) return;
        // A record carries no length, so the data of an id that this movie lacks cannot be
        // skipped, and reading has to stop.
        const smart_ptr<character_def>* definition = m_characters.lookup(id);
        if (!definition)
            return log_error("sync error in cache file (reading characters)!  Skipping rest of cache data.\n");
        (*definition)->input_cached_data(in);
    }
}

}  // namespace qbswf
