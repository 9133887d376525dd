#pragma once

#include "kelvor/video/material/shader/IShaderManager.h"

namespace kelvor::video {

/// The null driver's shader: no program and no uniforms.
class CNullShader : public IShader {
public:
    /// Nameless, with id 0.
    explicit CNullShader(IVideoDriver* driver);
    /// Reads the position only.
    CNullShader(std::uint16_t id, const char* name, IVideoDriver* driver);

    void releaseDriverSpecificResources() override {}
    std::uint32_t getHashValue() const override { return getID(); }
    std::uint32_t getShaderSize() const override { return 0; }
    virtual void bindShader() const {}
};

class CNullShaderManager : public IShaderManager {
public:
    using IShaderManager::createShader;

    /// The registered shader of that name, or else a new one.
    boost::intrusive_ptr<IShader> createShader(const char* name);
    /// The texts are ignored.
    boost::intrusive_ptr<IShader> createShader(const char* name, const char* vertexSource, const char* vertexDefines,
                                               const char* fragmentSource, const char* fragmentDefines) override;
    boost::intrusive_ptr<IShader> createEmptyShader(const char* name) override;
};

}  // namespace kelvor::video
