// The module's background music: one MIDI piece that loops on its end notification,
// pauses while the module is in the background, and is started again by a watchdog when
// it has run out. Errors are kept in lastError() and otherwise ignored.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/Audio.h"
#include "platform/Types.h"

namespace gk {

class MusicPlayer {
  public:
    explicit MusicPlayer(plat::Audio& audio) : audio_(audio) {}
    ~MusicPlayer();
    MusicPlayer(const MusicPlayer&) = delete;
    MusicPlayer& operator=(const MusicPlayer&) = delete;

    // Opens the file and plays it with end notification to window.
    void OpenAndPlay(plat::HWND window, std::string_view file);
    void Close();
    // WM_ACTIVATEAPP: lost = the module went to the background.
    void FocusChange(plat::HWND window, bool lost);
    // MM_MCINOTIFY (lParam: the device).
    void Notify(plat::HWND window, plat::LPARAM device);
    // Called every few seconds: plays the file again when the piece has run out.
    void Watchdog(plat::HWND window, std::string_view file);

    plat::MidiDevice device() const { return device_; }
    plat::MidiError lastError() const { return lastError_; }
    std::uint32_t length() const { return length_; }
    bool paused() const { return paused_; }
    bool closed() const { return closed_; }

  private:
    // Keeps the error; true when there was none.
    bool Ok(plat::MidiError error);
    void ReadLength();
    bool Mode(plat::MidiMode* mode);

    plat::Audio& audio_;
    plat::MidiDevice device_ = 0;
    plat::MidiError lastError_ = plat::MidiError::kNone;
    std::uint32_t length_ = 0;
    bool paused_ = false;
    bool closed_ = false;
};

}  // namespace gk
