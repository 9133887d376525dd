package android.media;

import java.io.IOException;
import java.util.concurrent.TimeUnit;
import javax.sound.sampled.AudioFormat;
import javax.sound.sampled.AudioSystem;
import javax.sound.sampled.LineUnavailableException;
import javax.sound.sampled.SourceDataLine;

/**
 * The desktop's stand-in for the phone's streaming audio track, as far as the sound library calls it: 16-bit stereo.
 *
 * <p>It plays through the sound card. With no card, or with the property {@code sollerand.audio.silent} set, it
 * keeps time by the clock instead. The property {@code sollerand.audio.record} names a WAV file to record into.
 */
public final class AudioTrack {
    private static final int CHANNEL_OUT_STEREO = 12;
    private static final int ENCODING_PCM_16BIT = 2;
    private static final int ERROR_BAD_VALUE = -2;

    private static final int CHANNELS = 2;
    private static final int BYTES_PER_FRAME = 4;
    private static final int MIN_BUFFER_FRAMES = 4096;

    private final int sampleRate;
    private final long bufferNanos;
    private final SourceDataLine card;
    private WavRecorder recorder;

    private boolean playing;
    /** When all that has been written will have been heard, in {@link System#nanoTime} terms. */
    private long drainedAt = System.nanoTime();

    public static int getMinBufferSize(int sampleRate, int channelConfig, int encoding) {
        boolean supported = sampleRate > 0 && channelConfig == CHANNEL_OUT_STEREO && encoding == ENCODING_PCM_16BIT;
        return supported ? MIN_BUFFER_FRAMES * BYTES_PER_FRAME : ERROR_BAD_VALUE;
    }

    public AudioTrack(int streamType, int sampleRate, int channelConfig, int encoding, int bufferBytes, int mode) {
        if (getMinBufferSize(sampleRate, channelConfig, encoding) < 0) {
            throw new IllegalArgumentException("only 16-bit stereo is supported");
        }
        this.sampleRate = sampleRate;
        bufferNanos = nanosOf(bufferBytes);
        card = Boolean.getBoolean("sollerand.audio.silent") ? null : openCard(sampleRate, bufferBytes);

        String recording = System.getProperty("sollerand.audio.record");
        try {
            if (recording != null) recorder = new WavRecorder(recording, sampleRate, CHANNELS);
        } catch (IOException failure) {
            giveUpRecording(failure);
        }
    }

    public synchronized void play() {
        playing = true;
        if (card != null) card.start();
    }

    public synchronized void pause() {
        playing = false;
        if (card != null) card.stop();
        notifyAll();
    }

    public synchronized void stop() {
        pause();
        if (card != null) card.flush();
    }

    public synchronized void release() {
        stop();
        if (card != null) card.close();
        try {
            if (recorder != null) recorder.close();
        } catch (IOException failure) {
            giveUpRecording(failure);
        }
        recorder = null;
    }

    /** Blocks until the track has room, or is paused or stopped. Returns the bytes that it took. */
    public int write(byte[] samples, int offset, int bytes) {
        int taken = card != null ? card.write(samples, offset, bytes) : waitForRoom(bytes);
        record(samples, offset, taken);
        return taken;
    }

    private synchronized int waitForRoom(int bytes) {
        drainedAt = Math.max(drainedAt, System.nanoTime()) + nanosOf(bytes);
        try {
            long excess;
            while (playing && (excess = drainedAt - bufferNanos - System.nanoTime()) > 0) {
                TimeUnit.NANOSECONDS.timedWait(this, excess);
            }
        } catch (InterruptedException interrupted) {
            Thread.currentThread().interrupt();
        }
        return bytes;
    }

    private synchronized void record(byte[] samples, int offset, int bytes) {
        try {
            if (recorder != null) recorder.append(samples, offset, bytes);
        } catch (IOException failure) {
            giveUpRecording(failure);
        }
    }

    private void giveUpRecording(IOException failure) {
        System.err.println("Cannot record the sound: " + failure.getMessage());
        recorder = null;
        recordingLost = true;
    }

    private static volatile boolean recordingLost;

    /** Whether a recording that was asked for was given up. */
    public static boolean recordingLost() {
        return recordingLost;
    }

    private long nanosOf(int bytes) {
        return TimeUnit.SECONDS.toNanos(bytes / BYTES_PER_FRAME) / sampleRate;
    }

    private static SourceDataLine openCard(int sampleRate, int bufferBytes) {
        AudioFormat format = new AudioFormat(sampleRate, Short.SIZE, CHANNELS, true, false);
        try {
            SourceDataLine line = AudioSystem.getSourceDataLine(format);
            line.open(format, bufferBytes);
            return line;
        } catch (LineUnavailableException | IllegalArgumentException noCard) {
            return null;
        }
    }
}
