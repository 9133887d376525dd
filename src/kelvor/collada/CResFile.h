#pragma once

#include "kelvor/core/IReferenceCounted.h"
#include "kelvor/res/File.h"

#include <boost/intrusive_ptr.hpp>
#include <cstdint>
#include <string>
#include <vector>

namespace kelvor::io {
class IReadFile;
}
namespace kelvor::video {
class IBuffer;
}

namespace kelvor::collada {

class CResFileManager;
struct SCollada;

/// One loaded scene file, as the manager caches it: its relocated image, whose records are proved sound, and the
/// files that its pointers lead into, which it holds for as long as it lives.
class CResFile : public IReferenceCounted {
public:
    /// Loads at once; see isLoaded. `loadParent` finds the file that this one names as its parent. The manager is the
    /// one that caches it.
    CResFile(CResFileManager* manager, const char* name, io::IReadFile* file, bool resident,
             const res::File::ParentLoader& loadParent = {});
    ~CResFile() override;

    bool isLoaded() const { return m_root != nullptr; }
    /// Why the load failed; empty after success.
    const char* getError() const { return m_error; }
    const std::string& getName() const { return m_name; }
    /// The manager that caches it; null once that manager has ended while others held the file.
    CResFileManager* getManager() const { return m_manager; }
    void forgetManager() { m_manager = nullptr; }
    const res::File& getImage() const { return m_image; }
    /// Null unless loaded.
    SCollada* getRoot() const { return m_root; }

    /// Keeps another file loaded while this one lives: one that pointers of this one lead into. False, with nothing
    /// held, when the other file holds this one: neither could then ever be unloaded.
    bool hold(CResFile* other);
    /// Whether this file keeps the other loaded, itself or through files that it holds.
    bool keepsLoaded(const CResFile* other) const;
    const std::vector<boost::intrusive_ptr<CResFile>>& getHeld() const { return m_held; }
    /// Where the streamed tail can be read again.
    void setStreamPath(const char* path);

    /// Frees the removable sections once their contents are uploaded. Bit 0: vertex and index buffers, bit 1: the
    /// influence buffers of skins.
    void releaseRemovableBuffer(std::uint8_t flags);
    static void releaseRemovableBuffer(boost::intrusive_ptr<video::IBuffer>& buffer);
    /// Leaves other holders of the buffer a buffer without the file's memory.
    static void releaseBuffer(boost::intrusive_ptr<video::IBuffer>& buffer);
    /// Lets go of everything that was built into the records.
    void releaseObjects();

private:
    /// Names the file in the log when its vertices hold values that no writer makes.
    void tellDoubtfulVertices() const;
    CResFileManager* m_manager;
    std::string m_name;
    boost::intrusive_ptr<io::IReadFile> m_keptFile;
    res::File m_image;
    SCollada* m_root = nullptr;
    const char* m_error = "";
    std::string m_streamPath;
    std::vector<boost::intrusive_ptr<CResFile>> m_held;
};

/// Reads a streamed load from an engine file.
class CResFileReader : public res::FileReader {
public:
    explicit CResFileReader(io::IReadFile* file) : m_file(file) {}
    long tell() override;
    unsigned int read(void* buffer, unsigned int bytes) override;
    bool seek(long position, bool relative) override;
    long getSize() override;

private:
    io::IReadFile* m_file;
};

}  // namespace kelvor::collada
