#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Makes the sample's music and sound effects from a text notation:
///
///     sound bell.wav tempo 120        starts a file; add "loop" to let its last notes ring on into its start
///     voice sine gain 0.5 decay 0.3   starts a voice; it may also set attack (seconds) and pan (-1 to 1)
///     C5 E5:2 - G4>G5:0.5 | ...       its notes: a pitch, a rest or a glide, one beat long unless ":beats" follows
///
/// A "#" at the start of a word begins a comment, and "|" only helps the eye.
namespace synth {

enum class Wave { Sine, Triangle, Square, Saw, Noise };

struct Note {
    double beats = 1;
    double startHertz = 0;  ///< 0 for a rest.
    double endHertz = 0;
};

/// A voice that is shorter than its sound's longest is repeated when the sound loops.
struct Voice {
    Wave wave = Wave::Sine;
    double gain = 0.3;
    double attack = 0.005;
    double decay = 1;  ///< The seconds in which a held note falls to about a third.
    double pan = 0;
    std::vector<Note> notes;
};

struct Sound {
    std::string fileName;
    double tempo = 60;
    bool loops = false;
    std::vector<Voice> voices;
};

/// Nothing when the text has a mistake; `error` then says on which line.
std::optional<std::vector<Sound>> parseScore(std::string_view text, std::string& error);

}  // namespace synth
