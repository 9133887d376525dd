/*
 * Picks the elements of a playlist by asking its groups for positions, and turns each position
 * into an entry of the element list. Groups know only positions and their own counters, while the
 * playlist holds the cursor: the group to ask, the element handed out and the loops left. When the
 * groups have no more to give, a playlist loop is used up and they start over, until no loop is
 * left. The manager checks the playlist index and forwards to the playlist. Groups have to be
 * added before the elements that name them.
 */
#include "kiru/music/NativePlaylist.h"

#include <algorithm>

namespace kiru {

// The cursor starts at group 0 and element 0. A loop count of 0 makes the playlist over from the
// start; a negative one never reaches 0.
NativePlaylist::NativePlaylist(const PlaylistInfos& infos) : m_infos(infos) {
    m_position.loopsLeft = Undoable(infos.loopCount);
}

NativePlaylist::NativePlaylist(const NativePlaylist& other)
    : m_infos(other.m_infos), m_position(other.m_position), m_elements(other.m_elements) {
    // The groups are owned through unique_ptr, so each has to be cloned; a random group draws anew
    // in the process.
    for (const auto& group : other.m_groups) m_groups.push_back(group->Clone());
}

void NativePlaylist::AddGroup(const GroupInfos& infos) {
    m_groups.push_back(SegmentGroup::Create(infos, m_infos.groupMode));
}

// The position given to the group is later used as an index into m_elements, so elements have to
// be added in the order of their positions. A refused element leaves the playlist unchanged.
bool NativePlaylist::AddPlaylistElement(const PlaylistElementInfos& infos) {
    if (!IsIndexOf(m_groups, infos.group)) return false;
    m_elements.push_back({.segment = infos.segment,
                          .startPoint = infos.startPoint,
                          .playToEnd = infos.playToEnd == 1,
                          .loopCount = infos.loopCount});
    m_groups[infos.group]->AddElement(infos.position, infos.weight);
    return true;
}

// The element cursor moves only when an element is found, so GetCurrentElement keeps answering
// with the last one after the playlist is over.
const PlaylistElement* NativePlaylist::GetNextElement() {
    if (IsOver()) return nullptr;
    const int position = m_infos.groupMode == GroupMode::InOrder ? PickInOrder() : PickFromEach();
    const PlaylistElement* element = ElementAt(position);
    if (element) m_position.element.Set(position);
    return element;
}

int NativePlaylist::PickInOrder() {
    const int position = m_groups[m_position.group.now]->GetGroupElementPosition();
    if (position != kNoIndex) return position;

    // At most one further group is asked. Wrapping round to group 0 means that the loop is
    // complete; with a single group that happens as soon as it runs out.
    m_position.group.Set(GroupAfter(m_position.group.now));
    return m_position.group.now == 0 ? PickInNextLoop() : m_groups[m_position.group.now]->GetGroupElementPosition();
}

// Moves on after each group asked, so with three groups successive picks come from 0, 1, 2 and 0
// again. Groups that have run out are skipped, and the loop ends once a full round finds nothing.
int NativePlaylist::PickFromEach() {
    int position = kNoIndex;
    for (size_t asked = 0; asked < m_groups.size() && position == kNoIndex; ++asked) {
        position = m_groups[m_position.group.now]->GetGroupElementPosition();
        m_position.group.Set(GroupAfter(m_position.group.now));
    }
    if (position != kNoIndex) return position;

    // PickInNextLoop takes its element from the front group. The cursor is therefore set as if
    // group 0 had just been asked, so that SetToPreviousState undoes the pick there.
    m_position.group.previous = 0;
    m_position.group.now = GroupAfter(0);
    return PickInNextLoop();
}

int NativePlaylist::PickInNextLoop() {
    m_position.loopsLeft.CountDown();
    // Plays are kept because a group's play count spans all loops of the playlist; only its loops
    // start afresh. With a loopCount of 2, the first call leaves 1 and goes on, the second leaves
    // 0 and ends the playlist.
    for (const auto& group : m_groups) group->Reset(/*keepPlays=*/true);
    return IsOver() ? kNoIndex : m_groups.front()->GetGroupElementPosition();
}

const PlaylistElement* NativePlaylist::PeekAtNextElement() const {
    if (IsOver()) return nullptr;

    const int groupCount = static_cast<int>(m_groups.size());
    const int current = m_position.group.now;
    const bool inOrder = m_infos.groupMode == GroupMode::InOrder;
    // Has to look exactly as far as GetNextElement would. In order, that is the current group and
    // the one after it, without wrapping: of three groups, current 0 asks two and current 2 only
    // one.
    const int toAsk = inOrder ? std::min(2, groupCount - current) : groupCount;
    for (int asked = 0; asked < toAsk; ++asked) {
        const int position =
            m_groups[(current + asked) % groupCount]->PeekAtNextGroupElement(GroupPeekMode::HonourCounters);
        if (position != kNoIndex) return ElementAt(position);
    }

    const bool loopEnds = !inOrder || current == groupCount - 1;
    if (!loopEnds || m_position.loopsLeft.now == 1) return nullptr;
    // The groups get their loops back only when the new loop really starts, so their used-up
    // counters must not count here.
    return ElementAt(m_groups.front()->PeekAtNextGroupElement(GroupPeekMode::IgnoreCounters));
}

const PlaylistElement* NativePlaylist::GetElement(int index) const {
    return m_position.loopsLeft.now == 0 ? nullptr : ElementAt(index);
}

const PlaylistElement* NativePlaylist::ElementAt(int position) const {
    return IsIndexOf(m_elements, position) ? &m_elements[position] : nullptr;
}

void NativePlaylist::Reset() {
    m_position.group.Set(0);
    m_position.element.Set(0);
    // Rebuilt rather than set, so an undo straight after a reset still finds the full loop count.
    m_position.loopsLeft = Undoable(m_infos.loopCount);
    for (const auto& group : m_groups) group->Reset(/*keepPlays=*/false);
}

// The cursor remembers a single step, so a second call in a row takes it no further back.
void NativePlaylist::SetToPreviousState() {
    if (m_groups.empty()) return;
    m_groups[m_position.group.previous]->SetToPreviousState();
    m_position.group.Undo();
    m_position.element.Undo();
    m_position.loopsLeft.Undo();
}

PlaylistState NativePlaylist::GetState() const {
    PlaylistState state{m_position};
    for (const auto& group : m_groups) state.groups.push_back(group->GetState());
    return state;
}

void NativePlaylist::SetState(const PlaylistState& state) {
    m_position = state.position;
    // The state may come from a playlist with more groups: group 3 does not exist in a playlist of
    // two, so the cursor falls back to group 0. The element needs no such check, since ElementAt
    // gives null for a position out of range.
    if (!IsIndexOf(m_groups, std::max(m_position.group.now, m_position.group.previous))) m_position.group = Undoable(0);
    for (size_t i = 0; i < std::min(m_groups.size(), state.groups.size()); ++i) m_groups[i]->SetState(state.groups[i]);
}

bool NativePlaylistsManager::AddGroup(const GroupInfos& infos) {
    if (!HasPlaylist(infos.playlist)) return false;
    m_playlists[infos.playlist].AddGroup(infos);
    return true;
}

bool NativePlaylistsManager::AddPlaylistElement(const PlaylistElementInfos& infos) {
    return HasPlaylist(infos.playlist) && m_playlists[infos.playlist].AddPlaylistElement(infos);
}

// Only Next moves the playlist on, and only ByIndex uses the index.
const PlaylistElement* NativePlaylistsManager::GetPlaylistElement(int playlist, PlaylistElementMode mode, int index) {
    if (!HasPlaylist(playlist)) return nullptr;
    switch (mode) {
    case PlaylistElementMode::Next: return m_playlists[playlist].GetNextElement();
    case PlaylistElementMode::Current: return m_playlists[playlist].GetCurrentElement();
    case PlaylistElementMode::ByIndex: return m_playlists[playlist].GetElement(index);
    }
    return nullptr;
}

const PlaylistElement* NativePlaylistsManager::PeekAtNextPlaylistElement(int playlist) const {
    return HasPlaylist(playlist) ? m_playlists[playlist].PeekAtNextElement() : nullptr;
}

void NativePlaylistsManager::ResetPlaylist(int playlist) {
    if (HasPlaylist(playlist)) m_playlists[playlist].Reset();
}

void NativePlaylistsManager::ResetPlaylists() {
    for (NativePlaylist& playlist : m_playlists) playlist.Reset();
}

void NativePlaylistsManager::SetPlaylistToPreviousState(int playlist) {
    if (HasPlaylist(playlist)) m_playlists[playlist].SetToPreviousState();
}

// Overwrites the place where the target stood; the source stays as it is.
void NativePlaylistsManager::TransposePlaylistParameters(int from, int to) {
    if (from != to && HasPlaylist(from) && HasPlaylist(to)) m_playlists[to].SetState(m_playlists[from].GetState());
}

std::vector<PlaylistState> NativePlaylistsManager::GetState() const {
    std::vector<PlaylistState> states;
    for (const NativePlaylist& playlist : m_playlists) states.push_back(playlist.GetState());
    return states;
}

// Needs one state for each playlist, in the same order, as GetState returns them.
void NativePlaylistsManager::SetState(const std::vector<PlaylistState>& states) {
    for (size_t i = 0; i < m_playlists.size(); ++i) m_playlists[i].SetState(states[i]);
}

}  // namespace kiru
