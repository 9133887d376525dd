/*
 * Merges the animations of several libraries into one list of channels and works out how each
 * library drives each channel. Libraries and an optional template are gathered first. Then compile
 * takes channels from the libraries, lets the template fill the gaps, drops what some library
 * cannot drive if so set, and fills one binding for each pair of library and channel. The channel
 * and track lists run in parallel, so an index means the same in both. The channels are pointers
 * into animation records or into objects that a template owns, which must therefore outlive the
 * list.
 */
#include "kelvor/collada/animation/CAnimationSet.h"

#include "kelvor/collada/animation/ISceneNodeAnimator.h"
#include "kelvor/collada/animation/NodeTracks.h"
#include "kelvor/collada/node/CSceneNode.h"
#include "kelvor/collada/records/SCollada.h"
#include "kelvor/os/Printer.h"
#include "kelvor/res/HandleTable.h"

#include <algorithm>
#include <cstring>

namespace kelvor::collada {

namespace {

using Type = SChannel::Type;

// A kind covers a run of channel types that begins at the kind's own number: Rotation is 5 and
// takes 5 to 9, so type 7 fits it and type 10 does not.
bool fits(IAnimationSetTemplate::Kind kind, Type type) {
    const int t = static_cast<int>(type);
    switch (kind) {
    case IAnimationSetTemplate::Kind::Position: return t >= 1 && t <= 4;
    case IAnimationSetTemplate::Kind::Rotation: return t >= 5 && t <= 9;
    case IAnimationSetTemplate::Kind::Scale: return t >= 10 && t <= 13;
    }
    return false;
}

const CAnimationTrackEx* trackOf(IAnimationSetTemplate::Kind kind) {
    using namespace animation_track;
    switch (kind) {
    case IAnimationSetTemplate::Kind::Position: return &CSceneNodePositionEx<float>::getInstance();
    case IAnimationSetTemplate::Kind::Rotation: return &CSceneNodeQuaternionEx<float>::getInstance();
    case IAnimationSetTemplate::Kind::Scale: return &CSceneNodeScaleEx<float>::getInstance();
    }
    return nullptr;
}

/// The rest value that a track of the channel's type reads whole. A scale's y or z rest value is that component; the
/// track reads the whole vector from x.
const void* wholeRestValue(const void* value, Type type) {
    const int t = static_cast<int>(type);
    // Type 12 goes back one float and type 13 two. Null passes through, so that callers can still
    // test for a missing value.
    if (value && (t == 12 || t == 13)) return static_cast<const float*>(value) - (t - 11);
    return value;
}

/// The library's animation of the channel. A material parameter is found by its name, which the blendable lookup, going
/// by the sub-target's first byte, would not compare.
const SAnimation* animationOf(const CColladaDatabase& library, const SChannel& channel) {
    if (channel.type == Type::MaterialParameter) {
        return library.getAnimation(channel.target.c_str(), static_cast<int>(channel.type),
                                    channel.getParameterName().c_str());
    }
    return library.getBlendableAnimation(&channel);
}

// One target can have several morph weights or material parameters; without the last two tests
// they would collapse into a single channel.
bool sameChannel(const SChannel& existing, const SChannel& channel) {
    if (!areCompatible(existing.type, channel.type)) return false;
    if (std::strcmp(existing.target.c_str(), channel.target.c_str()) != 0) return false;
    if (channel.type == Type::MorphWeight && existing.getSubTargetIndex() != channel.getSubTargetIndex()) return false;
    if (channel.type == Type::MaterialParameter &&
        std::strcmp(existing.getParameterName().c_str(), channel.getParameterName().c_str()) != 0) {
        return false;
    }
    return true;
}

}  // namespace

// Templates

/// A channel that a template made, with the handle through which its target id is read.
struct IAnimationSetTemplate::SOwnedChannel {
    SChannel channel{};
    ~SOwnedChannel() { res::HandleTable::release(channel.target.handle); }
};

IAnimationSetTemplate::~IAnimationSetTemplate() = default;

// A record still marked from the last compile would be skipped by addChannels even if its channel
// has since been erased from the set. m_channels is left alone, because the set may still list
// channels from it.
void IAnimationSetTemplate::setUnAdded() {
    for (SAnimationTemplate& record : m_records) {
        record.added = false;
        record.channel = nullptr;
    }
}

bool IAnimationSetTemplate::isAnimationExist(const SChannel* channel) {
    for (SAnimationTemplate& record : m_records) {
        if (record.node && std::strcmp(record.node->getUID(), channel->target.c_str()) == 0 &&
            fits(record.kind, channel->type)) {
            record.added = true;
            return true;
        }
    }
    return false;
}

bool IAnimationSetTemplate::getDefaultValue(const SChannel* channel, void** out) const {
    for (const SAnimationTemplate& record : m_records) {
        if (record.node && record.node->getDatabase().getDefaultValue(channel, out)) return true;
    }
    return false;
}

void IAnimationSetTemplate::addChannels(std::vector<const SChannel*>& channels,
                                        std::vector<const CAnimationTrackEx*>& tracks) {
    for (SAnimationTemplate& record : m_records) {
        if (record.added || !record.node) continue;
        const auto listed = [&record](const SChannel* channel) {
            return std::strcmp(record.node->getUID(), channel->target.c_str()) == 0 && fits(record.kind, channel->type);
        };
        // Also catches a second node with the same id: isAnimationExist stops at the first one's
        // record, and the two share one channel.
        if (std::any_of(channels.begin(), channels.end(), listed)) {
            record.added = true;
            continue;
        }
        // Each channel is allocated on its own, so that the pointers in the record and in the
        // set's list stay valid when m_channels grows.
        auto& owned = m_channels.emplace_back(std::make_unique<SOwnedChannel>());
        // The kind's number doubles as a channel type, the first of its run in fits.
        owned->channel.type = static_cast<Type>(record.kind);
        owned->channel.target.handle = res::HandleTable::acquire({.address = const_cast<char*>(record.node->getUID())});
        record.channel = &owned->channel;
        channels.push_back(record.channel);
        tracks.push_back(trackOf(record.kind));
        record.added = true;
    }
}

CAnimationSetTransformationTemplate::CAnimationSetTransformationTemplate(CSceneNode* node) {
    addNode(node);
}

CAnimationSetTransformationTemplate::CAnimationSetTransformationTemplate(const CColladaDatabase& database) {
    for (SVisualScene& scene : database.getRoot().visualScenes) {
        for (const SNode& node : scene.nodes) addRecord(node);
    }
}

void CAnimationSetTransformationTemplate::addNode(CSceneNode* node) {
    if (!node) return;
    for (Kind kind : {Kind::Position, Kind::Rotation, Kind::Scale}) m_records.push_back({false, kind, node, nullptr});
    // A child that is not a CSceneNode becomes null in the cast and is passed over, together with
    // all that hangs below it.
    for (scene::ISceneNode* child : node->getChildren()) addNode(dynamic_cast<CSceneNode*>(child));
}

void CAnimationSetTransformationTemplate::addRecord(const SNode& record) {
    for (Kind kind : {Kind::Position, Kind::Rotation, Kind::Scale})
        m_records.push_back({false, kind, nullptr, nullptr});
    for (const SNode& child : record.children) addRecord(child);
}

// The set

CAnimationSet::~CAnimationSet() = default;

// Only the first channel of the animation is looked at, so it must have one. Libraries that
// animate the same property of a node share the channel that the first of them brought in.
int CAnimationSet::addAnimation(const SAnimation* animation) {
    const SChannel& channel = animation->channels[0];
    for (std::size_t i = 0; i < m_channels.size(); ++i) {
        if (sameChannel(*m_channels[i], channel)) return static_cast<int>(i);
    }
    const CAnimationTrackEx* track = CColladaDatabase::getAnimationTrackEx(animation);
    // Nothing has been stored yet, so an animation without a track leaves both lists equally long.
    if (!track) return -1;
    m_channels.push_back(&channel);
    m_tracks.push_back(track);
    return static_cast<int>(m_channels.size() - 1);
}

// A failed load leaves the set as it was: with two libraries held the result is 1, and with none
// it is -1.
int CAnimationSet::addAnimationLibrary(CResFileManager* files, const char* url) {
    CColladaDatabase database(files, url);
    if (!database) {
        os::Printer::print("ERROR: CAnimationSet::addAnimationLibrary: Unable to add url: %s\n", url);
        return getAnimationCount() - 1;
    }
    return addAnimationLibrary(database);
}

int CAnimationSet::addAnimationLibrary(const CColladaDatabase& database) {
    m_databases.push_back(database);
    return getAnimationCount() - 1;
}

void CAnimationSet::addAnimationTemplate(const CColladaDatabase* database) {
    remAnimationTemplate();
    // A null database just takes the template away; a null node in the overload below leaves a
    // template without records.
    if (database) m_template = std::make_unique<CAnimationSetTransformationTemplate>(*database);
}

void CAnimationSet::addAnimationTemplate(CSceneNode* node) {
    remAnimationTemplate();
    m_template = std::make_unique<CAnimationSetTransformationTemplate>(node);
}

void CAnimationSet::remAnimationTemplate() {
    if (m_template) m_retiredTemplates.push_back(std::move(m_template));
}

const void* CAnimationSet::findRestValue(const CColladaDatabase& library, const SChannel& channel) const {
    void* value = nullptr;
    // The library's own value wins; the template is asked only when the library has none.
    if (!library.getDefaultValue(&channel, &value) && m_template) m_template->getDefaultValue(&channel, &value);
    return wholeRestValue(value, channel.type);
}

// The lists are not emptied first: channels from an earlier compile or from addAnimation come
// before the new ones, and only the removal below shifts them.
void CAnimationSet::compile() {
    if (m_template) m_template->setUnAdded();
    for (const CColladaDatabase& library : m_databases) {
        for (const SAnimation& animation : library.getRoot().animations) {
            if (!m_template || m_template->isAnimationExist(&animation.channels[0])) addAnimation(&animation);
        }
    }
    // Runs after the libraries, so that the template makes channels only for records that no
    // library animation has marked.
    if (m_template) m_template->addChannels(m_channels, m_tracks);
    if (!m_databases.empty() && m_mismatch == E_MISMATCH_BEHAVIOR::Remove) {
        for (const CColladaDatabase& library : m_databases) {
            // A channel must be driven by every library to stay: animated in two of three and
            // without a rest value in the third, it goes. The index stands still after an erase,
            // since the next channel has moved into its place.
            for (std::size_t j = 0; j < m_channels.size();) {
                const SChannel& channel = *m_channels[j];
                if (!animationOf(library, channel) && !findRestValue(library, channel)) {
                    m_channels.erase(m_channels.begin() + static_cast<std::ptrdiff_t>(j));
                    m_tracks.erase(m_tracks.begin() + static_cast<std::ptrdiff_t>(j));
                } else {
                    ++j;
                }
            }
        }
    }
    m_animatedTrackCount = static_cast<int>(m_channels.size());
    // Sized after the removal, since the channel count is the row length: with 5 channels, library
    // 1 and channel 3 meet at entry 1 * 5 + 3 = 8.
    m_bindings.assign(m_channels.size() * m_databases.size(), {});
    m_starts.clear();
    m_ends.clear();
    m_lengths.clear();
    for (std::size_t i = 0; i < m_databases.size(); ++i) {
        const CColladaDatabase& library = m_databases[i];
        for (std::size_t j = 0; j < m_channels.size(); ++j) {
            SBinding& binding = m_bindings[i * m_channels.size() + j];
            binding.animation = animationOf(library, *m_channels[j]);
            binding.value = findRestValue(library, *m_channels[j]);
            // Under Keep, a Rest binding can have a null value; under Remove, the loop above has
            // already dropped such channels.
            binding.kind = binding.animation ? SBinding::Animated : SBinding::Rest;
        }
        const SAnimationClip& whole = library.getRoot().wholeClip;
        m_starts.push_back(whole.start);
        m_ends.push_back(whole.end);
        m_lengths.push_back(whole.end - whole.start);
    }
    m_compiledAnimationCount = getAnimationCount();
    ++m_compileCount;
}

}  // namespace kelvor::collada
