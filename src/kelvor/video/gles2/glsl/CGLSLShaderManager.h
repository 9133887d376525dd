#pragma once

#include "kelvor/video/gles2/glsl/CGLSLShaderCode.h"
#include "kelvor/video/material/shader/IShaderManager.h"

#include <map>
#include <optional>

namespace kelvor::video {

class CCommonGLDriverBase;

/// Builds GLSL programs. Every stage starts with the driver's option defines and the text of "glsl.config", and
/// stages of the same text are compiled once.
class CGLSLShaderManager final : public IShaderManager {
public:
    using IShaderManager::createShader;

    boost::intrusive_ptr<IShader> createShader(const char* name, const char* vertexSource, const char* vertexDefines,
                                               const char* fragmentSource, const char* fragmentDefines) override;
    boost::intrusive_ptr<IShader> createEmptyShader(const char* name) override;
    std::uint16_t removeUnusedShaders() override;
    void clearDriverSpecificResources() override;

    std::size_t getShaderCodeCount() const { return m_codes.size(); }

private:
    CCommonGLDriverBase& getGLDriver() const;
    /// A new program from the texts, each stage with the prelude before its defines; registered when it links.
    boost::intrusive_ptr<IShader> createShaderImpl(const char* name, const char* vertexSource,
                                                   const char* vertexDefines, const char* fragmentSource,
                                                   const char* fragmentDefines);
    void initAdditionalConfig();
    std::string makePrelude();
    boost::intrusive_ptr<CGLSLShaderCode> createShaderCode(const char* source, E_SHADER_TYPE type,
                                                           const std::string& defines);

    std::multimap<std::uint32_t, boost::intrusive_ptr<CGLSLShaderCode>> m_codes;
    std::optional<std::string> m_config;
};

/// Knows which GLSL the context speaks.
class CGLSLShaderHandler {
public:
    /// The digit before the first dot and the fraction after it: 100 for "OpenGL ES GLSL ES 1.00", 0 without a number.
    static std::uint32_t parseLanguageVersion(std::string_view text);

    /// False when the context cannot run programs.
    bool doVersionCheck(std::uint32_t glVersion);
    /// Readies the handler for the driver's shader manager, on every new context. GLSL needs nothing there.
    bool initShaderHandler(IShaderManager*) { return true; }
    std::uint32_t getShaderLanguageVersion() const { return m_languageVersion; }

private:
    std::uint32_t m_languageVersion = 0;
};

}  // namespace kelvor::video
