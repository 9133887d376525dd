#pragma once

/// The application's own log lines, which the engine writes to as well. They have information priority.

void appDebugLog(const char* tag, const char* text);

/// Under the application's tag, cut to 511 bytes.
[[gnu::format(printf, 1, 2)]] void appPrint(const char* format, ...);
