package com.tidewell.android.PWQM.MorvuQWUB.ML;

import java.util.concurrent.Semaphore;

/**
 * Where the UI thread and the rendering thread meet. Free-running, frames follow the wall clock. Stepped, for
 * replays, the UI thread lets one frame through at a time, and the game's clock moves by the frame's time just
 * before the frame, as the tests' running game moves it, so that a replay of a test's game comes out the same.
 */
final class FrameGate {
    /** A sixtieth of a second, rounded up. */
    static final long FRAME_MICROS = 16_667;

    private final boolean stepped;
    private final Semaphore initialised = new Semaphore(0);
    private final Semaphore frameAllowed = new Semaphore(0);
    private final Semaphore frameDone = new Semaphore(0);
    private volatile long frameMicros = FRAME_MICROS;
    private volatile String screenshotPath;
    private volatile boolean contextLoss;
    private volatile boolean released;
    private volatile boolean pictureLost;

    FrameGate(boolean stepped) {
        this.stepped = stepped;
        if (stepped) DesktopClock.nativeFreeze();
    }

    boolean stepped() {
        return stepped;
    }

    /** On the rendering thread: the game has made its first surface. */
    void surfaceReady() {
        initialised.release();
    }

    /** On the UI thread: waits until the game has made its first surface, so that input finds it there. */
    void awaitSurface() {
        initialised.acquireUninterruptibly();
    }

    /** How far the clock moves in each stepped frame from now on. */
    void setFrameMicros(long micros) {
        frameMicros = micros;
    }

    long frameMicros() {
        return frameMicros;
    }

    /** On the UI thread: runs one frame and waits for it. */
    void runOneFrame() {
        frameAllowed.release();
        frameDone.acquireUninterruptibly();
    }

    /** Lets a waiting renderer go for good, so that it can see that it must stop. */
    void release() {
        released = true;
        frameAllowed.release();
    }

    void requestScreenshot(String path) {
        screenshotPath = path;
    }

    void requestContextLoss() {
        contextLoss = true;
    }

    boolean takeContextLoss() {
        boolean lost = contextLoss;
        contextLoss = false;
        return lost;
    }

    void beforeFrame() {
        if (!stepped || released) return;
        frameAllowed.acquireUninterruptibly();
        if (!released) DesktopClock.nativeStep(frameMicros);
    }

    void afterRender() {
        String path = screenshotPath;
        if (path == null) return;
        screenshotPath = null;
        if (DesktopWindow.screenshot(path)) System.out.println("Picture: " + path);
        else {
            System.err.println("Cannot write the picture " + path);
            pictureLost = true;
        }
    }

    /** Whether a picture that was asked for could not be written. */
    boolean pictureLost() {
        return pictureLost;
    }

    void afterFrame() {
        if (stepped) frameDone.release();
    }
}
