package com.tidewell.android.PWQM.MorvuQWUB.ML;

/** The game's one clock, which a replay freezes and then moves a frame at a time. */
public final class DesktopClock {
    public static native void nativeFreeze();
    public static native void nativeStep(long microseconds);

    private DesktopClock() {}
}
