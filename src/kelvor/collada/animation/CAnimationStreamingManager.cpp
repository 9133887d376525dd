/*
 * Supplies playback with the key data of animation segments, held in the file's image or read from
 * its tail on demand. A lookup tries the chain of the caller's current block, then the manager's
 * sorted list, and last creates a block, whose data CSegmentDataRef reads, fixes up and counts.
 * Two counts are at work: a segment's state word counts the holders of its data, while a block's
 * count is its users plus one for the manager. The first user of a block has the following one
 * prepared; when the last leaves, the block goes unless the one before it is still in use.
 */
#include "kelvor/collada/animation/CAnimationStreamingManager.h"

#include "kelvor/collada/animation/CheckAnimations.h"
#include "kelvor/collada/records/SCollada.h"
#include "kelvor/io/IReadFile.h"
#include "kelvor/os/Printer.h"
#include "kelvor/res/HandleTable.h"

#include <algorithm>
#include <memory>
#include <string>

namespace kelvor::collada {

namespace {

/// The size word of data inside the image: fixed up, or found unsound and never to be used.
constexpr std::uint32_t FixedUp = 1;
constexpr std::uint32_t Refused = 0xFFFFFFFF;

void logFault(const char* reason, const CColladaDatabase& database, ELOG_LEVEL level = ELL_ERROR) {
    const char* name = database.getFileName();
    os::Printer::log(reason, name ? name : "", level);
}

/// Keys that no writer makes are played as they are, and named in the log as their data is first taken.
void tellDoubtfulKeys(const SCollada& root, const SAnimationData& data, const CColladaDatabase& database) {
    if (const char* doubt = findKeyDoubt(root, data)) logFault(doubt, database, ELL_WARNING);
}

/// A file whose animations say that they share their key times, and do not, is named once; from then on each of its
/// tracks searches its own keys.
void tellUnsharedKeyTimes(SCollada& root, const SAnimationData& data, const CColladaDatabase& database) {
    if (const char* fault = findUnsharedKeyTimes(root, data)) {
        logFault(fault, database, ELL_WARNING);
        root.sharesKeyCache = 0;
    }
}

// Decides how the size word is read: for data in the tail it is a byte count; in the image it is 0
// until the first use, then FixedUp or Refused.
bool isInImage(const SAnimationSegment& segment) {
    return segment.tailOffset == 0;
}

}  // namespace

bool COnDemandReader::read(int bytes, int offset, void* buffer) {
    // A null file or a negative count is turned down before the file is touched, and a short read
    // counts as a failure.
    return m_file && bytes >= 0 && m_file->seek(offset) && m_file->read(buffer, bytes) == bytes;
}

// The holders of segment data

CSegmentDataRef& CSegmentDataRef::operator=(const CSegmentDataRef& other) {
    if (other.m_segment) ++other.m_segment->state;
    reset();
    m_segment = other.m_segment;
    return *this;
}

const SAnimationData* CSegmentDataRef::get() const {
    return m_segment ? static_cast<const SAnimationData*>(m_segment->data.get()) : nullptr;
}

void CSegmentDataRef::reset() {
    SAnimationSegment* segment = std::exchange(m_segment, nullptr);
    if (!segment || --segment->state != 0) return;
    // Only data read from the tail comes down to no holder: the image holds its own.
    auto* data = static_cast<SAnimationData*>(segment->data.get());
    // The contents are released while their buffer still exists. With the handle cleared and the
    // state at 0, the next acquire reads the data anew.
    releaseSegmentData(*data);
    res::HandleTable::release(std::exchange(segment->data.handle, 0));
    delete[] reinterpret_cast<std::uint32_t*>(data);
}

CSegmentDataRef CSegmentDataRef::acquire(const CColladaDatabase& database, SAnimationSegment& segment,
                                         res::onDemandReader* reader) {
    const SCollada& root = database.getRoot();
    CSegmentDataRef ref;
    if (isInImage(segment)) {
        // Data once refused is turned down here without another check or log entry. A failed read
        // from the tail leaves no such mark, so it is tried again at the next call.
        if (segment.size == Refused || !segment.data) return ref;
        if (segment.size == 0) {
            const auto reach = res::HandleTable::inspect(segment.data.handle).reach;
            if (const char* fault = fixUpSegmentData(root, *static_cast<SAnimationData*>(segment.data.get()), reach)) {
                segment.size = Refused;
                logFault(fault, database);
                return ref;
            }
            segment.size = FixedUp;
            tellDoubtfulKeys(root, *static_cast<const SAnimationData*>(segment.data.get()), database);
            // The root is asked for again because the local one is const and this call may clear
            // its sharesKeyCache.
            tellUnsharedKeyTimes(database.getRoot(), *static_cast<const SAnimationData*>(segment.data.get()), database);
        }
        ++segment.state;
        ref.m_segment = &segment;
        return ref;
    }
    // Any other state means that the data is in memory already, so callers that know this pass a
    // null reader.
    if (segment.state == 0) {
        // Rounded up to whole words, so that the read fits and the sources stay aligned.
        const std::uint32_t size = segment.size;
        // Nothing is allocated for data that cannot be read.
        if (size > 0x7FFFFFFF || segment.tailOffset > 0x7FFFFFFF || !reader) {
            logFault("cannot read the animation data of a segment", database);
            return ref;
        }
        // 10 bytes take (10 + 3) / 4 = 3 words. Until the handle takes the buffer over, each early
        // return frees it.
        auto buffer = std::make_unique<std::uint32_t[]>((std::size_t{size} + 3) / 4);
        if (!reader->read(static_cast<int>(size), static_cast<int>(segment.tailOffset), buffer.get())) {
            logFault("cannot read the animation data of a segment", database);
            return ref;
        }
        auto* data = reinterpret_cast<SAnimationData*>(buffer.get());
        if (const char* fault = fixUpSegmentData(root, *data, size)) {
            logFault(fault, database);
            return ref;
        }
        tellDoubtfulKeys(root, *data, database);
        tellUnsharedKeyTimes(database.getRoot(), *data, database);
        // From here on the buffer belongs to the segment, and reset deletes it. The reach is the
        // byte count read, not the rounded size.
        segment.data.handle = res::HandleTable::acquire({.address = buffer.release(), .reach = size});
    }
    ++segment.state;
    ref.m_segment = &segment;
    return ref;
}

// Blocks

CAnimationBlock::CAnimationBlock(CAnimationStreamingManager& manager, const CColladaDatabase& database,
                                 const SAnimationClip* clip, SAnimationSegment* segment)
    : m_manager(&manager),
      m_database(database),
      m_clip(clip ? clip : &database.getRoot().wholeClip),
      m_segment(segment) {}

CAnimationBlock* CAnimationBlock::create(CAnimationStreamingManager& manager, const CColladaDatabase& database,
                                         const SAnimationClip* clip, std::int32_t time) {
    SAnimationSegment* segment = database.getAnimationSegment(time);
    if (!segment) return nullptr;
    CSegmentDataRef data;
    if (segment->state == 0 && !isInImage(*segment)) {
        // The file is opened again for the read, and let go of at once.
        const char* path = database.getRoot().streamPath.get();
        // Without a path or a file the reader stays null, and acquire logs the failure and returns
        // empty.
        const boost::intrusive_ptr<io::IReadFile> file = path ? io::createReadFile(path) : nullptr;
        COnDemandReader reader(file.get());
        data = CSegmentDataRef::acquire(database, *segment, file ? &reader : nullptr);
    } else {
        data = CSegmentDataRef::acquire(database, *segment, nullptr);
    }
    if (!data) return nullptr;
    auto* block = new CAnimationBlock(manager, database, clip, segment);
    block->m_data = data;
    manager.registerAnimationBlock(block);
    return block;
}

CAnimationBlock::~CAnimationBlock() {
    // Freeing runs forward along the chain while the next block has only the manager's count. The
    // m_freeing test ends it in a ring: if A leads to B and B back to A, B's destructor finds A
    // already on its way out and leaves it.
    if (CAnimationBlock* next = std::exchange(m_next, nullptr); next && next != this) {
        if (next->m_previous == this) next->m_previous = nullptr;
        if (next->m_count == 1 && !next->m_freeing) next->free();
    }
    if (m_previous && m_previous->m_next == this) m_previous->m_next = nullptr;
}

CAnimationBlock* CAnimationBlock::getBlock(const SAnimationBlockSearchKey& key) {
    const SAnimationClip* clip = key.clip ? key.clip : &key.database.getRoot().wholeClip;
    if (clip != m_clip) return nullptr;
    CAnimationBlock* block = this;
    // With segments 0 to 29 and 30 to 59, time 45 asked of the first moves on once. In a looping
    // chain the walk ends when it is back where it began.
    do {
        if (key.time < block->m_segment->start) {
            block = block->m_previous;
        } else if (key.time > block->m_segment->end) {
            block = block->m_next;
        } else {
            return block;
        }
    } while (block && block != this);
    return nullptr;
}

void CAnimationBlock::grab() {
    // The first user makes sure that the next segment is read before it is needed.
    if (m_count++ == 1 && !m_next) prepareNextBlock();
}

void CAnimationBlock::drop() {
    if (--m_count != 1) return;
    if (m_previous && m_previous->m_count > 1) {
        // The block before still plays and will need this one; what this one prepared is not needed yet.
        if (m_next && m_next != this && m_next->m_count == 1 && m_next != m_previous) m_next->free();
        return;
    }
    free();
}

// Takes the block off the manager's list first, so that no later search finds it. The caller must
// not touch the block afterwards.
void CAnimationBlock::free() {
    m_freeing = true;
    if (m_manager) m_manager->unregisterAnimationBlock(this);
    delete this;
}

void CAnimationBlock::prepareNextBlock() {
    // Without its manager a block finds no other.
    if (!m_manager) return;
    std::int32_t next;
    // For a clip of 20 to 80 over segments 0 to 49 and 50 to 99, the first block asks for 50 and
    // the second wraps round to 20.
    if (m_segment->end < m_clip->end) {
        next = m_segment->end + 1;
    } else {
        next = m_clip->start;
        // The clip begins in this segment too, as 55 to 80 does in 50 to 99, so the block follows
        // itself and nothing is read.
        if (next >= m_segment->start) {
            m_next = this;
            return;
        }
    }
    // A segment can end before the clip begins: after segment 0 to 49, a clip of 60 to 80 turns 50
    // into 60. The inner max keeps the upper bound from falling below the lower one, which
    // std::clamp does not allow.
    next = std::clamp(next, m_clip->start, std::max(m_clip->start, m_clip->end));
    CAnimationBlock* block = m_manager->getAnimationBlock({m_database, m_clip, next});
    if (!block) return;
    m_next = block;
    if (block != this) block->m_previous = this;
}

// The manager

CAnimationStreamingManager::~CAnimationStreamingManager() {
    m_cache.clear();
    // Freeing a block can free the next ones of its chain, so the search starts again after each.
    const auto onlyHere = [](const CAnimationBlock* block) { return block->getCount() == 1; };
    for (auto at = std::find_if(m_blocks.begin(), m_blocks.end(), onlyHere); at != m_blocks.end();
         at = std::find_if(m_blocks.begin(), m_blocks.end(), onlyHere)) {
        (*at)->free();
    }
    // The blocks left have users, whose last drop still frees them at a count of 1. The null
    // pointer keeps them from calling a manager that has gone.
    for (CAnimationBlock* block : m_blocks) block->m_manager = nullptr;
}

namespace {

bool before(const CAnimationBlock* block, const SAnimationClip* clip, std::int32_t start) {
    // std::less orders pointers into different files' records consistently, which a plain < does
    // not promise.
    if (block->getClip() != clip) return std::less<>()(block->getClip(), clip);
    return block->getSegment()->start < start;
}

}  // namespace

CAnimationBlock* CAnimationStreamingManager::getAnimationBlock(const SAnimationBlockSearchKey& key) {
    if (!key.database) return nullptr;
    const SCollada& root = key.database.getRoot();
    if (root.animations.empty() || !root.segments || root.segments->empty()) return nullptr;
    const SAnimationClip* clip = key.clip ? key.clip : &root.wholeClip;
    // The last block of the clip that starts at or before the time.
    auto at = std::partition_point(m_blocks.begin(), m_blocks.end(),
                                   [&](const CAnimationBlock* block) { return before(block, clip, key.time + 1); });
    // With blocks at 0, 30 and 60 and time 45 the search stops at 60, so the one before it is the
    // candidate.
    if (at != m_blocks.begin()) {
        CAnimationBlock* found = *(at - 1);
        const SAnimationSegment& segment = *found->getSegment();
        // For a time outside a clip that the caller named, the candidate serves even if its
        // segment does not hold that time: clip 20 to 80, block 50 to 99, time 120.
        const bool outsideClip = key.time < clip->start || key.time > clip->end;
        if (found->getClip() == clip &&
            ((segment.start <= key.time && key.time <= segment.end) || (key.clip && outsideClip))) {
            return found;
        }
    }
    return CAnimationBlock::create(*this, key.database, clip, key.time);
}

CAnimationBlock* CAnimationStreamingManager::getAnimationBlock(const SAnimationBlockSearchKey& key,
                                                               boost::intrusive_ptr<CAnimationBlock>& current) {
    CAnimationBlock* block = current ? current->getBlock(key) : nullptr;
    if (!block) block = getAnimationBlock(key);
    // The pointer grabs the new block before it drops the old one. The other way round, the old
    // block could take the new one with it as an unused neighbour.
    if (block && block != current.get()) current = block;
    return block;
}

void CAnimationStreamingManager::registerAnimationBlock(CAnimationBlock* block) {
    const auto at = std::partition_point(m_blocks.begin(), m_blocks.end(), [&](const CAnimationBlock* other) {
        return before(other, block->getClip(), block->getSegment()->start + 1);
    });
    // Goes behind the blocks of the clip that start no later, which keeps the order that the
    // searches rely on. The grab that follows is the manager's own count.
    m_blocks.insert(at, block);
    block->grab();
    if (!isInImage(*block->getSegment()) && block->getSegment()->state == 1) cache(block);
}

void CAnimationStreamingManager::unregisterAnimationBlock(CAnimationBlock* block) {
    const auto at = std::find(m_blocks.begin(), m_blocks.end(), block);
    if (at != m_blocks.end()) m_blocks.erase(at);
}

void CAnimationStreamingManager::release(const CColladaDatabase* database) {
    if (database) release(database->getFile());
}

void CAnimationStreamingManager::release(const CResFile* file) {
    // Gives up only the cache's holds; a block of the file keeps its data through its own.
    std::erase_if(m_cache, [&](const SCacheEntry& entry) {
        if (entry.file != file) return false;
        m_cacheUsage -= entry.size;
        return true;
    });
}

void CAnimationStreamingManager::cache(CAnimationBlock* block) {
    if (m_maximumCacheSize <= 0) return;
    checkMemoryUsage();
    const auto size = static_cast<std::int32_t>(block->getSegment()->size);
    m_cacheUsage += size;
    // The new size is counted but its entry not yet listed, so older entries make room: with a
    // limit of 100 and two entries of 40, a new 30 makes 110, the oldest that only the cache holds
    // goes, and 70 remain.
    checkMemoryUsage();
    CSegmentDataRef data;
    data =
        CSegmentDataRef::acquire(block->getDatabase(), *const_cast<SAnimationSegment*>(block->getSegment()), nullptr);
    m_cache.push_back({size, data, block->getDatabase().getFile()});
}

void CAnimationStreamingManager::checkMemoryUsage() {
    while (m_cacheUsage > m_maximumCacheSize) {
        // A holder count of 1 means that only the cache has the data, so erasing the entry really
        // frees it.
        const auto evictable = std::find_if(m_cache.begin(), m_cache.end(),
                                            [](const SCacheEntry& entry) { return entry.data.getHolderCount() == 1; });
        // With every entry in use the loop could not end by itself; the usage stays above the
        // limit for now.
        if (evictable == m_cache.end()) {
            os::Printer::log("AnimationStreamingManager : Memory usage exceed maximum cache size", ELL_WARNING);
            return;
        }
        m_cacheUsage -= evictable->size;
        m_cache.erase(evictable);
    }
}

}  // namespace kelvor::collada
