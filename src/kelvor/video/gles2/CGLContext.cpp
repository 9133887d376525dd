/*
 * Keeps a shadow of OpenGL's bindings to skip redundant calls, and a list of the resources that
 * own objects in the context. A marker shader made in open() tells later whether the context is
 * still the same one. On release, that answer decides whether the resources get their object names
 * back for deletion or just forget them. The shadow holds only while changes go through this
 * class; after foreign calls, resetBindings has to run.
 */
#include "kelvor/video/gles2/CGLContext.h"

#include <GLES2/gl2ext.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

namespace kelvor::video {
namespace {

/// The text of a shader that is never compiled. A context that still has it is the one in which it was made.
constexpr char MarkerText[] = "// kelvor context marker";

constexpr GLenum TextureRectangle = 0x84F5;

}  // namespace

GLint getGLInteger(GLenum name) {
    // A failed query leaves the variable alone, so the result is then 0.
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

const char* getGLString(GLenum name) {
    return reinterpret_cast<const char*>(glGetString(name));
}

bool takeGLErrors() {
    // OpenGL keeps one flag for each kind of error; a lost context may report errors for ever.
    constexpr int ErrorKinds = 8;
    int count = 0;
    while (count < ErrorKinds && glGetError() != GL_NO_ERROR) ++count;
    return count != 0;
}

IGLResource::IGLResource(CGLContext& context) : m_context(&context) {
    // The list doesn't own the resource. The auto-unlink hook takes it out again when it is
    // destroyed.
    context.m_resources.push_back(*this);
}

GLuint IGLResource::takeGLObject() {
    // Counts up even when the object is dead or there was none, so a holder of the old number
    // always sees a change.
    ++m_generation;
    const GLuint object = std::exchange(m_object, 0);
    // The name of a dead object may belong to a new one by now.
    return m_context && !m_context->m_objectsAreDead ? object : 0;
}

void CGLContext::open() {
    const GLint units = getGLInteger(GL_MAX_TEXTURE_IMAGE_UNITS);
    // The shadow has room for MaxTextureUnits: 16 reported units count as 8, and a failed query as
    // 1.
    m_textureUnitCount = static_cast<unsigned>(std::clamp<GLint>(units, 1, MaxTextureUnits));
    m_vertexAttributeCount = static_cast<GLuint>(getGLInteger(GL_MAX_VERTEX_ATTRIBS));
    const char* text = MarkerText;
    m_marker = glCreateShader(GL_VERTEX_SHADER);
    glShaderSource(m_marker, 1, &text, nullptr);
    // Needs the attribute count read above, as it disables that many arrays.
    resetBindings();
}

bool CGLContext::isSameContext() const {
    // One character more than the marker needs, so a longer source that merely starts with the
    // marker isn't cut down to a match.
    char text[sizeof MarkerText + 1] = {};
    if (m_marker != 0 && glIsShader(m_marker)) glGetShaderSource(m_marker, sizeof text, nullptr, text);
    return std::strcmp(text, MarkerText) == 0;
}

bool CGLContext::releaseAll() {
    const bool alive = isSameContext();
    // Must be set before the loop, because takeGLObject reads it while each resource lets go. The
    // resources stay in the list, ready to make their objects again.
    m_objectsAreDead = !alive;
    for (IGLResource& resource : m_resources) resource.releaseGLObject();
    m_objectsAreDead = false;
    if (alive) glDeleteShader(m_marker);
    m_marker = 0;
    return alive;
}

void CGLContext::close() {
    releaseAll();
    // Comes after the release, since takeGLObject gives no names to a resource without a context.
    m_resources.clear_and_dispose([](IGLResource* resource) { resource->m_context = nullptr; });
}

void CGLContext::resetBindings() {
    forceBindBuffer(E_BUFFER_TYPE::Vertex, 0);
    forceBindBuffer(E_BUFFER_TYPE::Index, 0);
    // No real texture has this name, so the next bind on each unit is sent, even one of 0.
    for (auto& units : m_textures) units.fill(UnknownObject);
    glActiveTexture(GL_TEXTURE0);
    m_shadow.activeUnit = 0;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    m_shadow.unpackAlignment = 1;
    for (GLuint location = 0; location < m_vertexAttributeCount; ++location) glDisableVertexAttribArray(location);
    m_shadow.enabledArrays = 0;
    m_knownConstants = 0;
    m_arrays = {};
}

GLenum CGLContext::getTarget(E_BUFFER_TYPE type) {
    constexpr GLenum BufferTypeMap[BufferTypeCount] = {GL_ARRAY_BUFFER, GL_ELEMENT_ARRAY_BUFFER};
    return BufferTypeMap[static_cast<std::size_t>(type)];
}

GLenum CGLContext::getTarget(E_TEXTURE_TYPE type) {
    constexpr GLenum TextureTypeMap[TextureTypeCount] = {GL_TEXTURE_2D, GL_TEXTURE_3D_OES, GL_TEXTURE_CUBE_MAP,
                                                         TextureRectangle};
    return TextureTypeMap[static_cast<std::size_t>(type)];
}

void CGLContext::forceBindBuffer(E_BUFFER_TYPE type, GLuint buffer) {
    glBindBuffer(getTarget(type), buffer);
    m_shadow.buffers[static_cast<std::size_t>(type)] = buffer;
}

void CGLContext::deleteBuffer(GLuint buffer) {
    if (buffer == 0) return;
    glDeleteBuffers(1, &buffer);
    // OpenGL unbinds a deleted buffer by itself, and the shadow follows.
    std::replace(m_shadow.buffers.begin(), m_shadow.buffers.end(), buffer, GLuint{0});
    // If name 5 is reused, a new buffer with the same layout would otherwise equal the old record,
    // and setVertexArray would skip the call it needs.
    for (SVertexArray& array : m_arrays)
        if (array.buffer == buffer) array = {};
}

void CGLContext::activateUnit(unsigned unit) {
    if (std::exchange(m_shadow.activeUnit, unit) != unit) glActiveTexture(GL_TEXTURE0 + unit);
}

bool CGLContext::bindTexture(unsigned unit, E_TEXTURE_TYPE type, GLuint texture) {
    if (std::exchange(m_textures[static_cast<std::size_t>(type)][unit], texture) == texture) return false;
    activateUnit(unit);
    glBindTexture(getTarget(type), texture);
    return true;
}

void CGLContext::selectTexture(E_TEXTURE_TYPE type, GLuint texture) {
    if (m_textures[static_cast<std::size_t>(type)][m_shadow.activeUnit] == texture) return;
    // Uses the last unit, for instance 7 of 8, to leave the lower ones undisturbed. Activation
    // can't be left to bindTexture, which returns early if that unit already holds the texture.
    activateUnit(m_textureUnitCount - 1);
    bindTexture(m_shadow.activeUnit, type, texture);
}

void CGLContext::deleteTexture(GLuint texture) {
    if (texture == 0) return;
    glDeleteTextures(1, &texture);
    for (auto& units : m_textures) std::replace(units.begin(), units.end(), texture, GLuint{0});
}

void CGLContext::setUnpackAlignment(GLint alignment) {
    if (std::exchange(m_shadow.unpackAlignment, alignment) != alignment) glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}

void CGLContext::setVertexArray(GLuint location, const SVertexArray& array) {
    if (m_arrays[location] == array) return;
    m_arrays[location] = array;
    // glVertexAttribPointer captures the buffer bound at that moment, so the binding must come
    // first. With a buffer bound, the address is an offset into it.
    bindBuffer(E_BUFFER_TYPE::Vertex, array.buffer);
    glVertexAttribPointer(location, array.components, array.type, array.normalized, array.stride,
                          reinterpret_cast<const void*>(array.address));
}

void CGLContext::setVertexConstant(GLuint location, const std::array<float, 4>& value) {
    const std::uint32_t bit = 1u << location;
    // The stored values start as zeros that were never sent, while OpenGL starts at (0, 0, 0, 1).
    // Without the bit, a first request for four zeros would be lost.
    if ((m_knownConstants & bit) != 0 && m_constants[location] == value) return;
    m_knownConstants |= bit;
    m_constants[location] = value;
    glVertexAttrib4fv(location, value.data());
}

void CGLContext::enableVertexArrays(std::uint32_t mask) {
    // Visits only the differing bits, lowest first. Mask 0110 against enabled 0011 leaves 0101:
    // location 0 is disabled and location 2 enabled.
    for (std::uint32_t changed = mask ^ m_shadow.enabledArrays; changed != 0; changed &= changed - 1) {
        const auto location = static_cast<GLuint>(std::countr_zero(changed));
        if ((mask >> location & 1) != 0)
            glEnableVertexAttribArray(location);
        else
            glDisableVertexAttribArray(location);
    }
    m_shadow.enabledArrays = mask;
    // Drawing from an array leaves its location's constant undefined.
    m_knownConstants &= ~mask;
}

}  // namespace kelvor::video
