#pragma once

#include "kelvor/collada/CColladaDatabase.h"
#include "kelvor/collada/records/AnimationRecords.h"

#include <boost/intrusive_ptr.hpp>
#include <cstdint>
#include <vector>

namespace kelvor::io {
class IReadFile;
}

namespace kelvor::res {

/// Where the streamed tail of a scene file is read from.
class onDemandReader {
public:
    using Callback = void (*)(bool succeeded, void* userData);

    virtual ~onDemandReader() = default;
    /// False when fewer bytes could be read.
    [[nodiscard]] virtual bool read(int bytes, int offset, void* buffer) = 0;
    /// The same; the callback hears of it before this returns.
    bool read(int bytes, int offset, void* buffer, Callback callback, void* userData) {
        const bool succeeded = read(bytes, offset, buffer);
        if (callback) callback(succeeded, userData);
        return succeeded;
    }
};

}  // namespace kelvor::res

namespace kelvor::collada {

class CAnimationStreamingManager;

/// Reads from a file by offset from its start.
class COnDemandReader final : public res::onDemandReader {
public:
    explicit COnDemandReader(io::IReadFile* file) : m_file(file) {}
    bool read(int bytes, int offset, void* buffer) override;

private:
    io::IReadFile* m_file;
};

/// One holder of a segment's data, whose state word counts the holders of loaded data.
class CSegmentDataRef {
public:
    CSegmentDataRef() = default;
    CSegmentDataRef(const CSegmentDataRef& other) : CSegmentDataRef() { *this = other; }
    CSegmentDataRef& operator=(const CSegmentDataRef& other);
    ~CSegmentDataRef() { reset(); }

    /// Takes a holder of the data, reading and fixing it up first when need be. Empty, with the reason logged, when
    /// the data cannot be read or does not fit the file's animations.
    static CSegmentDataRef acquire(const CColladaDatabase& database, SAnimationSegment& segment,
                                   res::onDemandReader* reader);
    void reset();
    explicit operator bool() const { return m_segment != nullptr; }
    const SAnimationData* get() const;
    SAnimationSegment* getSegment() const { return m_segment; }
    /// Holders of data read from the tail; 1 more than the users of data inside the image.
    std::int32_t getHolderCount() const { return m_segment ? m_segment->state : 0; }

private:
    SAnimationSegment* m_segment = nullptr;
};

struct SAnimationBlockSearchKey {
    CColladaDatabase database;
    const SAnimationClip* clip;  ///< Null: the file's whole-library clip.
    std::int32_t time;
};

/// The keys of one segment of one clip, and the link to the block that follows it in time, so that playback that
/// crosses into the next segment finds its data read already. Counted: the streaming manager that made it holds one
/// count, users the others. A block that outlives its manager is let go of by it, and goes with its last user.
class CAnimationBlock {
public:
    /// Registered with the manager. Null when the data of the segment cannot be had.
    static CAnimationBlock* create(CAnimationStreamingManager& manager, const CColladaDatabase& database,
                                   const SAnimationClip* clip, std::int32_t time);

    /// This block or one of its chain that holds the key's time; null when none does or the clip differs.
    CAnimationBlock* getBlock(const SAnimationBlockSearchKey& key);
    void grab();
    void drop();
    void free();
    void prepareNextBlock();

    const SAnimationData* getData() const { return m_data.get(); }
    const SAnimationClip* getClip() const { return m_clip; }
    const SAnimationSegment* getSegment() const { return m_segment; }
    const CColladaDatabase& getDatabase() const { return m_database; }
    CAnimationBlock* getNext() const { return m_next; }
    CAnimationBlock* getPrevious() const { return m_previous; }
    std::int32_t getCount() const { return m_count; }
    /// Null once the manager has gone.
    CAnimationStreamingManager* getManager() const { return m_manager; }

private:
    friend class CAnimationStreamingManager;

    CAnimationBlock(CAnimationStreamingManager& manager, const CColladaDatabase& database, const SAnimationClip* clip,
                    SAnimationSegment* segment);
    ~CAnimationBlock();

    CAnimationStreamingManager* m_manager;
    std::int32_t m_count = 0;
    CColladaDatabase m_database;
    const SAnimationClip* m_clip;
    SAnimationSegment* m_segment;
    CSegmentDataRef m_data;
    CAnimationBlock* m_next = nullptr;
    CAnimationBlock* m_previous = nullptr;
    bool m_freeing = false;
};

inline void intrusive_ptr_add_ref(CAnimationBlock* block) {
    block->grab();
}
inline void intrusive_ptr_release(CAnimationBlock* block) {
    block->drop();
}

/// Hands out the blocks of animation data: one per segment of a clip, shared by all who play it. The device owns one,
/// and lends it to its scene-file manager, through which the animators and particle systems of its files reach it
/// (CColladaDatabase::getAnimationStreamingManager).
class CAnimationStreamingManager {
public:
    CAnimationStreamingManager() = default;
    CAnimationStreamingManager(const CAnimationStreamingManager&) = delete;
    CAnimationStreamingManager& operator=(const CAnimationStreamingManager&) = delete;
    /// Frees the blocks that nobody else holds; those still played go with their last user.
    virtual ~CAnimationStreamingManager();

    /// Not counted for the caller. Null when the file has no animations, or the segment's data cannot be had.
    CAnimationBlock* getAnimationBlock(const SAnimationBlockSearchKey& key);
    /// Looks along `current`'s chain first, then as above; a block found replaces `current`, which otherwise stays.
    CAnimationBlock* getAnimationBlock(const SAnimationBlockSearchKey& key,
                                       boost::intrusive_ptr<CAnimationBlock>& current);
    void registerAnimationBlock(CAnimationBlock* block);
    void unregisterAnimationBlock(CAnimationBlock* block);
    /// Forgets what is cached of the file; called before it is unloaded.
    void release(const CColladaDatabase* database);
    void release(const CResFile* file);

    /// 0 or less caches nothing, which is how the game runs.
    void setMaximumCacheSize(std::int32_t bytes) { m_maximumCacheSize = bytes; }
    std::int32_t getCacheUsage() const { return m_cacheUsage; }
    std::size_t getBlockCount() const { return m_blocks.size(); }

private:
    struct SCacheEntry {
        std::int32_t size;
        CSegmentDataRef data;
        const CResFile* file;
    };

    void cache(CAnimationBlock* block);
    void checkMemoryUsage();

    std::vector<CAnimationBlock*> m_blocks;  ///< By clip, then by the start of the segment.
    std::vector<SCacheEntry> m_cache;        ///< Oldest first.
    std::int32_t m_maximumCacheSize = 0;
    std::int32_t m_cacheUsage = 0;
};

}  // namespace kelvor::collada
