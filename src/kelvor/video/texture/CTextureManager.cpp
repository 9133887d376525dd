/*
 * Keeps a driver's textures in a collection under a unique name and a small id, and creates,
 * renames and removes them there. The creating overloads of addTexture settle the name through
 * resolveName, obtain a texture and pass it to the registering overload, which stores it and
 * writes the id back into it. Removal ends in remove, which also clears the bare pointers in the
 * placeholder slots and the unloadable list. Those pointers hold no reference and rely on the
 * collection's.
 */
#include "kelvor/video/texture/CTextureManager.h"

#include "kelvor/core/SIDedCollection.h"
#include "kelvor/io/VideoHooks.h"
#include "kelvor/os/Printer.h"
#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/image/CImage.h"
#include "kelvor/video/image/IImageLoader.h"
#include "kelvor/video/image/IImageWriter.h"
#include "kelvor/video/texture/SMapTextureWrite.h"
#include "kelvor/video/texture/TextureReference.h"

#include <algorithm>
#include <cstring>

namespace kelvor::video {

using TexturePtr = CTextureManager::TexturePtr;

struct CTextureManager::SCollection : core::detail::SIDedCollection<TexturePtr, uint16_t, STextureProperties> {};

namespace {

struct SPlaceHolderLook {
    const char* baseName;
    SColor color;
};

// Indexed by the value of E_PLACE_HOLDER, so the entries have to stay in the order of that enum.
constexpr SPlaceHolderLook PlaceHolderLooks[] = {{"kelvor::texture-not-found", {255, 0, 128, 255}},
                                                 {"kelvor::texture-bind-failed", {55, 215, 55, 255}}};

std::string makePlaceHolderName(const SPlaceHolderLook& look, E_TEXTURE_TYPE type) {
    std::string name = std::string(look.baseName) + '-' + getTextureTypeName(type);
    for (char& c : name) c = c == ' ' ? '-' : c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return name;
}

void paintPlaceHolder(ITexture& texture, SColor color) {
    for (uint8_t face = 0; face < texture.getFaceCount(); ++face) {
        const SMapTextureWrite texel(&texture, 0, static_cast<E_TEXTURE_CUBE_MAP_FACE>(face));
        // The copy is cut to the size of the level, so a level smaller than a colour is not
        // written past its end. A face that cannot be mapped is skipped.
        if (texel) std::memcpy(texel.get(), &color, std::min<size_t>(sizeof(color), texture.getLevelSize(0)));
    }
    texture.setMinFilter(E_TEXTURE_FILTER_TYPE::Nearest);
    texture.setMagFilter(E_TEXTURE_FILTER_TYPE::Nearest);
}

/// Steps the letters after the stem through A to Z, AA to AZ, BAA and on. False when the name may not grow any more.
bool stepSuffix(std::string& name, size_t stemLength) {
    constexpr size_t MaxLength = 1015;
    if (name.back() != 'Z') {
        ++name.back();
        return true;
    }
    // Tested only where the name would grow, so the last letter may still step at full length.
    // This limit is what ends the search in resolveName.
    if (name.size() >= MaxLength) return false;

    // Trailing Zs of the suffix turn to A, the letter before them steps, and one A is added:
    // wallAZ becomes wallBAA. Stopping at the stem protects its own letters: with the stem QUIZ,
    // QUIZZ becomes QUIZAA.
    size_t end = name.size();
    while (end > stemLength && name[end - 1] == 'Z') name[--end] = 'A';
    if (end > stemLength) ++name[end - 1];
    name += 'A';
    return true;
}

/// Attributes lie below the video layer and reach textures through these.
void installAttributeHooks() {
    io::VideoHooks = {
        [](IVideoDriver* driver) { return io::DriverRef(driver); },
        [](ITexture* texture, IVideoDriver* driver) { return io::toString(texture, driver); },
        [](const char* text, IVideoDriver* driver) { return io::TextureRef(io::fromString(text, driver)); },
    };
}

}  // namespace

// The driver is only stored here and must not be called, as it may still be under construction.
CTextureManager::CTextureManager(IVideoDriver* driver)
    : m_textures(std::make_unique<SCollection>()),
      m_driver(driver),
      m_loaders(createImageLoaders()),
      m_writers{createImageWriterJPG(), createImageWriterTGA(), createImageWriterPNG()} {
    installAttributeHooks();
}

CTextureManager::~CTextureManager() {
    // Forced, so that textures still held elsewhere are also unregistered and do not keep the id
    // of a collection that is gone.
    removeAll(true);
}

TexturePtr CTextureManager::findTexture(const char* name) const {
    return name ? getTextureById(m_textures->getId(name)) : nullptr;
}

TexturePtr CTextureManager::getTextureById(uint16_t id) const {
    return m_textures->get(id);
}

uint16_t CTextureManager::getTextureCount() const {
    return m_textures->size();
}

// A position is not an id: it shifts when a texture with an earlier name comes or goes. The walk
// starts from the front on each call.
TexturePtr CTextureManager::getTextureAt(size_t position) const {
    if (position >= m_textures->size()) return nullptr;
    auto id = m_textures->idBegin();
    while (position-- > 0) ++id;
    return getTextureById(*id);
}

const CTextureManager::STextureProperties* CTextureManager::getProperties(uint16_t id) const {
    return m_textures->contains(id) ? &m_textures->getProperties(id) : nullptr;
}

bool CTextureManager::isRegistered(const ITexture* texture) const {
    // The id alone proves nothing, so the texture stored under it has to be this very object. The
    // id is read from the texture, which must therefore still be alive.
    return texture && m_textures->get(texture->getId()) == texture;
}

/// Gives the texture to return instead of a new one, or else leaves in `name` one that is free.
TexturePtr CTextureManager::resolveName(std::string& name, bool reportExisting) const {
    TexturePtr existing = findTexture(name.c_str());
    if (!existing) return nullptr;
    if (reportExisting) {
        os::Printer::logf(ELL_INFORMATION, "adding texture %s: name exists already", name.c_str());
        return existing;
    }

    // With wall taken, this tries wallA, then wallB and so on. When the names run out, the
    // existing texture is returned even though the caller asked for a new one.
    std::string candidate = name + 'A';
    while (findTexture(candidate.c_str())) {
        if (stepSuffix(candidate, name.size())) continue;
        os::Printer::logf(ELL_ERROR, "adding texture %s: Could not generate a unique name", name.c_str());
        return existing;
    }
    name = std::move(candidate);
    return nullptr;
}

STextureDesc CTextureManager::describeNewTexture(STextureDesc description, bool bringsMipmaps) const {
    description.usage = hasOption(TextureOption::SystemUsage)    ? E_BUFFER_USAGE::System
                        : hasOption(TextureOption::DynamicUsage) ? E_BUFFER_USAGE::Dynamic
                                                                 : E_BUFFER_USAGE::Static;
    // A texture made from a bare size brings no levels, so for it the driver's option alone
    // decides.
    description.hasMipmaps =
        m_driver->hasOption(DriverOption::Mipmaps) || (bringsMipmaps && hasOption(TextureOption::KeepMipmaps));
    return description;
}

TexturePtr CTextureManager::addTexture(const char* name, const STextureDesc& description, bool reportExisting) {
    if (!name) return nullptr;
    std::string freeName = name;
    if (TexturePtr existing = resolveName(freeName, reportExisting)) return existing;

    // An empty size is the driver's to report.
    const auto [width, height, depth] = std::array{description.width, description.height, description.depth};
    if (std::min({width, height, depth}) > 0 &&
        !pixel_format::isSizeSupported(description.format, width, height, depth)) {
        os::Printer::logf(ELL_ERROR, "adding texture %s: size %ux%ux%u not supported", name, width, height, depth);
        return nullptr;
    }
    TexturePtr texture = m_driver->createTexture(freeName.c_str(), description);
    // If the driver gave null, this call and the next do nothing, and null goes back to the
    // caller.
    addTexture(texture, description.format);
    if (description.isUnloadable) markTextureAsUnloadable(texture);
    return texture;
}

TexturePtr CTextureManager::addTexture(const core::dimension2d<int>& size, const char* name, E_PIXEL_FORMAT format,
                                       bool reportExisting) {
    // Negative sides become 0 before the cast, which would turn -1 into 4294967295. A size of 0
    // then skips the size check and reaches the driver.
    const STextureDesc description{.format = format,
                                   .width = static_cast<uint32_t>(std::max(size.width, 0)),
                                   .height = static_cast<uint32_t>(std::max(size.height, 0))};
    return addTexture(name, describeNewTexture(description, false), reportExisting);
}

TexturePtr CTextureManager::addTexture(const char* name, const ImagePtr& image, bool reportExisting,
                                       E_TEXTURE_LAYOUT layout) {
    if (!name || !image) return nullptr;
    std::string freeName = name;
    if (TexturePtr existing = resolveName(freeName, reportExisting)) return existing;

    TexturePtr texture = createTextureFromImage(freeName.c_str(), *image, layout);
    addTexture(texture, image->getPixelFormat());
    return texture;
}

uint16_t CTextureManager::addTexture(const TexturePtr& texture, E_PIXEL_FORMAT fileFormat, const char* path) {
    if (!texture) return ITexture::NoId;
    const uint16_t id = m_textures->insert(texture->getName(), texture);
    if (id == ITexture::NoId) return id;

    m_textures->getProperties(id) = {path ? path : "", fileFormat};
    // Set only after the insertion succeeded, because isRegistered looks the texture up by this
    // id.
    texture->m_id = id;
    return id;
}

bool CTextureManager::renameTexture(const TexturePtr& texture, const char* name) {
    if (!name || !isRegistered(texture.get())) return false;

    // The collection forgets the properties on renaming, and without its path a texture could not be reloaded.
    const uint16_t id = texture->getId();
    // Copied before the renaming and put back after it; a refused name returns before anything is
    // changed.
    STextureProperties properties = m_textures->getProperties(id);
    if (!m_textures->rename(id, name)) return false;
    m_textures->getProperties(id) = std::move(properties);
    texture->m_name = m_textures->getName(id);
    return true;
}

void CTextureManager::markTextureAsUnloadable(const TexturePtr& texture) {
    // Unregistered textures are ignored, since only remove takes a dying texture off this list.
    // The count keeps a texture from being listed twice.
    if (isRegistered(texture.get()) && std::count(m_unloadable.begin(), m_unloadable.end(), texture.get()) == 0) {
        m_unloadable.push_back(texture.get());
    }
}

/// The one way out of the collection, so that no slot or list is left pointing at a dead texture.
bool CTextureManager::remove(ITexture* texture, bool force) {
    // The collection's own reference makes the count 1, so anything above that means another
    // holder.
    if (!isRegistered(texture) || (!force && texture->getReferenceCount() > 1)) return false;

    std::erase(m_unloadable, texture);
    for (auto& slots : m_placeHolders)
        std::replace(slots.begin(), slots.end(), texture, static_cast<ITexture*>(nullptr));
    // The id is cleared before the collection lets go, because that may destroy the texture.
    return m_textures->remove(std::exchange(texture->m_id, ITexture::NoId), true);
}

bool CTextureManager::removeTexture(ITexture* texture) {
    // The mark is dropped even when the texture then stays because something else holds it.
    std::erase(m_unloadable, texture);
    return remove(texture, false);
}

bool CTextureManager::removeTexture(TexturePtr& texture) {
    // An unregistered texture may die with the caller's reference.
    ITexture* const registered = isRegistered(texture.get()) ? texture.get() : nullptr;
    // This reference would make remove refuse, so it has to go first. The collection's own keeps a
    // registered texture alive meanwhile.
    texture.reset();
    return removeTexture(registered);
}

uint16_t CTextureManager::removeAll(bool force) {
    uint16_t removed = 0;
    for (auto next = m_textures->idBegin(); next != m_textures->idEnd();) {
        // The iterator moves on before the removal, so it does not stand on the entry that goes.
        if (remove(m_textures->get(*next++).get(), force)) ++removed;
    }
    return removed;
}

ITexture* CTextureManager::getPlaceHolder(E_PLACE_HOLDER holder, E_TEXTURE_TYPE type) {
    if (static_cast<size_t>(type) >= TextureTypeCount) return nullptr;
    ITexture*& slot = m_placeHolders[static_cast<size_t>(holder)][static_cast<size_t>(type)];
    if (slot) return slot;

    const ELOG_LEVEL logLevel = os::Printer::getLogLevel();
    // Silenced because finding the name already registered is normal here and would be logged, as
    // would a failed creation.
    os::Printer::setLogLevel(ELL_NONE);
    const SPlaceHolderLook& look = PlaceHolderLooks[static_cast<size_t>(holder)];
    const uint16_t countBefore = getTextureCount();
    const STextureDesc description{.type = type, .format = E_PIXEL_FORMAT::R8G8B8A8};
    const TexturePtr texture = addTexture(makePlaceHolderName(look, type).c_str(), description);
    // A higher count means the texture is new. One found under its name, as after
    // clearPlaceHolders, is already painted and is left alone.
    if (getTextureCount() > countBefore) paintPlaceHolder(*texture, look.color);
    os::Printer::setLogLevel(logLevel);

    // After a failed creation the slot stays empty, so the next request tries again.
    if (isRegistered(texture.get())) slot = texture.get();
    return slot;
}

void CTextureManager::setPlaceHolder(E_PLACE_HOLDER holder, const TexturePtr& texture, E_TEXTURE_TYPE type) {
    if (type == E_TEXTURE_TYPE::Unknown && texture) type = texture->getType();
    if (static_cast<size_t>(type) >= TextureTypeCount) return;

    ITexture*& slot = m_placeHolders[static_cast<size_t>(holder)][static_cast<size_t>(type)];
    // A previous texture that is still held elsewhere stays registered and only loses its slot.
    removeTexture(slot);
    slot = texture.get();
}

void CTextureManager::clearPlaceHolder(E_TEXTURE_TYPE type, const ITexture* texture) {
    if (static_cast<size_t>(type) >= TextureTypeCount) return;
    // The same texture may serve both kinds of placeholder, so both rows are checked, but only for
    // this type.
    for (auto& slots : m_placeHolders) {
        if (slots[static_cast<size_t>(type)] == texture) slots[static_cast<size_t>(type)] = nullptr;
    }
}

void CTextureManager::clearPlaceHolders() {
    for (auto& slots : m_placeHolders) {
        for (ITexture*& slot : slots) {
            // A count of 1 is the collection's reference. The texture stays registered, so
            // getPlaceHolder can find it again by name.
            if (slot && slot->getReferenceCount() == 1) slot = nullptr;
        }
    }
}

void CTextureManager::clearDriverSpecificResources() {
    for (const uint16_t id : *m_textures) {
        // Dereferenced without a test, since addTexture registers no null texture. Unbinding
        // leaves names, ids and slots as they are.
        ITexture& texture = *m_textures->get(id);
        if (texture.isBound()) texture.unbind();
    }
}

}  // namespace kelvor::video
