#include "kelvor/video/texture/TextureReference.h"

#include "kelvor/video/driver/IVideoDriver.h"
#include "kelvor/video/texture/CTextureManager.h"

namespace kelvor::io {

std::string toString(const video::ITexture* texture, video::IVideoDriver* driver) {
    if (!texture || !driver) return {};
    const auto* const properties = driver->getTextureManager()->getProperties(texture->getId());
    return (properties && !properties->path.empty() ? properties->path : "<null>") + ';' + texture->getName();
}

boost::intrusive_ptr<video::ITexture> fromString(std::string_view text, video::IVideoDriver* driver) {
    if (!driver || text.empty()) return nullptr;
    const size_t separator = text.find(';');
    const std::string path(text.substr(0, separator));
    const std::string name(separator == std::string_view::npos ? text : text.substr(separator + 1));
    return driver->getTextureManager()->getTexture(path.c_str(), name.c_str());
}

}  // namespace kelvor::io
