#pragma once

#include "kelvor/video/gles2/glsl/CGLSLShaderCode.h"
#include "kelvor/video/material/shader/IShader.h"

#include <cstring>

namespace kelvor::video {

class CCommonGLDriverBase;

/// Unknown for a type that no parameter can feed.
E_SHADER_PARAMETER_VALUE_TYPE getShaderParamType(GLenum uniformType);

/// A GLSL program. All its uniforms count as the vertex stage's. It remembers their values, and sends only changes.
class CGLSLShader final : public IShader, public IGLResource {
public:
    using CodePtr = boost::intrusive_ptr<CGLSLShaderCode>;

    /// Nothing is linked yet.
    CGLSLShader(std::uint16_t id, const char* name, CodePtr vertexCode, CodePtr fragmentCode,
                CCommonGLDriverBase& driver);
    ~CGLSLShader() override;

    /// Makes the program object unless it is there. The first link lists the attributes and uniforms; later ones
    /// keep the lists, since renderers refer to them by position. False, and logged, when it does not link.
    bool compileAndLink();
    /// Makes the program object anew, after the context was lost.
    void rmRegenerateShader();
    /// Lets go of the stages; the program works on, but cannot be made again.
    void releaseShaderCode();

    std::span<const SShaderParameterDef> getUniforms() const { return getParameterDefs(E_SHADER_STAGE::Vertex); }

    /// Sets the first `count` elements of a uniform of the current program, from values of the uniform's own type:
    /// ints for samplers, 16 floats for a matrix. Elements that the uniform lacks are dropped.
    void setUniform(std::size_t index, const void* values, std::uint32_t count = 1) {
        const SUniformState& uniform = m_uniformStates[index];
        if (count > uniform.arraySize) count = uniform.arraySize;
        std::byte* const known = m_uniformValues.data() + uniform.offset;
        const std::size_t size = std::size_t{count} * uniform.elementSize;
        if (size == 0 || std::memcmp(known, values, size) == 0) return;
        std::memcpy(known, values, size);
        sendUniform(getUniforms()[index], known, static_cast<GLsizei>(count));
    }

    void serializeAttributes(io::IAttributes* out) const override;
    /// The sources are not stored, so only a program that has them can link afterwards.
    void deserializeAttributes(io::IAttributes* in) override;
    void releaseDriverSpecificResources() override { releaseGLObject(); }
    std::uint32_t getHashValue() const override { return m_hash; }
    std::uint32_t getShaderSize() const override { return m_size; }

private:
    /// Where a uniform's last values lie in m_uniformValues.
    struct SUniformState {
        std::uint32_t offset;
        std::uint32_t elementSize;
        std::uint32_t arraySize;
    };

    void releaseGLObject() override;
    /// The hash and the size of the two stages together.
    void updateHash();
    /// Links the stages, when both have compiled, into a new program and lists its inputs. False, and no program,
    /// when it fails.
    bool linkStages(bool compiled);
    /// A new program object with both stages attached.
    void createProgram();
    bool linkProgram();
    bool listInputs();
    /// Forgets the lists of attributes and uniforms.
    void deleteInfo();
    void locateInputs();
    GLint getInteger(GLenum name) const;
    static void sendUniform(const SShaderParameterDef& uniform, const void* values, GLsizei count);

    CodePtr m_vertexCode;
    CodePtr m_fragmentCode;
    std::uint32_t m_hash = 0;
    std::uint32_t m_size = 0;
    bool m_introspected = false;
    std::vector<SUniformState> m_uniformStates;
    std::vector<std::byte> m_uniformValues;
};

}  // namespace kelvor::video
