package com.tidewell.android.PWQM.MorvuQWUB.ML;

/** The launcher's window and input, registered by the launcher itself before any class here runs. */
final class DesktopWindow {
    static final int TOUCH = 1;
    static final int KEY_RELEASED = 2;
    static final int MINIMISED = 3;
    static final int RESTORED = 4;
    static final int QUIT = 5;
    static final int TILT = 6;
    static final int KEY_PRESSED = 7;

    /** The next input as {kind, a, b, c, d}; null when there is none. */
    static native int[] pollEvent();
    /** Waits for input at most this long. */
    static native void waitEvent(int milliseconds);
    static native void makeCurrent();
    static native void releaseCurrent();
    /** Throws the context away and makes a new one, as a phone does when it loses its surface. */
    static native void recreateContext();
    static native void swap();
    /** Writes what was drawn last as a PNG file. */
    static native boolean screenshot(String path);

    private DesktopWindow() {}
}
