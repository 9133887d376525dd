/*
 * Reads the score line by line into sounds, each with its voices and their notes. The first word
 * of a line decides what it is; a voice belongs to the last sound, and notes to the last voice, so
 * the order of the lines matters. Entries are added before they are parsed, which is harmless
 * because the first bad line discards the whole result.
 */
#include "tools/synth/Score.h"

#include <cmath>
#include <map>
#include <sstream>

#include "platform/Numbers.h"

namespace synth {
namespace {

using Words = std::vector<std::string>;

// A "#" within a word is kept, so "C#4" stays a sharp while "# bass" ends the line.
Words splitWords(const std::string& line) {
    std::istringstream stream(line);
    Words words;
    for (std::string word; stream >> word && word[0] != '#';) {
        if (word != "|") words.push_back(word);
    }
    return words;
}

bool parseNumber(const std::string& text, double& number) {
    const char* end = nullptr;
    number = platform::parseDouble(text.c_str(), &end);
    return !text.empty() && *end == '\0';
}

/// A letter, perhaps "#" or "b", and an octave; A4 is 440 Hz.
bool parsePitch(std::string_view text, double& hertz) {
    // The position of a letter is its semitone in the octave: C is 0, F is 5, A is 9. The dots
    // stand for the black keys, so a dot is refused as a letter.
    constexpr std::string_view kScale = "C.D.EF.G.A.B";
    if (text.size() < 2 || text.size() > 3 || text[0] == '.' || text.back() < '0' || text.back() > '9') return false;
    const size_t step = kScale.find(text[0]);
    const size_t accidental = text.size() == 3 ? std::string_view("b.#").find(text[1]) : 1;
    if (step == kScale.npos || accidental == kScale.npos) return false;

    // The accidental is 0 for a flat, 1 for none and 2 for a sharp, hence the - 1. A4 gives 48 + 9
    // + 1 - 1 = 57, which is concert A; C5 gives 60, three semitones higher, or about 523 Hz.
    const int semitones = 12 * (text.back() - '0') + static_cast<int>(step + accidental) - 1;
    constexpr int kConcertA = 12 * 4 + 9;
    hertz = 440 * std::exp2((semitones - kConcertA) / 12.0);
    return true;
}

bool parseNote(const std::string& word, Note& note) {
    const size_t colon = word.find(':');
    if (colon != word.npos && !(parseNumber(word.substr(colon + 1), note.beats) && note.beats > 0)) return false;

    const std::string pitches = word.substr(0, colon);
    const size_t arrow = pitches.find('>');
    // Without an arrow, `arrow + 1` wraps around to 0, so both calls read the whole word and the
    // note starts and ends on the same pitch. A rest leaves both at 0.
    return pitches == "-" || (parsePitch(pitches.substr(0, arrow), note.startHertz) &&
                              parsePitch(pitches.substr(arrow + 1), note.endHertz));
}

/// Reads "name value" pairs from the third word on.
bool parseSettings(const Words& words, const std::map<std::string, double*>& settings) {
    for (size_t i = 2; i < words.size(); i += 2) {
        const auto setting = settings.find(words[i]);
        if (setting == settings.end() || i + 1 == words.size() || !parseNumber(words[i + 1], *setting->second))
            return false;
    }
    return true;
}

bool parseSound(Words words, Sound& sound) {
    // "loop" may stand anywhere, so it is taken out before the remaining words are read as pairs.
    sound.loops = std::erase(words, "loop") > 0;
    if (words.size() < 2) return false;
    sound.fileName = words[1];
    return parseSettings(words, {{"tempo", &sound.tempo}}) && sound.tempo > 0;
}

bool parseVoice(const Words& words, Voice& voice) {
    static const std::map<std::string, Wave> kWaves = {{"sine", Wave::Sine},
                                                       {"triangle", Wave::Triangle},
                                                       {"square", Wave::Square},
                                                       {"saw", Wave::Saw},
                                                       {"noise", Wave::Noise}};
    // Attack and decay must be above 0 because the synthesizer divides by them.
    if (words.size() < 2 || !kWaves.contains(words[1])) return false;
    voice.wave = kWaves.at(words[1]);
    return parseSettings(
               words,
               {{"gain", &voice.gain}, {"attack", &voice.attack}, {"decay", &voice.decay}, {"pan", &voice.pan}}) &&
           voice.attack > 0 && voice.decay > 0;
}

bool parseLine(const Words& words, std::vector<Sound>& sounds) {
    if (words.empty()) return true;
    if (words[0] == "sound") return parseSound(words, sounds.emplace_back());
    if (sounds.empty()) return false;

    std::vector<Voice>& voices = sounds.back().voices;
    if (words[0] == "voice") return parseVoice(words, voices.emplace_back());
    // Any other line is notes, and several such lines in a row continue the same voice.
    for (const std::string& word : words) {
        if (voices.empty() || !parseNote(word, voices.back().notes.emplace_back())) return false;
    }
    return true;
}

}  // namespace

std::optional<std::vector<Sound>> parseScore(std::string_view text, std::string& error) {
    std::istringstream lines{std::string(text)};
    std::vector<Sound> sounds;
    int number = 1;
    for (std::string line; std::getline(lines, line); ++number) {
        if (parseLine(splitWords(line), sounds)) continue;
        error = platform::format("line %d: cannot read \"%s\"", number, line.c_str());
        return std::nullopt;
    }
    return sounds;
}

}  // namespace synth
