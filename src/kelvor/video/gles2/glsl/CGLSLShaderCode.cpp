/*
 * Compiles one shader stage and identifies it by its text. The constructor stores the defines and
 * the source and hashes them; compileShader turns the same two strings into a shader object, and
 * getInfoLog fetches what the compiler said. Releasing the object leaves the texts in place, so
 * compileShader can run again.
 */
#include "kelvor/video/gles2/glsl/CGLSLShaderCode.h"

#include "kelvor/os/Printer.h"

#include <algorithm>

namespace kelvor::video {

std::string getInfoLog(GLuint object, decltype(&glGetShaderiv) getInteger, decltype(&glGetShaderInfoLog) getLog) {
    GLint size = 0;
    getInteger(object, GL_INFO_LOG_LENGTH, &size);
    // The reported size counts the closing NUL and is 0 when there is no log, so at least one byte
    // is kept. The length that comes back leaves the NUL out.
    std::string text(static_cast<std::size_t>(std::max(size, 1)), '\0');
    GLsizei length = 0;
    getLog(object, static_cast<GLsizei>(text.size()), &length, text.data());
    text.resize(static_cast<std::size_t>(length));
    return text;
}

CGLSLShaderCode::CGLSLShaderCode(CGLContext& context, std::string_view source, E_SHADER_TYPE type,
                                 std::string_view defines)
    : IGLResource(context),
      m_source(source),
      m_defines(std::string(defines) + "#define KELVOR_OPENGLES_2\n"),
      m_type(type) {
    updateHash(m_source, m_defines, m_type);
}

void CGLSLShaderCode::updateHash(std::string_view source, std::string_view defines, E_SHADER_TYPE type) {
    m_hash = static_cast<std::uint32_t>(type);
    // A step is hash * 13 + byte, wrapping at 32 bits: a vertex stage (4) whose defines begin with
    // 'A' (65) goes to 4 * 13 + 65 = 117.
    for (const std::string_view text : {defines, source})
        for (const char c : text) m_hash = hashShaderByte(m_hash, static_cast<std::uint8_t>(c));
}

CGLSLShaderCode::~CGLSLShaderCode() {
    releaseGLObject();
}

// Settles equal hashes, which different texts can share.
bool CGLSLShaderCode::hasSameText(const CGLSLShaderCode& other) const {
    return m_type == other.m_type && m_defines == other.m_defines && m_source == other.m_source;
}

bool CGLSLShaderCode::compileShader() {
    if (m_object != 0 || !m_context) return m_object != 0;
    const bool isVertex = m_type == E_SHADER_TYPE::Vertex;
    const char* texts[] = {m_defines.c_str(), m_source.c_str()};
    m_object = glCreateShader(isVertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
    glShaderSource(m_object, 2, texts, nullptr);
    glCompileShader(m_object);

    GLint compiled = GL_FALSE;
    glGetShaderiv(m_object, GL_COMPILE_STATUS, &compiled);
    const std::string log = getInfoLog(m_object, glGetShaderiv, glGetShaderInfoLog);
    const char* stage = isVertex ? "vertex" : "fargment";
    if (!compiled) {
        os::Printer::logf(ELL_ERROR, "GLSL %s shader failed to compile\n%s", stage, log.c_str());
        // Zeroes m_object, so the result below is false and a later call tries again.
        releaseGLObject();
    } else if (log.find("WARNING") != std::string::npos) {
        os::Printer::logf(ELL_WARNING, "GLSL %s shader program have warnings\n%s", stage, log.c_str());
    }
    return m_object != 0;
}

void CGLSLShaderCode::releaseGLObject() {
    if (const GLuint object = takeGLObject()) glDeleteShader(object);
}

}  // namespace kelvor::video
