// The environment's shared fonts and sprite banks: sorted arrays searched by key, never evicted.

#include "kelvor/gui/CGUIEnvironment.h"
#include "kelvor/gui/IGUISpriteBank.h"
#include "kelvor/gui/font/BuiltInFont.h"
#include "kelvor/gui/font/CGUIFont.h"
#include "kelvor/gui/font/CGUISpriteBank.h"
#include "kelvor/gui/font/CGUITTFont.h"
#include "kelvor/io/IFileSystem.h"
#include "kelvor/io/IReadFile.h"
#include "kelvor/io/IVuvARUReader.h"
#include "kelvor/os/Printer.h"
#include "kelvor/video/driver/DriverTypes.h"
#include "kelvor/video/driver/IVideoDriver.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <memory>

namespace kelvor::gui {

namespace {

// The capitals keep this entry apart from font files: getFont lower-cases its key, so no file name
// can ever match it. getBuiltInFont searches with this exact spelling.
constexpr const char* BuiltInFontName = "#DefaultFont";

// Names compare as unsigned bytes, which std::string does.
template <class Entry>
typename std::vector<Entry>::const_iterator findByName(const std::vector<Entry>& cache, const std::string& name) {
    // lower_bound stops at the first name that is not smaller, which may be a different one:
    // searching "courier" in "arial", "times" stops at "times". The equality test below turns that
    // into a miss.
    const auto at = std::lower_bound(cache.begin(), cache.end(), name,
                                     [](const Entry& entry, const std::string& key) { return entry.name < key; });
    return at != cache.end() && at->name == name ? at : cache.end();
}

// Does not look for duplicates, so callers search first. Inserting may move the entries and
// invalidates iterators, but the fonts and banks themselves stay where they are, so pointers
// already given out remain good.
template <class Entry>
void insertSorted(std::vector<Entry>& cache, Entry entry) {
    const auto at = std::lower_bound(cache.begin(), cache.end(), entry.name,
                                     [](const Entry& e, const std::string& key) { return e.name < key; });
    cache.insert(at, std::move(entry));
}

}  // namespace

std::string lowerCaseKey(const char* name) {
    // A std::string must not be built from a null pointer, so null becomes the empty key.
    std::string key = name ? name : "";
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return key;
}

void CGUIEnvironment::loadBuiltInFont() {
    // Declared outside the `if` so that the option object lives until the function returns and
    // covers font->load below. Inside the block it would be destroyed at once.
    std::unique_ptr<video::CScopedDriverOption> commitOption;
    if (m_driver)
        commitOption =
            std::make_unique<video::CScopedDriverOption>(*m_driver, video::DriverOption::ForceCommitTextures, false);
    const std::span<const std::uint8_t> data = builtInFontData();
    boost::intrusive_ptr<io::IReadFile> file =
        m_fileSystem ? m_fileSystem->createMemoryReadFile(data.data(), static_cast<std::int32_t>(data.size()),
                                                          BuiltInFontName, false)
                     : nullptr;
    const auto font = adopt(new CGUIFont(this, BuiltInFontName));
    // Without a file system `file` is null, and testing it first keeps load from being called with
    // it. On failure the font is released and never enters the cache.
    if (!file || !font->load(file.get())) {
        os::Printer::log("Error: Could not load built-in Font. Did you compile without the BMP loader?", ELL_ERROR);
        return;
    }
    insertSorted(m_fonts, SFont{BuiltInFontName, font});
}

IGUIFont* CGUIEnvironment::getBuiltInFont() const {
    const auto found = findByName(m_fonts, BuiltInFontName);
    return found != m_fonts.end() ? found->font.get() : nullptr;
}

// The cache is searched before the disk, so a cached font is returned even if its file has gone.
// Names that differ only in the case of A to Z share an entry, while the file is opened with the
// spelling given. Failures are not cached, so a later call tries again.
IGUIFont* CGUIEnvironment::getFont(const char* fileName) {
    const std::string key = lowerCaseKey(fileName);
    if (const auto found = findByName(m_fonts, key); found != m_fonts.end()) return found->font.get();
    if (!fileName || !m_fileSystem || !m_fileSystem->existFile(fileName)) {
        os::Printer::log("Could not load font because the file does not exist", key.c_str(), ELL_ERROR);
        return nullptr;
    }

    // Image is the default: it holds when there is no reader, no `font` element, or a type that is
    // not recognised.
    enum class Kind { Image, Bitmap, Vector } kind = Kind::Image;
    boost::intrusive_ptr<io::IXMLReader> reader = m_fileSystem->createXMLReader(fileName);
    if (reader) {
        while (reader->read()) {
            if (reader->getNodeType() != io::XML_NODE_ELEMENT || std::wcscmp(reader->getNodeName(), L"font") != 0)
                continue;
            const wchar_t* type = reader->getAttributeValueSafe(L"type");
            if (std::wcscmp(type, L"vector") == 0)
                kind = Kind::Vector;
            else if (std::wcscmp(type, L"bitmap") == 0)
                kind = Kind::Bitmap;
            // Only the first `font` element counts. Stopping here also leaves the reader on that
            // element, and the bitmap load below continues with this same reader.
            break;
        }
    }
    if (kind == Kind::Vector)
        os::Printer::log("Unable to load font, XML vector fonts are not supported yet", key.c_str(), ELL_ERROR);

    if (kind == Kind::Bitmap) {
        // Texture names in the file are beside it. They are resolved against its folder rather than by moving the
        // working directory, on which nothing may depend.
        const auto font = adopt(new CGUIFont(this, fileName));
        const bool loaded = font->load(reader.get(), m_fileSystem->getFileDir(fileName));
        if (loaded) {
            insertSorted(m_fonts, SFont{key, font});
            return font.get();
        }
    }

    // Reached by plain images, by vector files after the message above, and by bitmap files whose
    // XML load failed. A failed font from the branch above is already released, so this one starts
    // fresh.
    const auto font = adopt(new CGUIFont(this, key.c_str()));
    if (!font->load(fileName)) return nullptr;
    insertSorted(m_fonts, SFont{key, font});
    return font.get();
}

IGUISpriteBank* CGUIEnvironment::getSpriteBank(const char* name) const {
    const std::string key = lowerCaseKey(name);
    if (const auto found = findByName(m_banks, key); found != m_banks.end()) return found->bank.get();
    if (!m_fileSystem || !name || !m_fileSystem->existFile(name))
        os::Printer::log("Could not load sprite bank because the file does not exist", name ? name : "", ELL_ERROR);
    return nullptr;
}

IGUISpriteBank* CGUIEnvironment::addEmptySpriteBank(const char* name) {
    const std::string key = name ? name : "";
    // A name that is taken gives null instead of the existing bank, so a non-null result is always
    // a new, empty one.
    if (findByName(m_banks, key) != m_banks.end()) return nullptr;
    const auto bank = adopt<IGUISpriteBank>(new CGUISpriteBank(this));
    insertSorted(m_banks, SSpriteBank{key, bank});
    // The cache's reference keeps the bank alive after the local pointer goes, so the caller's
    // pointer is borrowed.
    return bank.get();
}

}  // namespace kelvor::gui
