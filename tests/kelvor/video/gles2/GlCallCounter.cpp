/*
 * Puts a wrapper around each OpenGL function listed at the end, which notes the function's name in
 * the living counter and then calls the real function. Constructor and destructor do no more than
 * set and clear one shared pointer, so calls pass through unnoted while it is null. As there is a
 * single pointer, only one counter may live at a time.
 */
#include "GlCallCounter.h"

#include <GLES2/gl2.h>

namespace {

support::GlCallCounter* counter = nullptr;

}  // namespace

support::GlCallCounter::GlCallCounter() {
    // The object's own address is kept, which is why the class cannot be copied: a copy's
    // destructor would end the counting.
    counter = this;
}

support::GlCallCounter::~GlCallCounter() {
    // The list is destroyed right after this body, so later calls must not find the pointer still
    // set.
    counter = nullptr;
}

// The linker sends each call here instead: see CMakeLists.txt.
#define COUNT_CALLS(function, parameters, arguments)      \
    extern "C" void __real_##function parameters;         \
    extern "C" void __wrap_##function parameters {        \
        if (counter) counter->calls.push_back(#function); \
        __real_##function arguments;                      \
    }

// A further function needs a line here as well as the linker setting. The wrappers return nothing,
// so this form suits void functions only.
COUNT_CALLS(glActiveTexture, (GLenum a), (a))
COUNT_CALLS(glBindBuffer, (GLenum a, GLuint b), (a, b))
COUNT_CALLS(glBindTexture, (GLenum a, GLuint b), (a, b))
COUNT_CALLS(glBlendFunc, (GLenum a, GLenum b), (a, b))
COUNT_CALLS(glBufferData, (GLenum a, GLsizeiptr b, const void* c, GLenum d), (a, b, c, d))
COUNT_CALLS(glDepthFunc, (GLenum a), (a))
COUNT_CALLS(glDepthMask, (GLboolean a), (a))
COUNT_CALLS(glDisable, (GLenum a), (a))
COUNT_CALLS(glDisableVertexAttribArray, (GLuint a), (a))
COUNT_CALLS(glEnable, (GLenum a), (a))
COUNT_CALLS(glEnableVertexAttribArray, (GLuint a), (a))
COUNT_CALLS(glFrontFace, (GLenum a), (a))
COUNT_CALLS(glTexParameteri, (GLenum a, GLenum b, GLint c), (a, b, c))
COUNT_CALLS(glUniform1iv, (GLint a, GLsizei b, const GLint* c), (a, b, c))
COUNT_CALLS(glUniform4fv, (GLint a, GLsizei b, const GLfloat* c), (a, b, c))
COUNT_CALLS(glUniformMatrix4fv, (GLint a, GLsizei b, GLboolean c, const GLfloat* d), (a, b, c, d))
COUNT_CALLS(glUseProgram, (GLuint a), (a))
COUNT_CALLS(glVertexAttrib4fv, (GLuint a, const GLfloat* b), (a, b))
COUNT_CALLS(glVertexAttribPointer, (GLuint a, GLint b, GLenum c, GLboolean d, GLsizei e, const void* f),
            (a, b, c, d, e, f))
COUNT_CALLS(glViewport, (GLint a, GLint b, GLsizei c, GLsizei d), (a, b, c, d))
