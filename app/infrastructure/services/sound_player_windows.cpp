// Windows: PlaySoundW of winmm.dll, looked up by name so that a system without it only stays
// silent.
#ifdef _WIN32

#include <windows.h>

#include <QDir>
#include <cstdint>
#include <string>

#include "infrastructure/services/sound_player.h"

namespace corvina {

namespace {

// BOOL PlaySoundW(LPCWSTR pszSound, HMODULE hmod, DWORD fdwSound)
using PlaySoundFunction = int(WINAPI*)(const wchar_t*, std::intptr_t, std::uint32_t);

constexpr std::uint32_t kSndAsync = 0x0001;      // return at once
constexpr std::uint32_t kSndNoDefault = 0x0002;  // no system sound when the file fails
constexpr std::uint32_t kSndFilename = 0x20000;  // the first argument is a file name

class WinmmSoundPlayer final : public SoundPlayer {
  public:
    WinmmSoundPlayer(HMODULE library, PlaySoundFunction playSound)
        : library_(library), playSound_(playSound) {}
    ~WinmmSoundPlayer() override { FreeLibrary(library_); }

    void play(const QString& path) override {
        // Qt's paths use forward slashes; the multimedia call is given the system's own form.
        // The native copy of the path lives exactly as long as the call.
        const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
        playSound_(native.c_str(), 0, kSndFilename | kSndNoDefault | kSndAsync);
    }

  private:
    HMODULE library_;
    PlaySoundFunction playSound_;
};

}  // namespace

std::unique_ptr<SoundPlayer> createPlatformSoundPlayer() {
    HMODULE library = LoadLibraryW(L"winmm.dll");
    if (!library) return nullptr;
    // Through void(*)(), the one function type GCC lets any other be cast from quietly.
    const FARPROC symbol = GetProcAddress(library, "PlaySoundW");
    auto playSound = reinterpret_cast<PlaySoundFunction>(reinterpret_cast<void (*)()>(symbol));
    if (!playSound) {
        FreeLibrary(library);
        return nullptr;
    }
    return std::make_unique<WinmmSoundPlayer>(library, playSound);
}

}  // namespace corvina

#endif  // _WIN32
