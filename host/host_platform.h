// What the host does differently on Windows: the console, COM, the command line and the
// title-bar theme. Elsewhere these are no-ops or read argv.
#pragma once

#include <string>
#include <vector>

class QWidget;

namespace corvina::host {

// Attaches to the parent's console (or a new one under a debugger) so diagnostics show.
void attachConsole();

// Holds COM initialised as a single-threaded apartment for its lifetime.
class ComApartment {
  public:
    ComApartment();
    ~ComApartment();
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

  private:
    bool initialised_ = false;
};

// The arguments after the program name, as UTF-8.
std::vector<std::string> commandLineArguments(int argc, char** argv);

// Sets the window's dark title bar from the system's app theme; unchanged when unreadable.
void applyTitleBarTheme(QWidget& window);

// True for the system's "colours changed" message, after which the theme is applied again.
bool isThemeChangeMessage(const void* message);

}  // namespace corvina::host
