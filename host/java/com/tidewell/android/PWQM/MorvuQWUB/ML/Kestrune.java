package com.tidewell.android.PWQM.MorvuQWUB.ML;

/** The in-game store's entry, which this game leaves closed. */
public final class Kestrune {
    public static native void nativeOpenIGM();

    private Kestrune() {}
}
