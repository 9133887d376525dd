#pragma once

#include <boost/intrusive_ptr.hpp>
#include <string>
#include <string_view>

namespace kelvor::video {
class ITexture;
class IVideoDriver;
}  // namespace kelvor::video

namespace kelvor::io {

/// How attribute files refer to a texture: "path;name", with "<null>" as the path of one that came from no file.
/// Empty when either argument is null.
std::string toString(const video::ITexture* texture, video::IVideoDriver* driver);

/// The texture registered under the name, or else the path loaded under that name. A text without ';' is both.
boost::intrusive_ptr<video::ITexture> fromString(std::string_view text, video::IVideoDriver* driver);

}  // namespace kelvor::io
