/*
 * Opens an SDL window with an OpenGL ES context and lends both to a Java class through native
 * methods. `openWindow` leaves the context unbound, and the thread that calls `makeCurrent` may
 * then draw, swap and take screenshots. Input goes the other way: `pollEvent` takes SDL's events,
 * `translate` turns them into five numbers or drops them, and Java receives an array. The window,
 * the context and the input state are globals that these functions share, and `closeWindow` ends
 * the window and the context.
 */
#include "Window.h"

#include <GLES2/gl2.h>
#include <SDL.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace launcher {
namespace {

constexpr char kWindowClass[] = "com/tidewell/android/PWQM/MorvuQWUB/ML/DesktopWindow";

// The host's codes, which the Java classes pass on.
enum Event : jint { Touch = 1, KeyReleased = 2, Minimised = 3, Restored = 4, Quit = 5, KeyPressed = 7 };
enum Action : jint { Up = 0, Down = 1, Move = 2 };
// `NotAKey` is never sent: it marks the keys that `translate` drops.
enum Key : jint { Back = 4, Menu = 82, TiltLeft = 21, TiltRight = 22, Picture = 120, NotAKey = -1 };

SDL_Window* g_window = nullptr;
SDL_GLContext g_context = nullptr;
// True from a left press to its release, so that moves and releases reach Java only as part of a
// touch that began with a press.
bool g_fingerDown = false;
// Set when the window is minimised and cleared by the next restore, so that each `Restored`
// answers an earlier `Minimised`.
bool g_minimised = false;
/// The game draws at the size it was given, so the window keeps it.
int g_width = 0;
int g_height = 0;

jint hostKey(SDL_Keycode key) {
    switch (key) {
    case SDLK_ESCAPE: return Back;
    case SDLK_m: return Menu;
    case SDLK_LEFT: return TiltLeft;
    case SDLK_RIGHT: return TiltRight;
    case SDLK_p: return Picture;
    default: return NotAKey;
    }
}

/// The window's input as a host event, or false for input that the game does not see.
bool translate(const SDL_Event& event, jint (&out)[5]) {
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button != SDL_BUTTON_LEFT) return false;
        g_fingerDown = true;
        out[0] = Touch, out[1] = Down, out[2] = event.button.x, out[3] = event.button.y, out[4] = 0;
        return true;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button != SDL_BUTTON_LEFT || !g_fingerDown) return false;
        g_fingerDown = false;
        out[0] = Touch, out[1] = Up, out[2] = event.button.x, out[3] = event.button.y, out[4] = 0;
        return true;
    case SDL_MOUSEMOTION:
        // A finger cannot hover.
        if (!g_fingerDown) return false;
        out[0] = Touch, out[1] = Move, out[2] = event.motion.x, out[3] = event.motion.y, out[4] = 0;
        return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const jint key = hostKey(event.key.keysym.sym);
        // A key held down repeats in SDL, but Java gets a single `KeyPressed` for it. The slots
        // not filled here keep the zeros that `pollEvent` put there.
        if (key == NotAKey || event.key.repeat) return false;
        out[0] = event.type == SDL_KEYUP ? KeyReleased : KeyPressed, out[1] = key;
        return true;
    }
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED: g_minimised = true; return out[0] = Minimised, true;
        case SDL_WINDOWEVENT_RESTORED:
            // A window restored from its maximised size was never paused.
            if (!std::exchange(g_minimised, false)) return false;
            return out[0] = Restored, true;
        case SDL_WINDOWEVENT_MAXIMIZED: SDL_RestoreWindow(g_window); return false;
        // Setting the size can raise this event again, but then with the wanted size, so the
        // comparison also keeps it from going round forever.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // A window manager that resizes it anyway gets the game's size back, rather than a picture in a corner.
            if (event.window.data1 != g_width || event.window.data2 != g_height)
                SDL_SetWindowSize(g_window, g_width, g_height);
            return false;
        case SDL_WINDOWEVENT_CLOSE: return out[0] = Quit, true;
        default: return false;
        }
    // SDL also raises this when its last window closes, so closing the window can give Java `Quit`
    // twice.
    case SDL_QUIT: out[0] = Quit; return true;
    default: return false;
    }
}

// Dropped events are skipped within the call, so null does not mean that one was ignored: it means
// that the queue is empty or, with a Java exception pending, that the array could not be made.
jintArray JNICALL pollEvent(JNIEnv* env, jclass) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        jint record[5] = {};
        if (!translate(event, record)) continue;
        jintArray array = env->NewIntArray(5);
        if (array) env->SetIntArrayRegion(array, 0, 5, record);
        return array;
    }
    return nullptr;
}

// With no event to fill in, SDL leaves the one that ended the wait in the queue, where the next
// `pollEvent` finds it. Without input the call returns once the time is up.
void JNICALL waitEvent(JNIEnv*, jclass, jint milliseconds) {
    SDL_WaitEventTimeout(nullptr, milliseconds);
}

// A context can be current on one thread at a time, so the thread that holds it has to call
// `releaseCurrent` before another takes it.
void JNICALL makeCurrent(JNIEnv*, jclass) {
    SDL_GL_MakeCurrent(g_window, g_context);
}
void JNICALL releaseCurrent(JNIEnv*, jclass) {
    SDL_GL_MakeCurrent(g_window, nullptr);
}

// Call it on the thread that draws, since the new context is made current there. Textures, buffers
// and programs go with the old context and have to be loaded again. If no new one can be made,
// `g_context` is null and the thread is left without a context.
void JNICALL recreateContext(JNIEnv*, jclass) {
    SDL_GL_MakeCurrent(g_window, nullptr);
    SDL_GL_DeleteContext(g_context);
    g_context = SDL_GL_CreateContext(g_window);
    if (!g_context) std::fprintf(stderr, "No new OpenGL ES context: %s\n", SDL_GetError());
    SDL_GL_MakeCurrent(g_window, g_context);
}

void JNICALL swap(JNIEnv*, jclass) {
    SDL_GL_SwapWindow(g_window);
}

bool writePng(const char* path, int width, int height, const std::vector<unsigned char>& rgba) {
    // Opened ahead of the `setjmp` below, so that the file is closed on every way out.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path, "wb"), std::fclose);
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports an error by jumping back to this `setjmp`, which then returns non-zero, so
    // this branch also ends a write that failed halfway. `png` and `info` must not be assigned
    // after this point, or their values after the jump would be undefined.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // OpenGL's rows run from the bottom up.
    for (int row = height - 1; row >= 0; --row)
        png_write_row(png, rgba.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(width) * 4);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Reads the framebuffer of the context that is current, so it belongs on the drawing thread, after
// the frame is drawn and before `swap`, which may leave the back buffer undefined.
jboolean JNICALL screenshot(JNIEnv* env, jclass, jstring path) {
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(g_window, &width, &height);
    if (width <= 0 || height <= 0 || !path) return JNI_FALSE;
    // Four bytes a pixel, so 800x480 takes 1,536,000 bytes. Each row is thus a multiple of 4 bytes
    // long, which fits OpenGL's default packing, and no padding is written past the end.
    std::vector<unsigned char> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    const char* text = env->GetStringUTFChars(path, nullptr);
    if (!text) return JNI_FALSE;
    const bool written = writePng(text, width, height, rgba);
    env->ReleaseStringUTFChars(path, text);
    return written ? JNI_TRUE : JNI_FALSE;
}

}  // namespace

bool openWindow(const Options& options) {
    const bool noDisplay = !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY");
    const bool offScreen = options.headless || noDisplay;
    // A display that is named but cannot be reached is refused, rather than played in a window that nobody sees.
    const char* const driver = offScreen ? "offscreen" : std::getenv("DISPLAY") ? "x11" : "wayland";
    // SDL reads the variable in `SDL_Init`, so it is set before. Drawing off screen overrides a
    // driver that the user has named; otherwise the user's choice stands. With both displays
    // named, x11 is taken.
    setenv("SDL_VIDEODRIVER", driver, offScreen ? 1 : 0);
    const char* const refusal = offScreen ? "Nothing can be drawn off screen" : "No window can be opened";
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "%s: %s\n", refusal, SDL_GetError());
        return false;
    }
    // The attributes have to be set before the window is made, because its pixel format is chosen
    // by them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    g_window = SDL_CreateWindow("Sollerand", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                options.height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!g_window) {
        std::fprintf(stderr, "%s: %s\n", refusal, SDL_GetError());
        SDL_Quit();
        return false;
    }
    g_width = options.width;
    g_height = options.height;
    // Equal smallest and largest sizes keep the user from resizing the window.
    SDL_SetWindowMinimumSize(g_window, g_width, g_height);
    SDL_SetWindowMaximumSize(g_window, g_width, g_height);
    g_context = SDL_GL_CreateContext(g_window);
    if (!g_context) {
        std::fprintf(stderr, "No OpenGL ES 2.0 context: %s\n", SDL_GetError());
        closeWindow();
        return false;
    }
    // The renderer's thread takes it.
    SDL_GL_MakeCurrent(g_window, nullptr);
    return true;
}

// It starts and quits SDL by itself, and `SDL_Quit` ends everything of SDL's, so it must not be
// called while a window is open. A replay gets no message box, which would hold it up until
// somebody closed it.
void refuse(const Options& options, const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    if (options.headless || !display || !options.replay.empty()) return;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Sollerand cannot start", line.c_str(), nullptr);
    SDL_Quit();
}

// The context goes before its window. The null checks let `openWindow` call this with no context
// made, and the resets allow a second call.
void closeWindow() {
    if (g_context) SDL_GL_DeleteContext(g_context);
    if (g_window) SDL_DestroyWindow(g_window);
    g_context = nullptr;
    g_window = nullptr;
    SDL_Quit();
}

// Has to succeed before Java calls any of these methods. A failed lookup or registration leaves a
// Java exception pending, which `ExceptionDescribe` prints and clears.
bool registerWindowMethods(JNIEnv* env) {
    jclass window = env->FindClass(kWindowClass);
    if (!window) {
        env->ExceptionDescribe();
        return false;
    }
    // Names and signatures must match the Java declarations exactly: "()[I" takes nothing and
    // returns an int array, "(I)V" takes an int and returns nothing.
    const JNINativeMethod methods[] = {
        {const_cast<char*>("pollEvent"), const_cast<char*>("()[I"), reinterpret_cast<void*>(pollEvent)},
        {const_cast<char*>("waitEvent"), const_cast<char*>("(I)V"), reinterpret_cast<void*>(waitEvent)},
        {const_cast<char*>("makeCurrent"), const_cast<char*>("()V"), reinterpret_cast<void*>(makeCurrent)},
        {const_cast<char*>("releaseCurrent"), const_cast<char*>("()V"), reinterpret_cast<void*>(releaseCurrent)},
        {const_cast<char*>("recreateContext"), const_cast<char*>("()V"), reinterpret_cast<void*>(recreateContext)},
        {const_cast<char*>("swap"), const_cast<char*>("()V"), reinterpret_cast<void*>(swap)},
        {const_cast<char*>("screenshot"), const_cast<char*>("(Ljava/lang/String;)Z"),
         reinterpret_cast<void*>(screenshot)},
    };
    if (env->RegisterNatives(window, methods, static_cast<jint>(std::size(methods))) != JNI_OK) {
        env->ExceptionDescribe();
        return false;
    }
    return true;
}

}  // namespace launcher
