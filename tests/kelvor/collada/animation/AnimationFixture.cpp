/*
 * Turns test specs into an animation record and its key data, laid out as the track code reads
 * them. Each spec yields one sampler and one channel at the same index, and their times and
 * outputs become numbered sources in one shared DataBuilder. The default value and the
 * quantisation belong to the whole animation and are taken from the first spec alone.
 */
#include "AnimationFixture.h"

#include "kelvor/collada/CColladaDatabase.h"

BuiltAnimation build(RecordArena& arena, const AnimationSpec& spec) {
    return build(arena, std::vector{spec});
}

BuiltAnimation build(RecordArena& arena, const std::vector<AnimationSpec>& channels) {
    auto* animation = arena.make<SAnimation>();
    // The list must not be empty, as front() on an empty vector is undefined.
    const AnimationSpec& first = channels.front();
    DataBuilder data{arena, {}};
    const auto samplers = std::span(arena.make<SAnimationSampler>(channels.size()), channels.size());
    arena.point(animation->samplers, samplers.data());
    const auto records = arena.makeArray(animation->channels, channels.size());
    for (std::size_t i = 0; i < channels.size(); ++i) {
        const AnimationSpec& spec = channels[i];
        SAnimationSampler& sampler = samplers[i];
        sampler.interpolation = spec.interpolation;
        sampler.keyTimeType = static_cast<std::uint32_t>(spec.timeType);
        sampler.outputType = spec.outputType;
        sampler.componentCount = spec.components;
        addTimes(data, spec, sampler);
        // The first list that is not empty wins, and floats are the fallback even when empty.
        // outputType is stored as given, so the spec has to name the type that matches its list.
        if (!spec.shorts.empty()) {
            sampler.outputSource = data.add(spec.shorts);
        } else if (!spec.chars.empty()) {
            sampler.outputSource = data.add(spec.chars);
        } else if (!spec.bytes.empty()) {
            sampler.outputSource = data.add(spec.bytes);
        } else {
            sampler.outputSource = data.add(spec.floats);
        }
        records[i].type = spec.type;
        arena.setString(records[i].target, spec.target);
        records[i].subTarget = spec.subTarget;
    }
    if (!first.defaultValue.empty()) {
        auto* defaults = arena.make<SAnimationDefaultValue>();
        defaults->componentMask = first.defaultMask;
        defaults->componentCount = first.defaultCount;
        arena.point(defaults->value, arena.copy(first.defaultValue));
        arena.point(animation->defaultValue, defaults);
    }
    if (first.quantisation >= 0) {
        auto* quantisation = arena.make<SAnimationOffsetScale>();
        quantisation->kind = static_cast<E_OFFSET_SCALE_TYPE>(first.quantisation);
        arena.point(quantisation->scales, arena.copy(first.scales));
        arena.point(quantisation->offsets, arena.copy(first.offsets));
        arena.point(animation->offsetScale, quantisation);
    }
    // Comes last because the track is selected from the record, which must be filled by then.
    animation->track.handle = arena.handleOf(CColladaDatabase::getAnimationTrackEx(animation));
    return {animation, data.build()};
}
