// The one function the application module exports. The host calls it after the user-interface
// engine (QApplication) runs, with the hidden top-level window and the arguments as UTF-8.
// It answers the root view placed in that window, or null when no view could be made.
#pragma once

class QWidget;

extern "C" {
using CorvinaModuleEntry = QWidget* (*)(QWidget* window, int argc, const char* const* argv);
// A command that runs without a window (--export): its exit status.
using CorvinaToolEntry = int (*)(int argc, const char* const* argv);
}

inline constexpr const char* kCorvinaModuleEntry = "corvina_module_main";
inline constexpr const char* kCorvinaToolEntry = "corvina_module_tool";
// Relative to the host's directory, tried in order: the build tree's data/, then the installed
// tree's lib/corvina/modules/ beside games/. QLibrary adds the platform's prefix and suffix
// (data/libapp.so, data/app.dll).
inline constexpr const char* kCorvinaModulePath = "data/app";
inline constexpr const char* kCorvinaInstalledModulePath = "../lib/corvina/modules/app";
