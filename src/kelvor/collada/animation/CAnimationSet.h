#pragma once

#include "kelvor/collada/CColladaDatabase.h"
#include "kelvor/collada/records/AnimationRecords.h"
#include "kelvor/core/IReferenceCounted.h"

#include <memory>
#include <vector>

namespace kelvor::collada {

class CAnimationTrackEx;
class CResFileManager;
class CSceneNode;

/// Chooses which animations of a set's libraries become channels, adds channels of its own for what no library
/// animates, and gives rest values.
class IAnimationSetTemplate {
public:
    enum class Kind : std::int32_t { Position = 1, Rotation = 5, Scale = 10 };
    struct SAnimationTemplate {
        bool added = false;
        Kind kind;
        CSceneNode* node;  ///< Null for a record of a file's nodes, which matches nothing.
        SChannel* channel = nullptr;
    };

    virtual ~IAnimationSetTemplate();
    /// Marks the first record of the channel's node and property added; false when there is none.
    virtual bool isAnimationExist(const SChannel* channel);
    virtual bool getDefaultValue(const SChannel* channel, void** out) const;
    void setUnAdded();
    /// A channel, with the float track of its kind, for every record not added yet and not in the list already (as
    /// after an earlier compile).
    void addChannels(std::vector<const SChannel*>& channels, std::vector<const CAnimationTrackEx*>& tracks);

protected:
    std::vector<SAnimationTemplate> m_records;

private:
    struct SOwnedChannel;
    std::vector<std::unique_ptr<SOwnedChannel>> m_channels;
};

/// Position, rotation and scale records for a node and every node below it.
class CAnimationSetTransformationTemplate final : public IAnimationSetTemplate {
public:
    explicit CAnimationSetTransformationTemplate(CSceneNode* node);
    /// For every node record of every visual scene of the file.
    explicit CAnimationSetTransformationTemplate(const CColladaDatabase& database);

private:
    void addNode(CSceneNode* node);
    void addRecord(const SNode& record);
};

/// The animation libraries of several scene files, typically one move a file, gathered into one list of channels, each
/// with its track, and for each library how it drives each channel: by an animation of its own or by a rest value.
class CAnimationSet : public IReferenceCounted {
public:
    /// What compile does with a channel that some library neither animates nor gives a rest value.
    enum class E_MISMATCH_BEHAVIOR : std::int32_t { Remove = 0, Keep = 1 };

    struct SBinding {
        enum Kind : std::int32_t { None = 0, Rest = 1, Animated = 2 };
        std::int32_t kind = None;
        const void* value = nullptr;  ///< The rest value, inside the library's records; may be null.
        const SAnimation* animation = nullptr;
    };

    CAnimationSet() = default;
    ~CAnimationSet() override;

    /// The channel's index, new or found; -1 when no track plays it.
    virtual int addAnimation(const SAnimation* animation);
    virtual int remAnimation(const SAnimation*) { return 0; }
    virtual const SChannel* getChannel(unsigned i) const { return m_channels[i]; }
    virtual void setMismatchBehavior(E_MISMATCH_BEHAVIOR behavior) { m_mismatch = behavior; }
    virtual const SChannel* getAnimationTrack(int i) const { return getChannel(static_cast<unsigned>(i)); }
    virtual const CAnimationTrackEx* getAnimationTrackEx(int i) const { return m_tracks[static_cast<std::size_t>(i)]; }
    /// Loads a scene file through the manager; the index of the library, or of the last one when it cannot be loaded.
    virtual int addAnimationLibrary(CResFileManager* files, const char* url);
    virtual int addAnimationLibrary(const CColladaDatabase& database);
    virtual void remAnimationLibrary(CColladaDatabase&) {}
    virtual void remAnimationLibrary(int) {}
    /// Builds the channels, their tracks and the bindings from the libraries.
    virtual void compile();

    int getAnimationCount() const { return static_cast<int>(m_databases.size()); }
    /// The libraries that the last compile bound, the first ones; a library added since cannot be played until the
    /// set is compiled again.
    int getCompiledAnimationCount() const { return m_compiledAnimationCount; }
    /// Grows with every compile, so that the animators over the set notice one and follow its channels.
    std::uint32_t getCompileCount() const { return m_compileCount; }
    int getAnimatedTrackCount() const { return m_animatedTrackCount; }
    /// 0 for a library that the set does not have.
    std::int32_t getAnimationStart(unsigned i) const { return i < m_starts.size() ? m_starts[i] : 0; }
    std::int32_t getAnimationEnd(unsigned i) const { return i < m_ends.size() ? m_ends[i] : 0; }
    std::int32_t getAnimationLength(unsigned i) const { return i < m_lengths.size() ? m_lengths[i] : 0; }
    const CColladaDatabase& getDatabase(int i) const { return m_databases[static_cast<std::size_t>(i)]; }
    const SBinding& getBinding(int i) const { return m_bindings[static_cast<std::size_t>(i)]; }
    void addAnimationTemplate(const CColladaDatabase* database);
    void addAnimationTemplate(CSceneNode* node);
    /// The set has no template afterwards. The channels that it made stay valid while the set lives, since the set
    /// still lists them until it is compiled again.
    void remAnimationTemplate();

private:
    /// The rest value of a channel in a library, with the template's as a fallback.
    const void* findRestValue(const CColladaDatabase& library, const SChannel& channel) const;

    E_MISMATCH_BEHAVIOR m_mismatch = E_MISMATCH_BEHAVIOR::Remove;
    std::vector<const SChannel*> m_channels;
    std::vector<const CAnimationTrackEx*> m_tracks;
    std::vector<CColladaDatabase> m_databases;
    std::vector<SBinding> m_bindings;
    int m_animatedTrackCount = 0;
    std::vector<std::int32_t> m_starts;
    std::vector<std::int32_t> m_ends;
    std::vector<std::int32_t> m_lengths;
    std::unique_ptr<IAnimationSetTemplate> m_template;
    /// Templates that were removed or replaced, kept for their channels.
    std::vector<std::unique_ptr<IAnimationSetTemplate>> m_retiredTemplates;
    int m_compiledAnimationCount = 0;
    std::uint32_t m_compileCount = 0;
};

}  // namespace kelvor::collada
