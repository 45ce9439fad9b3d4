// Whole-file reading and writing of game text. Reading takes UTF-8, skips a byte-order mark
// and reads any other bytes as Latin-1 (most old PGN files are), but refuses what is plainly not
// text; writing replaces the file in one step, so a failed save leaves the old file whole.
#pragma once

#include <QString>
#include <atomic>
#include <optional>
#include <string>
#include <string_view>

namespace corvina {

struct TextFileRead {
    std::string text;  // UTF-8
    QString error;     // empty on success: then `text` holds the file
    bool ok() const { return error.isEmpty(); }
};

class TextFile {
  public:
    // Larger files are refused rather than read into memory.
    static constexpr qint64 kMaxBytes = qint64{1} << 30;

    // `bytesRead`, when given, counts the bytes read so far for a progress display. Never blocks
    // for long: a pipe or a device is waited on in short polls, and `cancelled`, when given and
    // set, ends the read within one of them.
    static TextFileRead read(const QString& path, std::atomic<qint64>* bytesRead = nullptr,
                             const std::atomic<bool>* cancelled = nullptr);
    // None on success, else why it failed; the old file, if any, is then unchanged.
    static std::optional<QString> write(const QString& path, std::string_view utf8);

    // The bytes as UTF-8 text: a leading byte-order mark dropped, invalid UTF-8 read as Latin-1.
    static std::string decode(std::string bytes);
    // Bytes that no text file holds: a NUL, or many control characters.
    static bool looksBinary(std::string_view bytes);
};

}  // namespace corvina
