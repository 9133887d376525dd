#pragma once

#include "kelvor/ps/PSRandom.h"

#include <string_view>

namespace kelvor::collada {
struct SAnimation;
}

namespace kelvor::ps {

/// The colour and texture tracks of a colour model, and where on them each particle plays: its own offset and
/// length, drawn at birth around the model's.
struct SColorTracks {
    collada::SAnimation* textureTrack = nullptr;
    collada::SAnimation* colorTrack = nullptr;
    int keyMapping;
    float offset = 0;
    float offsetVariation = 0;
    float length = 0;
    float lengthVariation = 0;
    float scaleMultiplier;
    float scaleMultiplierVariation = 0;

    /// Hands `add` each setting's name and field, in the order the models register them.
    template <class Add>
    void registerEach(Add add) {
        add("TextureTransformTrack", &textureTrack);
        add("DiffuseColorTrack", &colorTrack);
        add("AnimKeyMappingType", &keyMapping);
        add("AnimOffset", &offset);
        add("AnimOffsetVariation", &offsetVariation);
        add("AnimLength", &length);
        add("AnimLengthVariation", &lengthVariation);
        add("AnimScaleMultiplier", &scaleMultiplier);
        add("AnimScaleMultiplierVariation", &scaleMultiplierVariation);
    }

    bool any() const { return colorTrack || textureTrack; }

    /// The offset, then the length, each moved by up to half its range; a setting without a range draws nothing.
    template <class P>
    void place(P& particle, PSRandom& random) const {
        particle.animationOffset = offset + offsetIfRange(offset * offsetVariation, random);
        particle.animationLength = length + offsetIfRange(length * lengthVariation, random);
    }
};

}  // namespace kelvor::ps
