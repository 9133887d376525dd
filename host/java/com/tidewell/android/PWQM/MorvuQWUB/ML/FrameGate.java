package com.tidewell.android.PWQM.MorvuQWUB.ML;

import java.util.concurrent.Semaphore;

/**
 * Where the UI thread and the rendering thread meet. Free-running, frames follow the wall clock. Stepped, for
 * replays, the UI thread lets one frame through at a time and the game's clock moves one frame's time per frame.
 */
final class FrameGate {
    static final long FRAME_MICROS = 1_000_000L / 60;

    private final boolean stepped;
    private final Semaphore frameAllowed = new Semaphore(0);
    private final Semaphore frameDone = new Semaphore(0);
    private volatile String screenshotPath;
    private volatile boolean contextLoss;
    private volatile boolean released;

    FrameGate(boolean stepped) {
        this.stepped = stepped;
        if (stepped) DesktopClock.nativeFreeze();
    }

    boolean stepped() {
        return stepped;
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
        if (stepped && !released) frameAllowed.acquireUninterruptibly();
    }

    void afterRender() {
        String path = screenshotPath;
        if (path == null) return;
        screenshotPath = null;
        if (DesktopWindow.screenshot(path)) System.out.println("Picture: " + path);
        else System.err.println("Cannot write the picture " + path);
    }

    void afterFrame() {
        if (!stepped) return;
        DesktopClock.nativeStep(FRAME_MICROS);
        frameDone.release();
    }
}
