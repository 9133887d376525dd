/*
 * Builds an OpenGL ES program from a vertex and a fragment stage and keeps a description of its
 * inputs. Compiling, regenerating and loading all end in one link step, which lists the inputs
 * after the first success, looks up their locations after each one, and drops the program on
 * failure. A nonzero program name therefore means a finished link once that step returns. The byte
 * layout of the stored uniform values is rebuilt together with the locations.
 */
#include "kelvor/video/gles2/glsl/CGLSLShader.h"

#include "kelvor/os/Printer.h"
#include "kelvor/video/gles2/CCommonGLDriverBase.h"
#include "kelvor/video/material/AttributeHelpers.h"
#include "kelvor/video/material/parameter/ShaderParameterNames.h"
#include "platform/AppLog.h"

namespace kelvor::video {
namespace {

using enum E_SHADER_PARAMETER_VALUE_TYPE;

// The meaning is guessed from the name first. Only if that yields nothing does the value type
// decide, between Texture for samplers and Constant for the rest.
SShaderParameterDef describeUniform(const char* name, GLenum glType, GLint arraySize) {
    SShaderParameterDef uniform;
    uniform.Name = name;
    uniform.ValueType = getShaderParamType(glType);
    uniform.Type = guessShaderParameterType(name);
    if (uniform.Type == E_SHADER_PARAMETER_TYPE::Unknown)
        uniform.Type =
            isSampler(uniform.ValueType) ? E_SHADER_PARAMETER_TYPE::Texture : E_SHADER_PARAMETER_TYPE::Constant;
    // Comes after the fallback above, because the guess depends on the final Type.
    uniform.SubID = guessSubIdFromName(name, uniform.Type);
    uniform.ArraySize = static_cast<std::uint32_t>(arraySize);
    return uniform;
}

/// Bytes of one element as OpenGL takes it.
std::uint32_t getUniformSize(E_SHADER_PARAMETER_VALUE_TYPE type) {
    // An unknown type takes no bytes, so it gets no room among the stored values.
    if (!isKnown(type)) return 0;
    // GLint and GLfloat both have four bytes, so one factor serves integer and float types.
    return detail::SShaderParameterTypeInspection::ValueTypeArraySize[static_cast<std::size_t>(type)] * sizeof(GLfloat);
}

/// The stages have groups of their own, inside the program's, in which each stage is visited.
template <typename Visit>
void visitStageGroups(io::IAttributes& attributes, const char* program, CGLSLShaderCode* vertexCode,
                      CGLSLShaderCode* fragmentCode, Visit visit) {
    const detail::CAttributeGroup group(attributes, program);
    const std::pair<const char*, CGLSLShaderCode*> stages[] = {{"VertexShader", vertexCode},
                                                               {"FragmentShader", fragmentCode}};
    // The group is opened even for a missing stage; only the visit is skipped. It closes at the
    // end of each round, before the next stage's group opens.
    for (const auto& [name, code] : stages) {
        const detail::CAttributeGroup stage(attributes, name);
        if (code) visit(*code);
    }
}

}  // namespace

// Booleans count as integers because OpenGL ES has no upload call for them and accepts the integer
// ones.
E_SHADER_PARAMETER_VALUE_TYPE getShaderParamType(GLenum uniformType) {
    constexpr GLenum SamplerRectangle = 0x8B63;
    switch (uniformType) {
    case GL_INT:
    case GL_BOOL: return Int;
    case GL_INT_VEC2:
    case GL_BOOL_VEC2: return Int2;
    case GL_INT_VEC3:
    case GL_BOOL_VEC3: return Int3;
    case GL_INT_VEC4:
    case GL_BOOL_VEC4: return Int4;
    case GL_FLOAT: return Float;
    case GL_FLOAT_VEC2: return Float2;
    case GL_FLOAT_VEC3: return Float3;
    case GL_FLOAT_VEC4: return Float4;
    case GL_FLOAT_MAT2: return Float2x2;
    case GL_FLOAT_MAT3: return Float3x3;
    case GL_FLOAT_MAT4: return Float4x4;
    case GL_SAMPLER_2D: return Sampler2D;
    case GL_SAMPLER_3D_OES: return Sampler3D;
    case GL_SAMPLER_CUBE: return SamplerCube;
    case SamplerRectangle: return SamplerRect;
    default: return Unknown;
    }
}

// Takes over both stages, either of which may be null, and only computes the hash. No program
// exists until compileAndLink.
CGLSLShader::CGLSLShader(std::uint16_t id, const char* name, CodePtr vertexCode, CodePtr fragmentCode,
                         CCommonGLDriverBase& driver)
    : IShader(id, name, &driver),
      IGLResource(driver.getContext()),
      m_vertexCode(std::move(vertexCode)),
      m_fragmentCode(std::move(fragmentCode)) {
    updateHash();
}

void CGLSLShader::updateHash() {
    m_hash = 0;
    m_size = 0;
    for (const CGLSLShaderCode* code : {m_vertexCode.get(), m_fragmentCode.get()}) {
        if (!code) continue;
        m_size += code->getSize();
        // Feeds the 32 bit hash of the stage in byte by byte, lowest first: 0x11223344 goes in as
        // 44, 33, 22, 11. The running value carries over from the vertex to the fragment stage.
        for (unsigned shift = 0; shift < 32; shift += 8)
            m_hash = hashShaderByte(m_hash, static_cast<std::uint8_t>(code->getHashValue() >> shift));
    }
}

CGLSLShader::~CGLSLShader() {
    releaseGLObject();
}

void CGLSLShader::releaseGLObject() {
    // The driver must make the next object current, even if it gets the same name.
    if (m_context && getDriver()) getDriver()->onShaderDestroyed(this);
    // Failed links also come through here, possibly before a program was created; a name of zero
    // then skips the deletion.
    if (const GLuint object = takeGLObject()) glDeleteProgram(object);
}

// An existing program stays usable without its stages, but it can no longer be rebuilt:
// rmRegenerateShader would then drop it and mark the shader invalid.
void CGLSLShader::releaseShaderCode() {
    m_vertexCode.reset();
    m_fragmentCode.reset();
}

// Unlike compileAndLink, this rebuilds even if a program exists. The old one goes first, since
// createProgram overwrites m_object. The fragment stage is not recompiled if the vertex stage
// fails.
void CGLSLShader::rmRegenerateShader() {
    appDebugLog("Interrupt", "rmGenerateShader");
    releaseGLObject();
    linkStages(m_vertexCode && m_fragmentCode && m_vertexCode->rmRecompileShader() &&
               m_fragmentCode->rmRecompileShader());
}

bool CGLSLShader::compileAndLink() {
    // Makes repeated calls cheap. Code that wants a new link must release the program first.
    if (m_object != 0) return true;
    return linkStages(m_vertexCode && m_fragmentCode && m_vertexCode->compileShader() &&
                      m_fragmentCode->compileShader());
}

// Takes the outcome of compilation, so that a failed compile and a failed link get the same
// cleanup. When compiled is true, both stages must be present, which the callers check first.
bool CGLSLShader::linkStages(bool compiled) {
    bool linked = compiled;
    if (linked) {
        createProgram();
        // Names and types are read once and kept for later links; locations may change with each
        // link, so they are looked up every time.
        linked = linkProgram() && (m_introspected || listInputs());
    }
    if (linked)
        locateInputs();
    else
        releaseGLObject();
    setValid(linked);
    return linked;
}

GLint CGLSLShader::getInteger(GLenum name) const {
    // Starts at 0 because OpenGL leaves the output alone on an error; a failed status query then
    // reads as GL_FALSE.
    GLint value = 0;
    glGetProgramiv(m_object, name, &value);
    return value;
}

void CGLSLShader::createProgram() {
    m_object = glCreateProgram();
    glAttachShader(m_object, m_vertexCode->getGLObject());
    glAttachShader(m_object, m_fragmentCode->getGLObject());
}

bool CGLSLShader::linkProgram() {
    glLinkProgram(m_object);

    // Fetched before the status is checked, because the text is used for the error as well as for
    // warnings of a successful link.
    const std::string log = getInfoLog(m_object, glGetProgramiv, glGetProgramInfoLog);
    if (getInteger(GL_LINK_STATUS) == GL_FALSE) {
        os::Printer::logf(ELL_ERROR, "%s : GLSL shader program failed to link\n%s", getName(), log.c_str());
        return false;
    }
    if (!log.empty())
        os::Printer::logf(ELL_WARNING, "%s : GLSL shader program has warnings\n%s", getName(), log.c_str());
    return true;
}

// Asks the linked program for its active inputs and replaces the stored lists. The check comes
// before deleteInfo, so a failure leaves the former lists in place.
bool CGLSLShader::listInputs() {
    const auto attributeCount = static_cast<GLuint>(getInteger(GL_ACTIVE_ATTRIBUTES));
    const auto uniformCount = static_cast<GLuint>(getInteger(GL_ACTIVE_UNIFORMS));
    const GLint attributeLength = getInteger(GL_ACTIVE_ATTRIBUTE_MAX_LENGTH);
    const GLint uniformLength = getInteger(GL_ACTIVE_UNIFORM_MAX_LENGTH);
    // Active inputs with a longest name of zero contradict each other, so no names could be read
    // and the link counts as failed.
    const char* fault = attributeCount != 0 && attributeLength == 0 ? "failed to find attribute information"
                        : uniformCount != 0 && uniformLength == 0   ? "failed to find uniform information"
                                                                    : nullptr;
    if (fault) {
        os::Printer::log(getName(), fault, ELL_ERROR);
        return false;
    }

    deleteInfo();
    // The extra byte keeps the buffer from being empty when the program has no inputs at all.
    const GLsizei capacity = std::max(attributeLength, uniformLength) + 1;
    std::vector<char> name(static_cast<std::size_t>(capacity));
    GLint size = 0;
    GLenum type = 0;

    std::vector<SShaderVertexAttributeDef> attributes;
    for (GLuint i = 0; i < attributeCount; ++i) {
        glGetActiveAttrib(m_object, i, capacity, nullptr, &size, &type, name.data());
        const E_VERTEX_ATTRIBUTE attribute = guessShaderVertexAttribute(name.data());
        // Attributes whose names are not recognized are left out and so never get a location here,
        // whereas every uniform is kept.
        if (attribute != E_VERTEX_ATTRIBUTE::Unknown)
            attributes.push_back({core::SSharedString(name.data()), attribute});
    }
    setVertexAttributeDefs(std::move(attributes));

    std::vector<SShaderParameterDef> uniforms;
    for (GLuint i = 0; i < uniformCount; ++i) {
        glGetActiveUniform(m_object, i, capacity, nullptr, &size, &type, name.data());
        uniforms.push_back(describeUniform(name.data(), type, size));
    }
    // A linked program has a single set of uniforms for both stages, and all of it is filed under
    // the vertex stage.
    setParameterDefs(E_SHADER_STAGE::Vertex, std::move(uniforms));
    m_introspected = true;
    return true;
}

void CGLSLShader::deleteInfo() {
    setVertexAttributeDefs({});
    setParameterDefs(E_SHADER_STAGE::Vertex, {});
}

// Works on copies of the lists, fills in the locations and stores them again. It must run after
// each link, since a new program may assign other locations.
void CGLSLShader::locateInputs() {
    std::vector attributes(getVertexAttributeDefs().begin(), getVertexAttributeDefs().end());
    // An attribute missing from the program has location -1, which becomes 255 in the 8 bit index.
    for (SShaderVertexAttributeDef& attribute : attributes)
        attribute.Index = static_cast<std::uint8_t>(glGetAttribLocation(m_object, attribute.Name.c_str()));
    setVertexAttributeDefs(std::move(attributes));

    std::vector uniforms(getUniforms().begin(), getUniforms().end());
    std::uint32_t offset = 0;
    m_uniformStates.clear();
    for (SShaderParameterDef& uniform : uniforms) {
        // A missing uniform's -1 survives the round trip through the unsigned index, and OpenGL
        // ignores uploads to location -1.
        uniform.Index = static_cast<std::uint32_t>(glGetUniformLocation(m_object, uniform.Name.c_str()));
        // Offsets are running sums of element size times count: a Float4x4 of 64 bytes followed by
        // two Float4 gives offsets 0 and 64, and 96 bytes in total.
        m_uniformStates.push_back({offset, getUniformSize(uniform.ValueType), uniform.ArraySize});
        offset += getUniformSize(uniform.ValueType) * uniform.ArraySize;
    }
    setParameterDefs(E_SHADER_STAGE::Vertex, std::move(uniforms));
    // Linking sets every uniform to zero.
    m_uniformValues.assign(offset, std::byte{0});
}

// The glUniform calls act on the current program, so this one must be in use. The values must
// already have the uniform's type, since the pointer is only reinterpreted.
void CGLSLShader::sendUniform(const SShaderParameterDef& uniform, const void* values, GLsizei count) {
    const auto location = static_cast<GLint>(uniform.Index);
    const auto* ints = static_cast<const GLint*>(values);
    const auto* floats = static_cast<const GLfloat*>(values);
    switch (uniform.ValueType) {
    case Int2: return glUniform2iv(location, count, ints);
    case Int3: return glUniform3iv(location, count, ints);
    case Int4: return glUniform4iv(location, count, ints);
    case Float: return glUniform1fv(location, count, floats);
    case Float2: return glUniform2fv(location, count, floats);
    case Float3: return glUniform3fv(location, count, floats);
    case Float4: return glUniform4fv(location, count, floats);
    case Float2x2: return glUniformMatrix2fv(location, count, GL_FALSE, floats);
    case Float3x3: return glUniformMatrix3fv(location, count, GL_FALSE, floats);
    case Float4x4: return glUniformMatrix4fv(location, count, GL_FALSE, floats);
    // Int, samplers and any type without a case of its own go out as single integers; for a
    // sampler that is its texture unit.
    default: return glUniform1iv(location, count, ints);
    }
}

void CGLSLShader::serializeAttributes(io::IAttributes* out) const {
    IShader::serializeAttributes(out);
    visitStageGroups(*out, getName(), m_vertexCode.get(), m_fragmentCode.get(),
                     [out](const CGLSLShaderCode& code) { code.serializeAttributes(out); });
}

// The base class and the stages are read first, so that the new program is built from the loaded
// code.
void CGLSLShader::deserializeAttributes(io::IAttributes* in) {
    IShader::deserializeAttributes(in);
    visitStageGroups(*in, getName(), m_vertexCode.get(), m_fragmentCode.get(),
                     [in](CGLSLShaderCode& code) { code.deserializeAttributes(in); });
    // The stored locations are those of some other link.
    releaseGLObject();
    // Without the release above this would return at once and keep the old program. The result
    // need not be checked here, as linkStages records it with setValid.
    compileAndLink();
    // The stages may have changed, so the combined hash and size are computed anew.
    updateHash();
}

}  // namespace kelvor::video
