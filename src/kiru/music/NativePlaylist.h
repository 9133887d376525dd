#pragma once

#include "kiru/music/SegmentGroup.h"

namespace kiru {

/// A segment and the way to play it.
struct PlaylistElement {
    int32_t segment = kNoIndex;
    TransitionKind transitionKind = TransitionKind::NextElement;
    StartPoint startPoint = StartPoint::EntryCue;
    bool playToEnd = false;  ///< After its last loop it plays on past the exit cue.
    int32_t loopCount = 1;

    bool KeepsPosition() const { return transitionKind == TransitionKind::SamePosition; }
    bool StartsAtSegmentStart() const { return startPoint == StartPoint::SegmentStart; }
};

struct PlaylistPosition {
    Undoable group;
    Undoable element;
    Undoable loopsLeft;
};

struct PlaylistState {
    PlaylistPosition position;
    std::vector<GroupState> groups;
};

/// The music of one state: elements that its groups pick in turn. Every query answers null when there is no element.
class NativePlaylist {
public:
    explicit NativePlaylist(const PlaylistInfos& infos);
    /// A copy for a new cursor to play.
    NativePlaylist(const NativePlaylist& other);
    NativePlaylist(NativePlaylist&&) = default;

    void AddGroup(const GroupInfos& infos);
    /// False when the element names a group that does not exist.
    [[nodiscard]] bool AddPlaylistElement(const PlaylistElementInfos& infos);

    const PlaylistElement* GetNextElement();
    const PlaylistElement* GetCurrentElement() const { return ElementAt(m_position.element.now); }
    const PlaylistElement* GetElement(int index) const;
    const PlaylistElement* PeekAtNextElement() const;

    void Reset();
    /// Takes back the last element handed out.
    void SetToPreviousState();

    PlaylistState GetState() const;
    /// Also takes the state of another playlist, as far as it fits this one's groups.
    void SetState(const PlaylistState& state);

private:
    const PlaylistElement* ElementAt(int position) const;
    bool IsOver() const { return m_position.loopsLeft.now == 0 || m_groups.empty(); }
    int GroupAfter(int group) const { return (group + 1) % static_cast<int>(m_groups.size()); }
    int PickInOrder();
    int PickFromEach();
    int PickInNextLoop();

    PlaylistInfos m_infos;
    PlaylistPosition m_position;
    std::vector<std::unique_ptr<SegmentGroup>> m_groups;
    std::vector<PlaylistElement> m_elements;
};

enum class PlaylistElementMode { Next, Current, ByIndex };

/// The playlists of a file. Each cursor plays a copy. An index that names no playlist is ignored, or gives null.
class NativePlaylistsManager {
public:
    void AddPlaylist(const PlaylistInfos& infos) { m_playlists.emplace_back(infos); }
    /// These two are false when the record names a playlist or a group that does not exist.
    [[nodiscard]] bool AddGroup(const GroupInfos& infos);
    [[nodiscard]] bool AddPlaylistElement(const PlaylistElementInfos& infos);

    bool HasPlaylist(int playlist) const { return IsIndexOf(m_playlists, playlist); }

    const PlaylistElement* GetPlaylistElement(int playlist, PlaylistElementMode mode, int index = 0);
    const PlaylistElement* PeekAtNextPlaylistElement(int playlist) const;

    void ResetPlaylist(int playlist);
    void ResetPlaylists();
    void SetPlaylistToPreviousState(int playlist);
    /// Puts one playlist where another stands.
    void TransposePlaylistParameters(int from, int to);

    std::vector<PlaylistState> GetState() const;
    void SetState(const std::vector<PlaylistState>& states);

private:
    std::vector<NativePlaylist> m_playlists;
};

}  // namespace kiru
