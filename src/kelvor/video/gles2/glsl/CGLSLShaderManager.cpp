/*
 * Turns pairs of source texts into linked GLSL programs and checks that the context can run them.
 * createShader returns a program already known by name or goes on to createShaderImpl, which puts
 * the prelude before both stages' defines, gets each stage from createShaderCode and links them.
 * m_codes holds the compiled stages by the hash of their text, so programs can share them, and it
 * keeps them until removeUnusedShaders finds no other owner.
 */
#include "kelvor/video/gles2/glsl/CGLSLShaderManager.h"

#include "kelvor/io/IFileSystem.h"
#include "kelvor/io/IReadFile.h"
#include "kelvor/os/Printer.h"
#include "kelvor/video/gles2/CCommonGLDriverBase.h"
#include "kelvor/video/gles2/glsl/CGLSLShader.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <cmath>

namespace kelvor::video {
namespace {

// Each line brings its own newline, so makePrelude can join them as they are.
struct SOptionDefine {
    std::uint32_t option;
    const char* line;
};

constexpr SOptionDefine OptionDefines[] = {
    {DriverOption::ShaderHighPrecision, "#define KELVOR_USE_HIGHP\n"},
    {DriverOption::ShaderBias, "#define KELVOR_USE_BIAS\n"},
    {DriverOption::ShaderForceBias, "#define KELVOR_FORCE_USE_BIAS\n"},
};

// Making a string from a null pointer is undefined, so an absent text becomes an empty one.
const char* orEmpty(const char* text) {
    return text ? text : "";
}

std::string findVersionNumber(std::string_view text) {
    // Searching from 1 leaves room for a digit before the dot. "OpenGL ES GLSL ES 1.00" is cut to
    // "1.00", and whatever follows the next space is dropped.
    const std::size_t dot = text.find('.', 1);
    if (dot == std::string_view::npos) return {};
    text.remove_prefix(dot - 1);
    return std::string(text.substr(0, text.find(' ', 1)));
}

void logBinaryFormats() {
    std::vector<GLint> formats(static_cast<std::size_t>(std::max(getGLInteger(GL_NUM_SHADER_BINARY_FORMATS), 0)));
    os::Printer::log("    GLSL|ES number of binary shader format supported", std::to_string(formats.size()).c_str());
    if (!formats.empty()) glGetIntegerv(GL_SHADER_BINARY_FORMATS, formats.data());
    for (const GLint format : formats) os::Printer::log("     - Shader binary format", std::to_string(format).c_str());
}

}  // namespace

CCommonGLDriverBase& CGLSLShaderManager::getGLDriver() const {
    return *static_cast<CCommonGLDriverBase*>(getDriver());
}

boost::intrusive_ptr<IShader> CGLSLShaderManager::createShader(const char* name, const char* vertexSource,
                                                               const char* vertexDefines, const char* fragmentSource,
                                                               const char* fragmentDefines) {
    // A known name wins, and the texts passed along with it are ignored.
    if (const auto& existing = getShader(getShaderID(name))) return existing;
    return createShaderImpl(name, vertexSource, vertexDefines, fragmentSource, fragmentDefines);
}

boost::intrusive_ptr<IShader> CGLSLShaderManager::createShaderImpl(const char* name, const char* vertexSource,
                                                                   const char* vertexDefines,
                                                                   const char* fragmentSource,
                                                                   const char* fragmentDefines) {
    if (getNextShaderID() == InvalidShaderID) return nullptr;

    const std::string prelude = makePrelude();
    // The newline closes the caller's last define, because the CGLSLShaderCode constructor appends
    // another #define directly after it.
    const auto vertexCode =
        createShaderCode(vertexSource, E_SHADER_TYPE::Vertex, prelude + orEmpty(vertexDefines) + '\n');
    const auto fragmentCode =
        createShaderCode(fragmentSource, E_SHADER_TYPE::Fragment, prelude + orEmpty(fragmentDefines) + '\n');
    if (!vertexCode || !fragmentCode) return nullptr;

    const boost::intrusive_ptr<CGLSLShader> shader =
        new CGLSLShader(getNextShaderID(), name, vertexCode, fragmentCode, getGLDriver());
    // A program that does not link is dropped unregistered, but its compiled stages stay in
    // m_codes until removeUnusedShaders.
    if (!shader->compileAndLink()) return nullptr;
    addShader(shader);
    return shader;
}

boost::intrusive_ptr<IShader> CGLSLShaderManager::createEmptyShader(const char*) {
    return new CGLSLShader(0, "", nullptr, nullptr, getGLDriver());
}

// Leaves m_config unset when there is no file, so the next makePrelude looks again; an empty file
// sets it and ends the search. A '^' stands for a line break: "#define A^#define B^" gives two
// lines. The text needs a break at its end, since a stage's own defines follow it directly.
void CGLSLShaderManager::initAdditionalConfig() {
    const auto file = getDriver()->getFileSystem()->createAndOpenFile("glsl.config");
    if (!file) return;
    std::string text(static_cast<std::size_t>(file->getSize()), '\0');
    text.resize(static_cast<std::size_t>(file->read(text.data(), text.size())));
    text.resize(std::min(text.find('\0'), text.size()));
    std::replace(text.begin(), text.end(), '^', '\n');
    m_config = std::move(text);
}

std::string CGLSLShaderManager::makePrelude() {
    // Its archive may be mounted later than the first program is made.
    if (!m_config) initAdditionalConfig();
    std::string prelude;
    for (const auto& [option, line] : OptionDefines)
        if (getDriver()->hasOption(option)) prelude += line;
    return prelude + m_config.value_or("");
}

boost::intrusive_ptr<CGLSLShaderCode> CGLSLShaderManager::createShaderCode(const char* source, E_SHADER_TYPE type,
                                                                           const std::string& defines) {
    // The candidate is built before the lookup because its constructor completes the defines and
    // works out the hash. It is thrown away, uncompiled, when a stage of the same text is known.
    auto code = makeRef<CGLSLShaderCode>(getGLDriver().getContext(), orEmpty(source), type, defines);
    const auto [first, last] = m_codes.equal_range(code->getHashValue());
    const auto known =
        std::find_if(first, last, [&code](const auto& entry) { return entry.second->hasSameText(*code); });
    // `last` is the end of this hash's range, not of the map, and is what find_if returns without
    // a match.
    if (known != last) return known->second;
    if (!code->compileShader()) return nullptr;
    m_codes.emplace(code->getHashValue(), code);
    return code;
}

std::uint16_t CGLSLShaderManager::removeUnusedShaders() {
    const std::uint16_t removed = IShaderManager::removeUnusedShaders();
    // A count of 1 is the map's own reference. The base call goes first, so that stages freed
    // along with its programs are already unused here.
    std::erase_if(m_codes, [](const auto& entry) { return entry.second->getReferenceCount() == 1; });
    return removed;
}

void CGLSLShaderManager::clearDriverSpecificResources() {
    IShaderManager::clearDriverSpecificResources();
    // The entries stay, with their texts, so compileShader can make the objects again.
    for (const auto& [hash, code] : m_codes) code->releaseGLObject();
}

std::uint32_t CGLSLShaderHandler::parseLanguageVersion(std::string_view text) {
    const float number = platform::parseFloat(findVersionNumber(text).c_str());
    const float whole = std::floor(number);
    // The fraction counts in tenths, rounded up: 1.00 gives 1 * 100 + 0 = 100, and 3.10 gives 3 *
    // 100 + 1 = 301.
    return platform::toInt<std::uint32_t>(whole * 100 + std::ceil((number - whole) * 10));
}

bool CGLSLShaderHandler::doVersionCheck(std::uint32_t glVersion) {
    if (glVersion < 200) return false;
    const char* text = orEmpty(getGLString(GL_SHADING_LANGUAGE_VERSION));
    m_languageVersion = parseLanguageVersion(text);
    if (m_languageVersion < 100) return false;
    os::Printer::log("    GLSL|ES version", findVersionNumber(text).c_str());
    logBinaryFormats();
    return true;
}

}  // namespace kelvor::video
