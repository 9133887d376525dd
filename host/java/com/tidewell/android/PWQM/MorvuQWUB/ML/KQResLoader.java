package com.tidewell.android.PWQM.MorvuQWUB.ML;

import java.io.IOException;
import java.io.RandomAccessFile;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;

/** The package's raw resources; on this host, files of the data folder. */
public final class KQResLoader {
    public static native void nativeInit();

    private KQResLoader() {}

    private static Path resolve(String name) {
        Path base = Paths.get(Sollerand.dataFolder()).toAbsolutePath().normalize();
        Path path = base.resolve(name).normalize();
        return path.startsWith(base) ? path : null;
    }

    public static byte[] getResourceFull(String name) {
        Path path = resolve(name);
        try {
            return path != null ? Files.readAllBytes(path) : null;
        } catch (IOException missing) {
            return null;
        }
    }

    public static byte[] getResourceBytes(String name, int offset, int length) {
        Path path = resolve(name);
        if (path == null || offset < 0 || length < 0) return null;
        try (RandomAccessFile file = new RandomAccessFile(path.toFile(), "r")) {
            byte[] bytes = new byte[(int) Math.max(0, Math.min(length, file.length() - offset))];
            file.seek(offset);
            file.readFully(bytes);
            return bytes;
        } catch (IOException missing) {
            return null;
        }
    }

    public static int getResourceLength(String name) {
        Path path = resolve(name);
        try {
            return path != null ? (int) Files.size(path) : 0;
        } catch (IOException missing) {
            return 0;
        }
    }
}
