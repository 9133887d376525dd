// The environment's TrueType faces (by lower-cased file name) and fonts (by that name and pixel size).

#include "kelvor/gui/CGUIEnvironment.h"
#include "kelvor/gui/font/CGUITTFont.h"
#include "kelvor/io/IFileSystem.h"
#include "kelvor/io/IReadFile.h"

#include <algorithm>

namespace kelvor::gui {

bool CGUIEnvironment::STTFont::operator<(const STTFont& other) const {
    return name != other.name ? name < other.name : size < other.size;
}

namespace {

auto findFace(const std::vector<CGUIEnvironment::SFace>& faces, const std::string& key) {
    const auto at =
        std::lower_bound(faces.begin(), faces.end(), key,
                         [](const CGUIEnvironment::SFace& face, const std::string& k) { return face.name < k; });
    return at != faces.end() && at->name == key ? at : faces.end();
}

auto findTTFont(const std::vector<CGUIEnvironment::STTFont>& fonts, const std::string& key, std::uint32_t size) {
    const CGUIEnvironment::STTFont probe{key, size, nullptr};
    const auto at = std::lower_bound(fonts.begin(), fonts.end(), probe);
    return at != fonts.end() && at->name == key && at->size == size ? at : fonts.end();
}

}  // namespace

IGUIFont* CGUIEnvironment::getTTFont(const std::string& key, const char* fileName, io::IReadFile* file,
                                     std::uint32_t size) {
    auto faceAt = findFace(m_faces, key);
    if (faceAt == m_faces.end()) {
        const auto face = makeRef<CGUITTFace>();
        // Opened by the name as given, through the file system so that archives and the data folder count.
        boost::intrusive_ptr<io::IReadFile> opened = file;
        if (!opened && m_fileSystem && fileName) opened = m_fileSystem->createAndOpenFile(fileName);
        const bool loaded = opened ? face->load(opened.get()) : face->load(fileName);
        if (!loaded) return nullptr;
        SFace entry{key, face};
        const auto at = std::lower_bound(m_faces.begin(), m_faces.end(), key,
                                         [](const SFace& f, const std::string& k) { return f.name < k; });
        faceAt = m_faces.insert(at, std::move(entry));
    }
    if (const auto found = findTTFont(m_ttFonts, key, size); found != m_ttFonts.end()) return found->font.get();

    const auto font = makeRef<CGUITTFont>(m_driver.get());
    if (!font->attach(faceAt->face.get(), size, 0, video::SColor{0, 0, 0, 0})) return nullptr;
    STTFont entry{key, size, font};
    m_ttFonts.insert(std::lower_bound(m_ttFonts.begin(), m_ttFonts.end(), entry), entry);
    return font.get();
}

IGUIFont* CGUIEnvironment::getTTFont(const char* fileName, std::uint32_t size) {
    if (!fileName) return nullptr;
    return getTTFont(lowerCaseKey(fileName), fileName, nullptr, size);
}

IGUIFont* CGUIEnvironment::getTTFont(io::IReadFile* file, std::uint32_t size) {
    if (!file) return nullptr;
    return getTTFont(lowerCaseKey(file->getFileName()), nullptr, file, size);
}

bool CGUIEnvironment::removeTTFont(const std::string& key, std::uint32_t size) {
    if (findFace(m_faces, key) == m_faces.end()) return false;
    const auto found = findTTFont(m_ttFonts, key, size);
    if (found == m_ttFonts.end()) return false;
    m_ttFonts.erase(found);
    removeTTFontFace(key);
    return true;
}

bool CGUIEnvironment::removeTTFontFace(const std::string& key) {
    const auto found = findFace(m_faces, key);
    if (found == m_faces.end()) return false;
    if (std::any_of(m_ttFonts.begin(), m_ttFonts.end(), [&](const STTFont& font) { return font.name == key; }))
        return false;
    m_faces.erase(found);
    return true;
}

bool CGUIEnvironment::removeTTFont(const char* fileName, std::uint32_t size) {
    return removeTTFont(lowerCaseKey(fileName), size);
}

bool CGUIEnvironment::removeTTFont(io::IReadFile* file, std::uint32_t size) {
    return file && removeTTFont(lowerCaseKey(file->getFileName()), size);
}

bool CGUIEnvironment::removeTTFontFace(const char* fileName) {
    return removeTTFontFace(lowerCaseKey(fileName));
}

bool CGUIEnvironment::removeTTFontFace(io::IReadFile* file) {
    return file && removeTTFontFace(lowerCaseKey(file->getFileName()));
}

}  // namespace kelvor::gui
