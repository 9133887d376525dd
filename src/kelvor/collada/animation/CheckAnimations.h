#pragma once

#include <cstdint>

namespace kelvor::collada {

struct SAnimationData;
struct SCollada;

/// Why the animations and the events track of a scene file cannot be played, or null when they can. The record walk
/// has already proved every pointer sound; this proves what the tracks rely on: known channel types and key
/// encodings, as many components a key as the channel's track reads, default values as long as the value, morph
/// target indices in range, an event list for every event key, and clip times whose differences fit 32 bits. Called
/// by the load, after the walk.
const char* findAnimationFault(const SCollada& root);

/// Turns the self-relative offsets of a segment's data, `size` bytes, into pointers, once each has been proved to lie
/// inside the data with all its elements, and the keys of every animation to lie in sources of the right length.
/// Null when the data is sound; otherwise the reason, with nothing changed.
const char* fixUpSegmentData(const SCollada& root, SAnimationData& data, std::uint32_t size);
/// What makes the keys of fixed-up segment data doubtful, or null: key times that go back, or a float key that is not
/// a number or is infinite. No writer makes them; they still play, and the doubt is only told.
const char* findKeyDoubt(const SCollada& root, const SAnimationData& data);
/// Why the animations of fixed-up segment data cannot share one key search, or null when they can or the file does
/// not ask them to: a file whose flag says that its animations share their key times, and where the key times of
/// one animation are not those of the first.
const char* findUnsharedKeyTimes(const SCollada& root, const SAnimationData& data);
/// Releases what fixUpSegmentData acquired, for data that is about to be freed.
void releaseSegmentData(SAnimationData& data);
/// The same for every segment inside the image of a file that is about to be unloaded. Safe to call twice.
void releaseAnimationData(SCollada& root);

}  // namespace kelvor::collada
