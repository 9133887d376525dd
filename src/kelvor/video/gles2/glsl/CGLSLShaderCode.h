#pragma once

#include "kelvor/video/gles2/CGLContext.h"
#include "kelvor/video/gles2/glsl/IShaderCode.h"

#include <string>
#include <string_view>

namespace kelvor::video {

enum class E_SHADER_TYPE : std::uint32_t { Vertex = 4, Fragment = 14, None = 16 };

/// One stage of a program: its texts, which are kept for the next context, and its shader object.
class CGLSLShaderCode final : public IShaderCode, public IGLResource {
public:
    /// The defines come before the source. Nothing is compiled yet.
    CGLSLShaderCode(CGLContext& context, std::string_view source, E_SHADER_TYPE type, std::string_view defines);
    ~CGLSLShaderCode() override;

    std::uint32_t getSize() const { return static_cast<std::uint32_t>(m_defines.size() + m_source.size()); }
    bool hasSameText(const CGLSLShaderCode& other) const;

    /// Makes the shader object unless it is there. False, and logged, when the text does not compile.
    bool compileShader();
    /// Makes the shader object again from the kept texts, after the context was lost. A stage that another program
    /// has already made again is kept as it is.
    bool rmRecompileShader() { return compileShader(); }
    void releaseGLObject() override;

    void deserializeAttributes(io::IAttributes*) override { updateHashValue(); }
    void updateHashValue() override { updateHash(m_source, m_defines, m_type); }

private:
    /// The type, then every byte of the defines and of the source.
    void updateHash(std::string_view source, std::string_view defines, E_SHADER_TYPE type);

    std::string m_source;
    std::string m_defines;
    E_SHADER_TYPE m_type;
};

/// The step of the hashes of stages and of programs.
constexpr std::uint32_t hashShaderByte(std::uint32_t hash, std::uint8_t byte) {
    return hash * 13 + byte;
}

/// What the compiler or the linker had to say about a shader object or a program.
std::string getInfoLog(GLuint object, decltype(&glGetShaderiv) getInteger, decltype(&glGetShaderInfoLog) getLog);

}  // namespace kelvor::video
