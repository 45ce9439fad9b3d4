// The opening book is handed to the engine as a file: a copy of its bytes in a folder that
// only the user can read, named to the engine through its BookFile option.
#pragma once

#include <optional>
#include <span>
#include <string>

#include <QString>

namespace corvina {

// How handing the opening book to the engine ended.
enum class BookOutcome {
    loaded,             // the engine was told where the copy is
    engineUnavailable,  // the engine could not be started (it is told when it next starts)
    nothingToLoad,      // no bytes
    noFolder,           // no private temporary folder for the copy
    notWritten,         // the copy could not be written
};

struct BookCopy {
    std::optional<std::string> path;  // native separators; set only when written
    BookOutcome outcome = BookOutcome::notWritten;
};

inline constexpr const char* kBookFileName = "corvina_book.bin";

// Writes the bytes to kBookFileName in the folder, replacing any file or link of that name.
// No folder given: the program's own folder in the user's private temporary one.
BookCopy writeBookCopy(std::span<const char> bytes, std::optional<QString> folder);
BookCopy writeBookCopy(std::span<const char> bytes);

}  // namespace corvina
