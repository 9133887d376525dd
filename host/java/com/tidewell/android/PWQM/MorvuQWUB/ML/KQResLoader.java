package com.tidewell.android.PWQM.MorvuQWUB.ML;

import java.io.IOException;
import java.io.RandomAccessFile;
import java.nio.file.Files;
import java.nio.file.InvalidPathException;
import java.nio.file.Path;
import java.nio.file.Paths;

/** The package's raw resources; on this host, files of the data folder. */
public final class KQResLoader {
    public static native void nativeInit();

    /** The largest resource: the largest array, whatever size the disk claims for a file. */
    static final long LARGEST_RESOURCE = Integer.MAX_VALUE - 8;

    private KQResLoader() {}

    /** The file of a name inside the data folder; null for one outside it or that no path can hold. */
    private static Path resolve(String name) {
        try {
            Path base = Paths.get(Sollerand.dataFolder()).toAbsolutePath().normalize();
            Path path = base.resolve(name).normalize();
            return path.startsWith(base) ? path : null;
        } catch (InvalidPathException noPath) {
            return null;
        }
    }

    public static byte[] getResourceFull(String name) {
        Path path = resolve(name);
        try {
            // size bound: LARGEST_RESOURCE, the largest array.
            return path != null && Files.size(path) <= LARGEST_RESOURCE ? Files.readAllBytes(path) : null;
        } catch (IOException | OutOfMemoryError unreadable) {
            return null;
        }
    }

    public static byte[] getResourceBytes(String name, int offset, int length) {
        Path path = resolve(name);
        if (path == null || offset < 0 || length < 0) return null;
        // size bound: the length asked for, an int.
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
            // size bound: told as an int only up to LARGEST_RESOURCE.
            long size = path != null ? Files.size(path) : 0;
            return size <= LARGEST_RESOURCE ? (int) size : 0;
        } catch (IOException missing) {
            return 0;
        }
    }
}
