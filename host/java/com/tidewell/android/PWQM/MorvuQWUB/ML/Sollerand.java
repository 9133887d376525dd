package com.tidewell.android.PWQM.MorvuQWUB.ML;

import java.io.IOException;
import java.io.PrintWriter;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.InvalidPathException;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.List;

/**
 * The activity. The launcher starts it on its main thread, which becomes the UI thread: it registers the classes,
 * starts the rendering thread, and feeds it the window's input (or a replay's) until the game or the user quits.
 */
public final class Sollerand {
    public static native void nativeInit();
    public static native void nativeKeyUp(int keyCode);
    public static native void nativeKeyDown(int keyCode, int unused);
    public static native int nativegetState(int keyCode);
    public static native void nativeSetOrientation(int orientation);
    public static native void nativeAccelerometer(float x, float y, float z);
    public static native int nativeCanInterrupt();
    public static native void nativeQuitGame();
    public static native int nativeGetMVolume();
    public static native int nativeGetCurrentStateID();
    public static native void nativeSetPhone(int phone);
    public static native void nativeonTrackballEvent(int action, float x, float y);
    public static native void nativeGetInfo();

    static final int KEY_BACK = 4;
    static final int KEY_MENU = 82;
    static final int KEY_TILT_LEFT = 21;
    static final int KEY_TILT_RIGHT = 22;
    /** The host's own key, which takes a picture of a recorded play. */
    static final int KEY_PICTURE = 120;
    private static final float TILT = 5.0f;
    private static final long SENSOR_PERIOD_MILLIS = 50;

    private static volatile boolean running = true;
    private static volatile int tilt;

    private Sollerand() {}

    static int width() { return Integer.getInteger("sollerand.width", 800); }
    static int height() { return Integer.getInteger("sollerand.height", 480); }
    static int language() { return Integer.getInteger("sollerand.language", KQMediaPlayer.NO_LANGUAGE); }
    static String dataFolder() { return System.getProperty("sollerand.data", "."); }

    /** Called by the game when BACK is pressed during loading. */
    public static void sendAppToBackground() {
        System.out.println("The game asked to go to the background.");
    }

    /** Called by the game when it has ended. */
    public static void Exit() {
        running = false;
    }

    public static void main(String[] arguments) throws Exception {
        // A replay is read whole before anything starts: one that cannot be read ends the host with one line.
        String replayFile = System.getProperty("sollerand.replay");
        List<Step> steps = null;
        if (replayFile != null) {
            try {
                steps = readReplay(Paths.get(replayFile));
            } catch (IOException | InvalidPathException unreadable) {
                System.err.println("The replay " + replayFile + " cannot be read: " + unreadable);
                System.exit(2);
            } catch (IllegalArgumentException refused) {
                System.err.println("The replay " + replayFile + " cannot be played: " + refused.getMessage());
                System.exit(2);
            }
            // The phone's language is the play's: the replay's own line gives it, and the language given to the host
            // may only agree with it.
            String wrong = steps.isEmpty() ? null : takeLanguage(steps);
            if (wrong != null) {
                System.err.println("The replay " + replayFile + " cannot be played: " + wrong);
                System.exit(2);
            }
            if (steps.isEmpty()) {
                System.err.println("The replay " + replayFile + " has no line to play.");
                System.exit(2);
            }
        }

        System.load(System.getProperty("sollerand.library"));
        nativeInit();
        KQMediaPlayer.nativeInit();
        KQResLoader.nativeInit();

        // A play by hand that is recorded runs on the replay's stepped clock, so that its replay comes out the same.
        String recordFile = System.getProperty("sollerand.record");
        PrintWriter record = null;
        if (recordFile != null) {
            try {
                record = new PrintWriter(Files.newBufferedWriter(Paths.get(recordFile), StandardCharsets.UTF_8));
            } catch (IOException | InvalidPathException unwritable) {
                System.err.println("The play cannot be recorded in " + recordFile + ": " + unwritable);
                System.exit(2);
            }
        }

        FrameGate gate = new FrameGate(steps != null || record != null);
        GameRenderer renderer = new GameRenderer(width(), height(), gate);
        Thread rendering = new Thread(renderer, "GLThread");
        GameGLSurfaceView.nativeOnSize(width(), height());
        rendering.start();
        // A replay gives the tilt itself, at its frames.
        Thread sensor = steps == null && record == null ? startSensor() : null;

        // Whatever ends the input, the rendering thread is stopped, so that the process ends.
        try {
            if (steps != null) replay(steps, gate);
            else if (record != null) record(record, gate);
            else interact();
        } finally {
            if (record != null) record.close();
            renderer.stop();
            gate.release();
            rendering.join();
            if (sensor != null) sensor.interrupt();
        }
        nativeQuitGame();
        // A run that was to keep pictures or its sound and could not keep them all has not done what it was asked.
        if (gate.pictureLost() || android.media.AudioTrack.recordingLost()) {
            System.err.println("The run ended without all the pictures or the sound that it was to keep.");
            System.exit(1);
        }
    }

    private static Thread startSensor() {
        Thread sensor = new Thread(() -> {
            try {
                while (running) {
                    nativeAccelerometer(0, tilt * TILT, 0);
                    Thread.sleep(SENSOR_PERIOD_MILLIS);
                }
            } catch (InterruptedException stopped) {
                Thread.currentThread().interrupt();
            }
        }, "SensorThread");
        sensor.setDaemon(true);
        sensor.start();
        return sensor;
    }

    private static void interact() {
        while (running) {
            DesktopWindow.waitEvent(10);
            for (int[] event; running && (event = DesktopWindow.pollEvent()) != null; ) deliver(event);
        }
    }

    /**
     * Plays in the window as a replay plays, a frame at a time on the stepped clock at the window's pace, and writes
     * each input as the replay line that gives it again before the same frame. The picture key takes a picture of
     * the next frame, named in turn, and writes its line too.
     */
    private static void record(PrintWriter out, FrameGate gate) {
        String pictures = System.getProperty("sollerand.screenshots", ".");
        out.println("# A play by hand in a " + width() + "x" + height() + " window: the touches and keys as the window gave them.");
        // The phone's language, which the game starts in, is given again by the replay; none stands for English.
        if (language() != KQMediaPlayer.NO_LANGUAGE) out.println("0 " + LANGUAGE + " " + language());
        gate.awaitSurface();
        long elapsedMicros = 0;
        long next = System.nanoTime();
        int picture = 0;
        while (running) {
            long now = elapsedMicros / 1000;
            for (int[] event; running && (event = DesktopWindow.pollEvent()) != null; ) {
                String line = recorded(event);
                if (event[0] == DesktopWindow.KEY_RELEASED && event[1] == KEY_PICTURE) {
                    String name = String.format("hand-%03d", ++picture);
                    gate.requestScreenshot(Paths.get(pictures, name + ".png").toString());
                    line = "screenshot " + name;
                } else if (event[0] == DesktopWindow.KEY_PRESSED || event[0] == DesktopWindow.KEY_RELEASED) {
                    int before = tilt;
                    deliver(event);
                    if (tilt != before) nativeAccelerometer(0, tilt * TILT, 0);
                    line = tilt != before ? "tilt " + tilt * TILT : line;
                } else {
                    deliver(event);
                }
                // Line by line, so that a play cut short keeps what was played.
                if (line != null) {
                    out.println(now + " " + line);
                    out.flush();
                }
            }
            if (!running) break;
            long step = gate.frameMicros();
            gate.runOneFrame();
            elapsedMicros += step;
            next += step * 1000;
            long wait = next - System.nanoTime();
            if (wait > 0) sleepNanos(wait);
            else next = System.nanoTime();
        }
        out.println(elapsedMicros / 1000 + " quit");
    }

    /** The replay's line for a window's input; null for what a replay does not give (the tilt is told apart). */
    private static String recorded(int[] event) {
        return switch (event[0]) {
            case DesktopWindow.TOUCH -> switch (event[1]) {
                case GameGLSurfaceView.ACTION_DOWN -> "press " + event[2] + " " + event[3];
                case GameGLSurfaceView.ACTION_MOVE -> "move " + event[2] + " " + event[3];
                default -> "release " + event[2] + " " + event[3];
            };
            case DesktopWindow.KEY_RELEASED -> event[1] == KEY_BACK ? "back" : event[1] == KEY_MENU ? "menu" : null;
            case DesktopWindow.MINIMISED -> "pause";
            case DesktopWindow.RESTORED -> "resume";
            default -> null;
        };
    }

    private static void sleepNanos(long nanos) {
        try {
            Thread.sleep(nanos / 1_000_000, (int) (nanos % 1_000_000));
        } catch (InterruptedException interrupted) {
            Thread.currentThread().interrupt();
        }
    }

    /** Input, as the window or a replay gives it. */
    private static void deliver(int[] event) {
        switch (event[0]) {
            case DesktopWindow.TOUCH -> GameGLSurfaceView.nativeOnTouch(event[1], event[2], event[3], event[4]);
            case DesktopWindow.KEY_PRESSED -> tiltKey(event[1], true);
            case DesktopWindow.KEY_RELEASED -> {
                if (!tiltKey(event[1], false) && nativegetState(event[1]) != 0) nativeKeyUp(event[1]);
            }
            case DesktopWindow.MINIMISED -> GameGLSurfaceView.nativePause();
            case DesktopWindow.RESTORED -> GameGLSurfaceView.nativeResume();
            case DesktopWindow.QUIT -> running = false;
            default -> {}
        }
    }

    private static boolean tiltKey(int keyCode, boolean pressed) {
        if (keyCode == KEY_TILT_LEFT) tilt = pressed ? -1 : 0;
        else if (keyCode == KEY_TILT_RIGHT) tilt = pressed ? 1 : 0;
        else return false;
        return true;
    }

    /** The largest replay: hours of play by hand, a few megabytes, fit many times over. */
    private static final long LARGEST_REPLAY = 64L << 20;

    /** The line that gives the phone's language, before anything is played. */
    private static final String LANGUAGE = "language";
    /** The languages that a phone can name: English, French, German, Italian, Spanish, Japanese, Korean, Chinese
     *  and Brazilian Portuguese. */
    private static final int LANGUAGES = 9;

    /**
     * Takes the replay's language line out of its steps and makes it the phone's language; null when that is done,
     * else why the replay cannot be played: the language given to the host is another.
     */
    private static String takeLanguage(List<Step> steps) {
        if (!steps.get(0).words()[1].equals(LANGUAGE)) return null;
        int played = Integer.parseInt(steps.remove(0).words()[2]);
        int given = language();
        if (given != KQMediaPlayer.NO_LANGUAGE && given != played) {
            return "it was played in language " + played + ", and the host was given language " + given;
        }
        System.setProperty("sollerand.language", Integer.toString(played));
        return null;
    }

    /** One timed line of a replay: milliseconds of game time, then what happens. */
    private record Step(long millis, String[] words) {}

    /**
     * A replay's lines, each checked before anything plays: a line that means nothing refuses the whole replay, with
     * its number, since a play that skipped it would not be the one that was recorded.
     */
    private static List<Step> readReplay(Path file) throws IOException {
        // size bound: LARGEST_REPLAY, checked before the lines are read.
        long size = Files.size(file);
        if (size > LARGEST_REPLAY) {
            throw new IllegalArgumentException("it is " + size + " bytes, more than any replay (" + LARGEST_REPLAY + ")");
        }
        List<Step> steps = new ArrayList<>();
        int number = 0;
        // size bound: LARGEST_REPLAY, checked above.
        for (String line : Files.readAllLines(file)) {
            ++number;
            String text = line.strip();
            if (text.isEmpty() || text.startsWith("#")) continue;
            String[] words = text.split("\\s+");
            long millis;
            try {
                millis = Long.parseLong(words[0]);
            } catch (NumberFormatException notANumber) {
                millis = -1;
            }
            String wrong = millis < 0 || words.length < 2 ? "it lacks its time or what happens" : wrongIn(words);
            // The language is the phone's before the game starts, so it can only come first.
            if (wrong == null && words[1].equals(LANGUAGE) && (millis != 0 || !steps.isEmpty())) {
                wrong = "the language is the play's first line, at 0";
            }
            if (wrong != null) throw new IllegalArgumentException("line " + number + ", \"" + text + "\": " + wrong);
            steps.add(new Step(millis, words));
        }
        return steps;
    }

    /** Why a line's words mean nothing, or null when they can be played. */
    private static String wrongIn(String[] words) {
        try {
            switch (words[1]) {
                case "tap", "press", "move", "release" -> {
                    if (words.length < 4 || words.length > 5) return "a touch takes X, Y and maybe a finger";
                    for (int i = 2; i < words.length; ++i) Integer.parseInt(words[i]);
                }
                case "back", "menu", "pause", "resume", "lose-context", "quit" -> {
                    if (words.length != 2) return "it takes nothing after it";
                }
                case "tilt" -> {
                    if (words.length != 3 || !Float.isFinite(Float.parseFloat(words[2]))) return "a tilt is a number";
                }
                case "frame-time" -> {
                    if (words.length != 3 || Long.parseLong(words[2]) < 1000) return "a frame is a millisecond or more";
                }
                case "screenshot" -> {
                    if (words.length != 3) return "a picture takes a name";
                }
                case LANGUAGE -> {
                    if (words.length != 3) return "a language takes its number";
                    int language = Integer.parseInt(words[2]);
                    if (language < 0 || language >= LANGUAGES) return "a language is a number from 0 to 8";
                }
                default -> {
                    return "no such thing as \"" + words[1] + "\"";
                }
            }
        } catch (NumberFormatException notANumber) {
            return "a number is not one";
        }
        return null;
    }

    /**
     * Plays a replay's lines on the stepped clock: a line is carried out before the first frame that starts when at
     * least its milliseconds of game time have passed. It ends with its "quit", or after the frame that follows its
     * last line.
     */
    private static void replay(List<Step> steps, FrameGate gate) {
        String pictures = System.getProperty("sollerand.screenshots", ".");
        gate.awaitSurface();
        long elapsedMicros = 0;
        int next = 0;
        while (running && next < steps.size()) {
            long now = elapsedMicros / 1000;
            while (running && next < steps.size() && steps.get(next).millis() <= now) {
                perform(steps.get(next++).words(), gate, pictures);
            }
            if (!running) break;
            long step = gate.frameMicros();
            gate.runOneFrame();
            elapsedMicros += step;
            for (int[] event; (event = DesktopWindow.pollEvent()) != null; ) {
                if (event[0] == DesktopWindow.QUIT) running = false;
            }
        }
    }

    /** Carries out a line that readReplay let through. */
    private static void perform(String[] words, FrameGate gate, String pictures) {
        switch (words[1]) {
            case "tap" -> {
                touch(GameGLSurfaceView.ACTION_DOWN, words);
                touch(GameGLSurfaceView.ACTION_UP, words);
            }
            case "press" -> touch(GameGLSurfaceView.ACTION_DOWN, words);
            case "move" -> touch(GameGLSurfaceView.ACTION_MOVE, words);
            case "release" -> touch(GameGLSurfaceView.ACTION_UP, words);
            case "back" -> deliver(new int[] {DesktopWindow.KEY_RELEASED, KEY_BACK, 0, 0, 0});
            case "menu" -> deliver(new int[] {DesktopWindow.KEY_RELEASED, KEY_MENU, 0, 0, 0});
            case "pause" -> GameGLSurfaceView.nativePause();
            case "resume" -> GameGLSurfaceView.nativeResume();
            case "lose-context" -> gate.requestContextLoss();
            case "tilt" -> nativeAccelerometer(0, Float.parseFloat(words[2]), 0);
            case "frame-time" -> gate.setFrameMicros(Long.parseLong(words[2]));
            case "screenshot" -> gate.requestScreenshot(Paths.get(pictures, words[2] + ".png").toString());
            case "quit" -> running = false;
            default -> throw new IllegalStateException("a replay line that was let through: " + words[1]);
        }
    }

    /** X, Y and, when given, the pointer; the first finger otherwise. */
    private static void touch(int action, String[] words) {
        int pointer = words.length > 4 ? Integer.parseInt(words[4]) : 0;
        GameGLSurfaceView.nativeOnTouch(action, Integer.parseInt(words[2]), Integer.parseInt(words[3]), pointer);
    }
}
