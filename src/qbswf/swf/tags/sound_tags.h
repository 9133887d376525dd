#pragma once

#include "qbswf/base/array.h"
#include "qbswf/swf/execute_tag.h"
#include "qbswf/swf/sound_info.h"

#include <cstdint>

namespace qbswf {

class movie_definition_sub;
class stream;

/// Decodes SWF ADPCM into 16-bit samples, left and right interleaved when `stereo`. `out` holds sample_count
/// samples per channel; what the stream cannot supply is left as it was.
void adpcm_decode(stream* in, std::int16_t* out, int sample_count, bool stereo);

/// Plays or stops a sound whenever its frame runs.
class start_sound_tag : public execute_tag {
public:
    void execute(character* clip) override;

    int sound_id = -1;
    int loop_count = 0;
    bool stop = false;
    array<sound_envelope> envelopes;
};

void define_sound_loader(stream* in, int tag_type, movie_definition_sub* movie);
void start_sound_loader(stream* in, int tag_type, movie_definition_sub* movie);

}  // namespace qbswf
