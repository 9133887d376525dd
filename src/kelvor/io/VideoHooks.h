#pragma once

#include <boost/intrusive_ptr.hpp>
#include <cstddef>
#include <memory>
#include <string>

namespace kelvor::video {
class CLight;
class ITexture;
class IVideoDriver;
}  // namespace kelvor::video

namespace kelvor::io {

/// Keeps a counted object of the video layer alive in this one, where its class is only declared. The definition is
/// needed just where a reference is made from a pointer, and callers who have such a pointer have included it.
template <class T>
class VideoRef {
public:
    VideoRef() = default;
    VideoRef(std::nullptr_t) {}
    VideoRef(T* object) : m_object(object, [reference = boost::intrusive_ptr<T>(object)](T*) {}) {}
    VideoRef(const boost::intrusive_ptr<T>& object) : VideoRef(object.get()) {}

    T* get() const { return m_object.get(); }

private:
    std::shared_ptr<T> m_object;
};

using TextureRef = VideoRef<video::ITexture>;
using LightRef = VideoRef<video::CLight>;
using DriverRef = VideoRef<video::IVideoDriver>;

/// What attributes need of the video layer. They are called with no null argument and no empty text.
struct SVideoHooks {
    DriverRef (*retainDriver)(video::IVideoDriver* driver) = nullptr;
    std::string (*textureToString)(video::ITexture* texture, video::IVideoDriver* driver) = nullptr;
    TextureRef (*textureFromString)(const char* text, video::IVideoDriver* driver) = nullptr;
};

/// The video layer fills all three before it hands out a driver. Until then attributes behave as without a driver.
inline SVideoHooks VideoHooks;

}  // namespace kelvor::io
