/*
 * Loads a scene file into an image, has its records checked, and later takes apart what was built
 * into them. The constructor uses either the file's own memory or a stream, and sets m_root only
 * when the check passes, so the other methods test that pointer first. Once buffers are uploaded,
 * the removable sections can be dropped while the records stay in use. Teardown empties the record
 * fields one by one, detaches buffers that others still hold, and releases the records last.
 */
#include "kelvor/collada/CResFile.h"

#include "kelvor/collada/CResFileManager.h"
#include "kelvor/collada/check/CheckRecords.h"
#include "kelvor/collada/mesh/StoredRecords.h"
#include "kelvor/collada/records/SCollada.h"
#include "kelvor/io/IReadFile.h"
#include "kelvor/os/Printer.h"
#include "kelvor/video/buffer/IBuffer.h"
#include "kelvor/video/material/CMaterialVertexAttributeMap.h"
#include "kelvor/video/mesh/CMeshBuffer.h"
#include "kelvor/video/texture/CTextureManager.h"
#include "kelvor/video/texture/ITexture.h"

#include <climits>

namespace kelvor::collada {

long CResFileReader::tell() {
    return m_file->getPos();
}

// The engine file counts in signed 32 bits, so a larger request reads nothing instead of turning
// negative. A negative result becomes 0, because -1 as unsigned would claim 4294967295 bytes.
unsigned int CResFileReader::read(void* buffer, unsigned int bytes) {
    if (bytes > INT32_MAX) return 0;
    const std::int32_t count = m_file->read(buffer, static_cast<std::int32_t>(bytes));
    return count < 0 ? 0 : static_cast<unsigned int>(count);
}

bool CResFileReader::seek(long position, bool relative) {
    return m_file->seek(position, relative);
}

long CResFileReader::getSize() {
    return m_file->getSize();
}

CResFile::CResFile(CResFileManager* manager, const char* name, io::IReadFile* file, bool resident,
                   const res::File::ParentLoader& loadParent)
    : m_manager(manager), m_name(name ? name : "") {
    if (!file) {
        m_error = "no file";
        return;
    }
    bool failed;
    // The image is set up directly over the file's buffer, so m_keptFile must hold the file for as
    // long as the image lives. If any of the three conditions fails, the file is streamed instead,
    // and only that path can load a parent.
    if (resident && file->isAllInMemory() && file->getBuffer()) {
        m_keptFile = file;
        failed = m_image.Init(file->getBuffer(), static_cast<std::size_t>(file->getSize()));
    } else {
        const boost::intrusive_ptr<io::IReadFile> stream = m_manager ? m_manager->getReadFile(file) : file;
        if (!stream) {
            m_error = "the archive holds no scene file";
            return;
        }
        CResFileReader reader(stream.get());
        failed = m_image.Init(&reader, loadParent);
    }
    // Init returns true on failure. Returning here leaves m_root null, which is what isLoaded
    // reports.
    if (failed) {
        m_error = m_image.getError();
        return;
    }
    m_root = checkRecords(m_image, m_error);
    if (m_root) tellDoubtfulVertices();
}

// Only a warning: the file stays loaded. The search stops at the first doubtful geometry, so a
// file logs at most one line.
void CResFile::tellDoubtfulVertices() const {
    // Damage that leaves the records sound can still change the vertices into values that no writer makes.
    for (const SGeometry& geometry : m_root->geometries) {
        const SMesh* mesh = geometry.getMesh();
        if (const char* doubt = mesh ? findVertexValueDoubt(*mesh) : nullptr) {
            const std::string where = m_name + ": " + doubt + " in " + geometry.id.c_str();
            os::Printer::log("Scene file holds damaged vertices", where.c_str(), ELL_WARNING);
            return;
        }
    }
}

// The release runs in the destructor's body because it walks the records, and the members that
// hold them are still alive there.
CResFile::~CResFile() {
    releaseObjects();
    // The records go before the files they point into.
}

// If A holds B, then B.hold(A) finds that A keeps B loaded and returns false. Holding itself
// returns true and adds nothing. If A holds B and B holds C, A.hold(C) adds no entry, since C is
// already kept through B.
bool CResFile::hold(CResFile* other) {
    if (!other || other->keepsLoaded(this)) return other == this;
    if (!keepsLoaded(other)) m_held.emplace_back(other);
    return true;
}

// The recursion ends because hold refuses any link that would close a circle.
bool CResFile::keepsLoaded(const CResFile* other) const {
    if (other == this) return true;
    for (const auto& held : m_held) {
        if (held->keepsLoaded(other)) return true;
    }
    return false;
}

void CResFile::setStreamPath(const char* path) {
    m_streamPath = path ? path : "";
    // The records get a pointer into m_streamPath, a member, so the characters outlive this call.
    // A null or empty path reaches them as null.
    if (m_root) m_root->streamPath.set(m_streamPath.empty() ? nullptr : m_streamPath.c_str());
}

void CResFile::releaseRemovableBuffer(boost::intrusive_ptr<video::IBuffer>& buffer) {
    if (!buffer) return;
    // With a graphics object, the buffer keeps its size and drops its system memory. Without one,
    // that memory is the sole source of the contents, so a buffer that does not own it must copy
    // it before the sections go.
    if (buffer->hasFlag(video::IBuffer::HasGraphicsObject)) {
        buffer->reset(buffer->getSize(), nullptr, false);
    } else if (!buffer->hasFlag(video::IBuffer::OwnsSystemCopy)) {
        os::Printer::log("Buffer released is not in VRAM", ELL_WARNING);
        buffer->copy();
    }
}

void CResFile::releaseBuffer(boost::intrusive_ptr<video::IBuffer>& buffer) {
    if (!buffer) return;
    // The caller's pointer counts as one reference, so more than 1 means that someone else keeps
    // the buffer. Without a graphics object no contents remain, hence size 0.
    if (buffer->getReferenceCount() > 1 && !buffer->hasFlag(video::IBuffer::OwnsSystemCopy)) {
        // Its system copy is the file's memory, which is about to go.
        buffer->reset(buffer->hasFlag(video::IBuffer::HasGraphicsObject) ? buffer->getSize() : 0, nullptr, false);
    }
    buffer = nullptr;
}

namespace {

/// Hands the counted field's object over to a pointer, leaving the field empty.
template <class T>
boost::intrusive_ptr<T> take(res::CountedPtr<T>& field) {
    // The pointer takes its reference before the field gives up its own. A count of 1 goes to 2
    // and back to 1; in the other order the object would be destroyed in between.
    boost::intrusive_ptr<T> object(field.get());
    field.reset();
    return object;
}

}  // namespace

void CResFile::releaseRemovableBuffer(std::uint8_t flags) {
    if (!m_root || !m_image.hasSections()) return;
    for (SGeometry& geometry : m_root->geometries) {
        SMesh* mesh = geometry.getMesh();
        if (!mesh || !(flags & 1)) continue;
        // The buffer is moved out only because the release works on another pointer type; the
        // field gets the same buffer back.
        const auto release = [](res::CountedPtr<video::IBuffer>& field) {
            auto buffer = take(field);
            releaseRemovableBuffer(buffer);
            field.reset(buffer);
        };
        if (SInterleavedLayout* layout = mesh->getLayout()) {
            release(layout->buffer);
            // The record's data handle is cleared as well, so that nothing reads the vertices
            // through it after the sections are freed.
            layout->data.handle = 0;
        }
        for (SSource& source : mesh->getSources()) {
            release(source.buffer);
            source.data.handle = 0;
        }
        for (SMeshBuffer& group : mesh->groups) {
            release(group.indexBuffer);
            group.indices.handle = 0;
        }
    }
    for (SController& controller : m_root->controllers) {
        SSkin* skin = controller.getSkin();
        if (!skin || !(flags & 2)) continue;
        auto buffer = take(skin->influenceBuffer);
        releaseRemovableBuffer(buffer);
        skin->influenceBuffer.reset(buffer);
    }
    // Must come last: the copies made above still read from these sections.
    m_image.releaseSections();
}

// Does nothing on a second call, because m_root is null by then, so the destructor may follow an
// explicit call. Without a manager, textures lose the record's reference but are not removed from
// any registry.
void CResFile::releaseObjects() {
    if (!m_root) return;
    const bool autoUnload = m_manager && m_manager->getAutoUnload();
    for (SImage& image : m_root->images) {
        boost::intrusive_ptr<video::ITexture> texture = take(image.texture);
        video::CTextureManager* textures = m_manager ? m_manager->getTextureManager() : nullptr;
        // Held here and by the manager's registry alone.
        constexpr std::int32_t OnlyTheManager = 2;
        // The field is already empty, so the two references are the local pointer and the
        // registry. A count of 3 means another user, and the texture stays registered.
        if (texture && autoUnload && textures && texture->getReferenceCount() == OnlyTheManager) {
            textures->removeTexture(texture);
        }
    }
    for (SGeometry& geometry : m_root->geometries) {
        SMesh* mesh = geometry.getMesh();
        if (!mesh) continue;
        if (SInterleavedLayout* layout = mesh->getLayout()) {
            auto buffer = take(layout->buffer);
            releaseBuffer(buffer);
        }
        for (SSource& source : mesh->getSources()) {
            auto buffer = take(source.buffer);
            releaseBuffer(buffer);
        }
        for (SMeshBuffer& group : mesh->groups) {
            auto buffer = take(group.indexBuffer);
            releaseBuffer(buffer);
            group.sharedMeshBuffer.reset();
        }
    }
    for (SController& controller : m_root->controllers) {
        if (SSkin* skin = controller.getSkin()) {
            auto buffer = take(skin->influenceBuffer);
            releaseBuffer(buffer);
        }
    }
    // The loops above reach every object through the records, so these are released after them,
    // and the pointer is cleared so that isLoaded turns false.
    releaseRecords(*m_root);
    m_root = nullptr;
}

}  // namespace kelvor::collada
