#pragma once

#include "kelvor/video/buffer/BufferTypes.h"
#include "kelvor/video/buffer/VertexAttributes.h"
#include "kelvor/video/texture/TextureTypes.h"

#include <GLES2/gl2.h>

#include <array>
#include <boost/intrusive/list.hpp>
#include <cstdint>

namespace kelvor::video {

class CGLContext;

/// Something that holds an OpenGL object and can make it again. It may outlive the context, and then stays without.
class IGLResource
    : public boost::intrusive::list_base_hook<boost::intrusive::link_mode<boost::intrusive::auto_unlink>> {
public:
    IGLResource(const IGLResource&) = delete;
    IGLResource& operator=(const IGLResource&) = delete;

    /// Zero while there is no object.
    GLuint getGLObject() const { return m_object; }
    /// Changes whenever the object goes, so that it tells a new object from an old one of the same name.
    std::uint32_t getGeneration() const { return m_generation; }

protected:
    explicit IGLResource(CGLContext& context);
    ~IGLResource() = default;

    /// Lets go of the object, and notes what it takes to make it again.
    virtual void releaseGLObject() = 0;

    /// Forgets the object. Returns its name when it is still there to be deleted, else 0, which OpenGL ignores.
    GLuint takeGLObject();

    CGLContext* m_context;  ///< Null once the driver has gone.
    GLuint m_object = 0;

private:
    friend class CGLContext;

    std::uint32_t m_generation = 0;
};

/// The driver's record of the host's context: which objects it has made there, and which are bound. A request that
/// would change nothing never reaches OpenGL.
class CGLContext {
public:
    static constexpr unsigned MaxTextureUnits = 8;
    static constexpr unsigned MaxVertexArrays = 32;

    /// The arguments of glVertexAttribPointer, and the buffer that they refer to.
    struct SVertexArray {
        GLuint buffer = 0;
        std::uintptr_t address = 0;
        GLenum type = 0;
        std::uint16_t stride = 0;
        std::uint8_t components = 0;
        bool normalized = false;

        bool operator==(const SVertexArray&) const = default;
    };

    CGLContext() = default;
    CGLContext(const CGLContext&) = delete;
    CGLContext& operator=(const CGLContext&) = delete;

    /// Starts on the current context.
    void open();
    /// Takes the objects away from all resources. False when they had died with an earlier context.
    bool releaseAll();
    /// Releases everything for good.
    void close();

    /// Puts OpenGL's bindings in a known state, whatever foreign code has done to them.
    void resetBindings();

    /// Zero for the types that OpenGL ES has no buffers for.
    static GLenum getTarget(E_BUFFER_TYPE type);
    static GLenum getTarget(E_TEXTURE_TYPE type);

    void bindBuffer(E_BUFFER_TYPE type, GLuint buffer) {
        if (m_shadow.buffers[static_cast<std::size_t>(type)] != buffer) forceBindBuffer(type, buffer);
    }
    void deleteBuffer(GLuint buffer);

    unsigned getTextureUnitCount() const { return m_textureUnitCount; }
    /// True when the unit held another texture.
    bool bindTexture(unsigned unit, E_TEXTURE_TYPE type, GLuint texture);
    /// Makes this the texture that OpenGL's calls change, on the last unit unless the active one has it.
    void selectTexture(E_TEXTURE_TYPE type, GLuint texture);
    void deleteTexture(GLuint texture);
    void setUnpackAlignment(GLint alignment);

    void setVertexArray(GLuint location, const SVertexArray& array);
    /// For a shader input that has no array.
    void setVertexConstant(GLuint location, const std::array<float, 4>& value);
    /// Bit l of the mask enables the array at location l; the others are disabled.
    void enableVertexArrays(std::uint32_t mask);

private:
    friend class IGLResource;

    /// Stands for a binding that has to be made whatever it is.
    static constexpr GLuint UnknownObject = ~GLuint{0};

    bool isSameContext() const;
    void forceBindBuffer(E_BUFFER_TYPE type, GLuint buffer);
    void activateUnit(unsigned unit);

    boost::intrusive::list<IGLResource, boost::intrusive::constant_time_size<false>> m_resources;
    GLuint m_marker = 0;
    bool m_objectsAreDead = false;

    /// The bindings and settings that no pass's render state holds, as last sent.
    struct SCommonShadowState {
        std::array<GLuint, BufferTypeCount> buffers{};  ///< By E_BUFFER_TYPE.
        unsigned activeUnit = 0;
        GLint unpackAlignment = 1;
        std::uint32_t enabledArrays = 0;  ///< Bit l for the array at location l.
    };

    SCommonShadowState m_shadow;
    std::array<std::array<GLuint, MaxTextureUnits>, TextureTypeCount> m_textures{};
    unsigned m_textureUnitCount = 1;

    GLuint m_vertexAttributeCount = 0;
    std::array<SVertexArray, MaxVertexArrays> m_arrays{};
    std::uint32_t m_knownConstants = 0;
    std::array<std::array<float, 4>, MaxVertexArrays> m_constants{};
};

GLint getGLInteger(GLenum name);
/// Null when no context is current.
const char* getGLString(GLenum name);
/// Whether any error has been raised since the last call.
bool takeGLErrors();

}  // namespace kelvor::video
