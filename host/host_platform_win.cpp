/*
 * Connects the host to Windows: it routes standard output and error to a console, holds COM open,
 * reads the wide command line and colours the title bar. The decisions themselves lie in the
 * platform-neutral helpers; the code here fetches the system values, passes them on and applies
 * the answers. Each COM initialisation that succeeds is paired with one release.
 */
#include <dwmapi.h>
#include <objbase.h>
#include <shellapi.h>
#include <windows.h>

#include <io.h>
#include <QWidget>
#include <cstdio>
#include <iostream>

#include "host_logic.h"
#include "host_platform.h"

namespace corvina::host {
namespace {

constexpr DWORD kImmersiveDarkMode = 20;

// The type flag makes the call fail for a value that is not a DWORD, so a wrong type reads as
// absent, like a missing key.
std::optional<std::uint32_t> readAppsUseLightTheme() {
    DWORD value = 0;
    DWORD size = sizeof(value);
    const LSTATUS status = RegGetValueW(
        HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
        L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size);
    if (status != ERROR_SUCCESS) return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

void reopen(FILE* stream, int fd) {
    FILE* unused = nullptr;
    if (freopen_s(&unused, "CONOUT$", "w", stream) != 0) _dup2(_fileno(stdout), fd);
}

}  // namespace

void attachConsole() {
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent()) AllocConsole();
    // Standard output goes first because the fallback for standard error duplicates its
    // descriptor.
    reopen(stdout, 1);
    reopen(stderr, 2);
    std::ios::sync_with_stdio();
}

// SUCCEEDED also accepts S_FALSE, returned when COM was already initialised on this thread, and
// that call needs its own CoUninitialize too. A failed call must not be balanced.
ComApartment::ComApartment()
    : initialised_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}

ComApartment::~ComApartment() {
    if (initialised_) CoUninitialize();
}

std::vector<std::string> commandLineArguments(int, char**) {
    int count = 0;
    // The wide command line keeps characters that the narrow argv could lose in the process code
    // page.
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return {};
    std::vector<std::u16string_view> views;
    for (int i = 0; i < count; ++i) {
        // wchar_t has 16 bits on Windows, so the views point straight into the block without
        // copying.
        views.emplace_back(reinterpret_cast<const char16_t*>(wide[i]));
    }
    std::vector<std::string> args = argumentsFromUtf16(views);
    // The block can go only now, after the views into it have been converted to owned strings.
    LocalFree(wide);
    return args;
}

void applyTitleBarTheme(QWidget& window) {
    const std::optional<bool> dark = darkTitleBar(readAppsUseLightTheme());
    if (!dark) return;
    // The attribute is read as a four-byte BOOL, so a C++ bool would have the wrong size.
    const BOOL value = *dark ? TRUE : FALSE;
    DwmSetWindowAttribute(reinterpret_cast<HWND>(window.winId()), kImmersiveDarkMode, &value,
                          sizeof(value));
}

bool isThemeChangeMessage(const void* message) {
    return static_cast<const MSG*>(message)->message == WM_DWMCOLORIZATIONCOLORCHANGED;
}

}  // namespace corvina::host
