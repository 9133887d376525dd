package com.tidewell.android.PWQM.MorvuQWUB.ML;

/**
 * Media and device facts. This host has no sound pool, since the game mixes its own sound into the audio track,
 * and plays no video: the logo counts as seen at once.
 */
public final class KQMediaPlayer {
    public static final int LOGO_FINISHED = 2;
    public static final int NO_LANGUAGE = -100;

    public static native void nativeInit();
    public static native int nativeGetTotalSoundsOfSameInstance();
    public static native void nativeSetStopOnMusic(int stop);

    private KQMediaPlayer() {}

    public static int isSoundLoaded(int pool, int sound) { return 0; }
    public static int isSoundLoadedBig(int sound) { return 0; }
    public static void unloadSound(int pool, int sound) {}
    public static void unloadSoundBig(int sound) {}
    public static void loadSound(int pool, int sound) {}
    public static void loadSoundBig(int sound) {}
    public static void playSound(int pool, int sound, float volume) {}
    public static void playSoundBig(int sound, float volume, int loop) {}
    public static void pauseSound(int pool, int sound) {}
    public static void pauseSoundBig(int sound) {}
    public static void resumeSound(int pool, int sound) {}
    public static void resumeSoundBig(int sound) {}
    public static void stopSound(int pool, int sound) {}
    public static void stopSoundBig(int sound) {}
    public static void setVolume(int pool, int sound, float volume) {}
    public static void setVolumeBig(int sound, float volume) {}
    public static void resetSound(int sound) {}
    public static void setPitch(int pool, int sound, float pitch) {}
    public static void stopAllSounds() {}
    public static void stopAllPool(int pool) {}
    public static void stopAllBig(int unused) {}
    public static void destroySoundPool() {}
    public static void initSoundPoolArray() {}

    public static int loadMovie(String fileName) {
        System.out.println("Logo video " + fileName + ": this host plays no video, so it counts as finished.");
        return 0;
    }

    public static int getWidth() { return Sollerand.width(); }
    public static int getHeight() { return Sollerand.height(); }

    public static void OpenQuorvane(int language) {
        System.out.println("Open the studio's page (language " + language + ").");
    }

    public static void OpenMQP(int language) {
        System.out.println("Open the portal (language " + language + ").");
    }

    public static void openBrowser(String address) {
        System.out.println("Open in a browser: " + address);
    }

    /** Any value but 0 rates the device as capable. */
    public static int Get_PhoneManufacturer() { return 1; }
    public static int Get_logoVideoState() { return LOGO_FINISHED; }
    /** A desktop is never locked. */
    public static int Get_DeviceLockState() { return 1; }
    public static int Get_PhoneLanguage() { return Sollerand.language(); }
    public static int isMediaPlaying(int unused) { return 0; }
    public static int detectPhoneLang() { return Sollerand.language(); }
}
