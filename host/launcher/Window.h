#pragma once

#include "Options.h"

#include <jni.h>

namespace launcher {

/// The window with its OpenGL ES 2.0 context, which no thread holds until the renderer takes it. With no display,
/// or when asked, it is drawn off screen. False, with the reason printed, when there is none to be had.
bool openWindow(const Options& options);
void closeWindow();

/// The native methods of the host's DesktopWindow class.
bool registerWindowMethods(JNIEnv* env);

}  // namespace launcher
