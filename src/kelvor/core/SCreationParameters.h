#pragma once

#include "kelvor/core/math/dimension2d.h"

#include <cstdint>

namespace kelvor {

class IEventReceiver;

namespace video {

enum class E_DRIVER_TYPE : std::uint32_t {
    Null = 0,
    OpenGLES = 0x1,       ///< What an application asks for to get the OpenGL ES 2.0 driver.
    OpenGLES2 = 0x8,      ///< What that driver answers.
    Programmable = 0x78,  ///< Any of these bits: the driver runs GLSL programs.
    // The device refuses these.
    Desktop1 = 0x80,
    Desktop2 = 0x100,
};

}  // namespace video

inline constexpr char EngineVersion[] = "0.1.0.2";

/// What a device is made from. The engine reads neither the reserved fields nor the bit depths and `vsync`, since the
/// host makes the surface.
struct SCreationParameters {
    video::E_DRIVER_TYPE driverType = video::E_DRIVER_TYPE::Null;
    core::dimension2di windowSize;
    std::uint8_t colorBits = 16;
    std::uint8_t depthBits = 16;
    bool fullscreen = false;
    bool stencilBuffer = false;
    bool vsync = false;
    std::uint8_t reserved0 = 0;
    std::uint32_t reserved1[3] = {};
    std::uint32_t reserved2 = 0x40000;
    std::uint8_t reserved3[3] = {};
    IEventReceiver* eventReceiver = nullptr;  ///< Not owned.
    std::uint32_t reserved4 = 0;
    std::uint8_t reserved5 = 0;
    std::int32_t reserved6[2] = {-1, -1};
    const char* versionString = EngineVersion;  ///< The version that the application was built against.
    // In bytes: the scene manager's shared batch buffers, and each of the driver's two append buffers.
    std::uint32_t batchVertexBufferSize = 0x500000;
    std::uint32_t batchIndexBufferSize = 0xA0000;
    std::uint32_t appendVertexBufferSize = 0x8000;
    std::uint32_t appendIndexBufferSize = 4096;
    float reserved7 = 1.0f;
    std::uint32_t reserved8 = 0;
};

}  // namespace kelvor
