package com.tidewell.android.PWQM.MorvuQWUB.ML;

/** The rendering thread: it owns the OpenGL context and makes every frame. */
public final class GameRenderer implements Runnable {
    public static native void nativeGetJNIEnv();
    public static native void nativeInit(int lostContext);
    public static native void nativeRender();
    public static native void nativeResize(int width, int height);
    public static native void nativeDone();

    private static final long FRAME_NANOS = 1_000_000_000L / 60;

    private final int width;
    private final int height;
    private final FrameGate gate;
    private volatile boolean running = true;

    GameRenderer(int width, int height, FrameGate gate) {
        this.width = width;
        this.height = height;
        this.gate = gate;
    }

    void stop() {
        running = false;
    }

    @Override
    public void run() {
        DesktopWindow.makeCurrent();
        nativeGetJNIEnv();
        nativeResize(width, height);
        nativeInit(0);
        gate.surfaceReady();
        long next = System.nanoTime();
        while (running) {
            gate.beforeFrame();
            if (!running) break;
            if (gate.takeContextLoss()) {
                DesktopWindow.recreateContext();
                nativeInit(1);
            }
            nativeRender();
            gate.afterRender();
            DesktopWindow.swap();
            gate.afterFrame();
            if (!gate.stepped()) {
                next += FRAME_NANOS;
                long wait = next - System.nanoTime();
                if (wait > 0) sleep(wait);
                else next = System.nanoTime();
            }
        }
        nativeDone();
        DesktopWindow.releaseCurrent();
    }

    private static void sleep(long nanos) {
        try {
            Thread.sleep(nanos / 1_000_000, (int) (nanos % 1_000_000));
        } catch (InterruptedException interrupted) {
            Thread.currentThread().interrupt();
        }
    }
}
