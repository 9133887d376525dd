/*
 * Builds the tags that place, change and remove things, carry scripts, share assets and define
 * buttons. Most are a few fields in one chain on a temporary writer. Placing and modifying share
 * one function and differ in a single flag. Clip actions and button actions hold their own sizes,
 * so each record is built in a separate writer before its size is written.
 */
#include "tools/swf/Tags.h"

#include <cmath>

namespace swf {
namespace {

enum TagCode {
    kSetBackgroundColor = 9,
    kDoAction = 12,
    kPlaceObject2 = 26,
    kRemoveObject2 = 28,
    kDefineButton2 = 34,
    kFrameLabel = 43,
    kExportAssets = 56,
    kImportAssets = 57,
    kDoInitAction = 59,
    kPlaceObject3 = 70,
};

void writeFilter(BitWriter& out, const Filter& filter) {
    constexpr int kPassesBits = 5;
    out.u8(static_cast<int>(filter.kind));
    if (filter.kind == Filter::Kind::Blur) {
        out.fixed(filter.blurX).fixed(filter.blurY).bits(kPassesBits, filter.passes).align();
        return;
    }
    out.rgba(filter.color).fixed(filter.blurX).fixed(filter.blurY);
    if (filter.kind == Filter::Kind::DropShadow) out.fixed(filter.angle).fixed(filter.distance);
    out.u16(std::lround(filter.strength * 256));
    const bool inner = false, knockout = false, compositeSource = true;
    // Three flags and five bits of passes fill one byte, so this needs no padding, unlike the blur
    // above.
    out.flag(inner).flag(knockout).flag(compositeSource).bits(kPassesBits, filter.passes);
}

void writeClipActions(BitWriter& out, const std::vector<ClipAction>& actions) {
    uint32_t allEvents = 0;
    for (const ClipAction& action : actions) allEvents |= action.events;
    out.u16(0).u32(allEvents);
    for (const ClipAction& action : actions) {
        BitWriter record;
        // The key is part of the record, so it counts towards the size written below.
        if (action.events & ClipAction::KeyPress) record.u8(action.key);
        record.append(action.code);
        out.u32(action.events).u32(record.size()).append(record.bytes());
    }
    // A zero in place of the next record's events ends the list.
    out.u32(0);
}

Tag placeObject(const Placement& p, bool modifies) {
    const bool hasEffects = p.blendMode || !p.filters.empty();
    BitWriter out;
    // The flags run from the highest bit down, in another order than the fields below. An id and a
    // matrix alone give 6; a matrix alone, when modifying, gives 5.
    out.flag(!p.clipActions.empty()).flag(p.clipDepth != 0).flag(!p.name.empty()).flag(p.ratio.has_value());
    out.flag(p.color.has_value()).flag(p.matrix.has_value()).flag(p.id.has_value()).flag(modifies);
    // This second byte of flags belongs to kPlaceObject3 only, so the same test picks the tag's
    // code at the end.
    if (hasEffects) out.bits(6, 0).flag(p.blendMode.has_value()).flag(!p.filters.empty());

    out.u16(p.depth);
    if (p.id) out.u16(*p.id);
    if (p.matrix) out.matrix(*p.matrix);
    if (p.color) out.colorTransform(*p.color);
    if (p.ratio) out.u16(*p.ratio);
    if (!p.name.empty()) out.string(p.name);
    if (p.clipDepth != 0) out.u16(p.clipDepth);
    if (!p.filters.empty()) out.u8(std::ssize(p.filters));
    for (const Filter& filter : p.filters) writeFilter(out, filter);
    if (p.blendMode) out.u8(*p.blendMode);
    if (!p.clipActions.empty()) writeClipActions(out, p.clipActions);
    return {hasEffects ? kPlaceObject3 : kPlaceObject2, out.bytes()};
}

}  // namespace

Tag place(const Placement& placement) {
    return placeObject(placement, false);
}

Tag modify(const Placement& placement) {
    return placeObject(placement, true);
}

Tag removeAt(int depth) {
    return {kRemoveObject2, BitWriter().u16(depth).bytes()};
}

Tag frameLabel(std::string_view label) {
    return {kFrameLabel, BitWriter().string(label).bytes()};
}

Tag backgroundColor(Color color) {
    return {kSetBackgroundColor, BitWriter().rgb(color).bytes()};
}

Tag doAction(const Bytes& code) {
    return {kDoAction, code};
}

Tag doInitAction(int spriteId, const Bytes& code) {
    return {kDoInitAction, BitWriter().u16(spriteId).append(code).bytes()};
}

Tag exportAsset(int id, std::string_view name) {
    return {kExportAssets, BitWriter().u16(1).u16(id).string(name).bytes()};
}

Tag importAsset(std::string_view url, int id, std::string_view name) {
    return {kImportAssets, BitWriter().string(url).u16(1).u16(id).string(name).bytes()};
}

Tag defineButton(int id, const std::vector<ButtonRecord>& records, const std::vector<ButtonAction>& actions) {
    // Each link counts from its own first byte; the last is 0.
    constexpr int kLinkSize = 2;
    constexpr int kKeyShift = 9;
    BitWriter list;
    for (const ButtonRecord& record : records) {
        list.u8(record.states).u16(record.id).u16(record.depth).matrix(record.matrix).colorTransform(record.color);
    }
    // This stands where the next record's states would be, so a record's own states must not be 0.
    list.u8(0);

    BitWriter out;
    out.u16(id).u8(0).u16(actions.empty() ? 0 : kLinkSize + list.size()).append(list.bytes());
    for (const ButtonAction& action : actions) {
        BitWriter record;
        // The key sits above nine bits of conditions: key 13 adds 6656.
        record.u16(action.conditions | action.key << kKeyShift).append(action.code);
        // Ten bytes of code make a record of 12 and a link of 14. Comparing addresses finds the
        // last action even when an equal one comes before it.
        out.u16(&action == &actions.back() ? 0 : kLinkSize + record.size()).append(record.bytes());
    }
    return {kDefineButton2, out.bytes()};
}

}  // namespace swf
