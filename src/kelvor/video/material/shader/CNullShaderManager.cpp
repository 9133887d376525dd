/*
 * Implements shaders for the null driver, which exist as registered names and ids without
 * compiling anything; the overload that takes sources forwards to the one that takes a name.
 */
#include "kelvor/video/material/shader/CNullShaderManager.h"

namespace kelvor::video {

CNullShader::CNullShader(IVideoDriver* driver) : IShader(0, "", driver) {}

CNullShader::CNullShader(std::uint16_t id, const char* name, IVideoDriver* driver) : IShader(id, name, driver) {
    // Set directly because this shader has no attribute definitions from which a mask could be
    // derived.
    setVertexAttributeMask(VertexMask::Position);
}

boost::intrusive_ptr<IShader> CNullShaderManager::createShader(const char* name) {
    if (const auto& existing = getShader(getShaderID(name))) return existing;
    const boost::intrusive_ptr<IShader> shader = new CNullShader(getNextShaderID(), name, getDriver());
    // When registration fails, the local pointer holds the only reference and the new shader is
    // destroyed on return.
    return addShader(shader) ? shader : nullptr;
}

boost::intrusive_ptr<IShader> CNullShaderManager::createShader(const char* name, const char*, const char*, const char*,
                                                               const char*) {
    return createShader(name);
}

boost::intrusive_ptr<IShader> CNullShaderManager::createEmptyShader(const char*) {
    return new CNullShader(getDriver());
}

}  // namespace kelvor::video
