package android.media;

import java.io.Closeable;
import java.io.IOException;
import java.io.RandomAccessFile;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.charset.StandardCharsets;

/** Writes 16-bit samples to a WAV file that is complete after every append, however the program ends. */
final class WavRecorder implements Closeable {
    private static final int HEADER_BYTES = 44;
    private static final int CHUNK_HEADER_BYTES = 8;
    private static final int FORMAT_BYTES = 16;
    private static final short FORMAT_PCM = 1;

    private final RandomAccessFile file;
    private final int sampleRate;
    private final int channels;
    private int dataBytes;

    WavRecorder(String path, int sampleRate, int channels) throws IOException {
        this.sampleRate = sampleRate;
        this.channels = channels;
        // size bound: written, never read; it is emptied first.
        file = new RandomAccessFile(path, "rw");
        file.setLength(0);
        file.write(header());
    }

    void append(byte[] samples, int offset, int bytes) throws IOException {
        file.seek(file.length());
        file.write(samples, offset, bytes);
        dataBytes += bytes;
        file.seek(0);
        file.write(header());
    }

    @Override
    public void close() throws IOException {
        file.close();
    }

    private byte[] header() {
        int frameBytes = channels * Short.BYTES;
        return ByteBuffer.allocate(HEADER_BYTES).order(ByteOrder.LITTLE_ENDIAN)
            .put(ascii("RIFF")).putInt(HEADER_BYTES - CHUNK_HEADER_BYTES + dataBytes).put(ascii("WAVE"))
            .put(ascii("fmt ")).putInt(FORMAT_BYTES).putShort(FORMAT_PCM).putShort((short) channels)
            .putInt(sampleRate).putInt(sampleRate * frameBytes).putShort((short) frameBytes).putShort((short) Short.SIZE)
            .put(ascii("data")).putInt(dataBytes)
            .array();
    }

    private static byte[] ascii(String text) {
        return text.getBytes(StandardCharsets.US_ASCII);
    }
}
