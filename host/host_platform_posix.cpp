/*
 * Re-encodes argv as UTF-8 and leaves the console, COM and title-bar calls empty, so callers need
 * no platform checks of their own.
 */
#include <QString>

#include "host_platform.h"

namespace corvina::host {

void attachConsole() {}

ComApartment::ComApartment() = default;
ComApartment::~ComApartment() = default;

std::vector<std::string> commandLineArguments(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        // The local encoding need not be UTF-8, hence the detour through QString.
        const QByteArray utf8 = QString::fromLocal8Bit(argv[i]).toUtf8();
        args.emplace_back(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    }
    return args;
}

void applyTitleBarTheme(QWidget&) {}

bool isThemeChangeMessage(const void*) {
    return false;
}

}  // namespace corvina::host
