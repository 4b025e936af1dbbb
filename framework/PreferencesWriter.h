#pragma once

/// Writes the preference store's file after a change of the game's. A write
/// that fails (a full or read-only disk) keeps the values in memory, where the
/// running game goes on using them, and the file gets them with the next
/// change; the failure is said once per streak on standard error, naming the
/// file, as failed saves of the progress are.
class PreferencesWriter {
public:
    PreferencesWriter() = delete;

    /// Flushes the store; false when the file could not be written.
    static bool flush();
};
