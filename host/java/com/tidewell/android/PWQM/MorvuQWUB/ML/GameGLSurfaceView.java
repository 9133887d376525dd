package com.tidewell.android.PWQM.MorvuQWUB.ML;

/** The surface's input and life cycle, on the UI thread. */
public final class GameGLSurfaceView {
    public static final int ACTION_UP = 0;
    public static final int ACTION_DOWN = 1;
    public static final int ACTION_MOVE = 2;

    public static native void nativeOnTouch(int action, int x, int y, int pointerId);
    public static native void nativePause();
    public static native void nativeResume();
    public static native void nativeOnSize(int width, int height);

    private GameGLSurfaceView() {}
}
