#pragma once

#include "Options.h"

#include <jni.h>

#include <string>

namespace launcher {

/// The window with its OpenGL ES 2.0 context, which no thread holds until the renderer takes it. With no display,
/// or when asked, it is drawn off screen. False, with the reason printed, when there is none to be had.
bool openWindow(const Options& options);
void closeWindow();

/// Says why the game cannot start, in one line of the error stream and, where a window could show, in a message box
/// on the screen as well, which the user closes.
void refuse(const Options& options, const std::string& line);

/// The native methods of the host's DesktopWindow class.
bool registerWindowMethods(JNIEnv* env);

}  // namespace launcher
