#pragma once

#include "qbswf/swf/character_def.h"
#include "qbswf/timeline/player_context.h"

namespace qbswf {

/// Where the player sends its sounds; it mixes nothing itself. Without a handler, sound tags are read and dropped.
class sound_handler {
public:
    /// The compression codes of the file format, and one of the player's own.
    enum format_type : int {
        FORMAT_RAW = 0,
        FORMAT_ADPCM = 1,
        FORMAT_MP3 = 2,
        FORMAT_UNCOMPRESSED = 3,
        FORMAT_NELLYMOSER = 6,
        FORMAT_NATIVE16 = 7,  ///< Signed 16-bit samples, left and right interleaved.
    };

    virtual ~sound_handler() = default;

    /// Returns the id that the other operations take. A stream starts with no data and is fed afterwards.
    virtual int make_sample(const void* data, int size, int sample_count, format_type format, int sample_rate,
                            bool stereo) = 0;
    /// Negative on failure.
    virtual int load_sample_file(const char* url) = 0;
    virtual void feed_sample(int id, const void* data, int size) = 0;
    virtual void start_sample(int id, int loop_count) = 0;
    virtual void set_sample_volume(int id, int volume) = 0;
    virtual void halt_sample(int id) = 0;
    virtual void halt_all() = 0;
    virtual void drop_sample(int id) = 0;
    virtual bool is_ready() = 0;
    virtual void hold_sample(int id, bool paused) = 0;
    virtual int sample_position(int id) = 0;
};

/// The handler of the player's host (its context's), ready or not; null without a player, a context or a handler.
sound_handler* sound_handler_of(const player* owner);
sound_handler* sound_handler_of(const player_context* context);
/// Null unless the player's host has a handler and it is ready.
sound_handler* get_sound_handler(const player* owner);

/// In hertz, for the 2-bit code of the sound tags.
int get_sample_rate(int code);

/// A sound that the handler holds for as long as this definition lives.
class sound_sample : public character_def {
public:
    static constexpr as_class_id CLASS_ID = AS_SOUND_SAMPLE;
    bool is(int class_id) const override { return class_id == CLASS_ID || character_def::is(class_id); }

    /// The sample is the handler's of the owner's host, which drops it when this goes.
    sound_sample(player* owner, int sound_id);
    ~sound_sample() override;

    int get_sound_id() const { return m_sound_id; }

private:
    weak_ptr<player_context> m_host;
    int m_sound_id;
};

}  // namespace qbswf
