// Waves and MIDI music through SDL2_mixer. One sample channel (a new wave cuts the one
// sounding) and the mixer's music stream. A MIDI piece is rendered to samples once, with a
// General MIDI soundfont, and kept in a cache on disk: synthesizing it live would cost a
// few percent of a core for as long as it plays.
// Without an audio device (none present, or SDL_AUDIODRIVER=dummy failing to open) it
// stays silent but keeps working: files are still checked, lengths come from the files,
// a piece's position follows the clock and its end is still notified.
//
// The mixer is one per process, so at most one SdlAudio may exist at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/Files.h"
#include "platform/sdl/MusicStream.h"

struct Mix_Chunk;

namespace plat {

class MidiRendering;

class SdlAudio final : public Audio {
  public:
    // A piece played to its end. Called on SDL's timer thread: the receiver must only hand
    // it over to its user-interface thread (post MM_MCINOTIFY there) and call nothing of
    // this object from inside it.
    using MidiEndHook = std::function<void(HWND notify, MidiDevice device)>;

    struct Options {
        // The soundfont for MIDI; empty: the first of the Debian General MIDI fonts found.
        std::string soundFont;
        // Open no audio device at all (a silent run).
        bool silent = false;
        // Where renderings of pieces are kept; none: the user's cache directory; empty:
        // nowhere (each piece is rendered again in every process).
        std::optional<std::string> musicCacheDir;
    };

    SdlAudio(Files& files, MidiEndHook onMidiEnd, Options options);
    SdlAudio(Files& files, MidiEndHook onMidiEnd) : SdlAudio(files, std::move(onMidiEnd), {}) {}
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // An audio device is open and sound is heard.
    bool HasDevice() const { return device_; }
    // Why there is no device, or why MIDI may be silent; empty when all is well.
    const std::string& DeviceError() const { return deviceError_; }
    // The soundfont in use, empty when none was found.
    const std::string& SoundFont() const { return soundFont_; }
    // The mixer is sounding a piece now (a piece not rendered so far plays silently).
    bool MusicSounding() const;
    const std::string& MusicCacheDir() const { return musicCacheDir_; }

    bool PlaysWavesFromMemory() const override { return true; }
    bool PlayWave(std::span<const std::uint8_t> wave, WavePlay how,
                  std::string_view label) override;
    bool PlayWaveFile(std::string_view path, WavePlay how) override;
    void StopWaves() override;

    MidiError OpenMidi(std::string_view path, MidiDevice* device) override;
    MidiError PlayMidi(MidiDevice device, std::uint32_t fromMs, HWND notify) override;
    MidiError ResumeMidi(MidiDevice device, HWND notify) override;
    MidiError PauseMidi(MidiDevice device) override;
    MidiError StopMidi(MidiDevice device) override;
    MidiError CloseMidi(MidiDevice device) override;
    MidiError GetMidiMode(MidiDevice device, MidiMode* mode) override;
    MidiError GetMidiPosition(MidiDevice device, std::uint32_t* ms) override;
    MidiError GetMidiLength(MidiDevice device, std::uint32_t* ms) override;

    struct Shared;  // what SDL's threads and this object share

  private:
    struct Piece;

    void OpenDevice(const Options& options);
    void CloseDevice();
    void FreeWave();
    // Waits for the sample of the given play to end, at most its length and a margin.
    void WaitWave(std::uint64_t play, std::uint32_t lengthMs);
    bool StartWave(std::span<const std::uint8_t> wave, WavePlay how);

    Piece* Find(MidiDevice device);
    // Runs op on the device's piece; kInvalidDevice when there is none.
    template <typename Op>
    MidiError WithPiece(MidiDevice device, Op op);
    // Starts a piece at fromMs with end notification to notify.
    MidiError Start(MidiDevice id, Piece& piece, std::uint32_t fromMs, HWND notify);
    // Plays on from the piece's position, ending with the given play.
    void Run(Piece& piece, std::uint64_t play);
    // Stops the sounding of a playing piece, keeping its position; no notification.
    void Halt(Piece& piece, MidiMode mode);
    // Brings a piece whose end has passed to its stopped state.
    void Settle(Piece& piece);
    std::uint32_t PositionOf(const Piece& piece) const;
    // The rendering of these bytes, shared by every piece open with them.
    std::shared_ptr<MidiRendering> RenderingOf(std::vector<std::uint8_t> midi,
                                               std::uint32_t lengthMs);

    Files& files_;
    std::shared_ptr<Shared> shared_;
    bool device_ = false;
    std::string deviceError_;
    std::string soundFont_;
    Mix_Chunk* wave_ = nullptr;  // the sample on the channel
    std::string musicCacheDir_;
    MusicStream stream_;  // read by the mixer's thread while the device is open
    std::map<MidiDevice, std::unique_ptr<Piece>> pieces_;
    std::map<std::uint64_t, std::weak_ptr<MidiRendering>> renderings_;  // by their key
    MidiDevice nextDevice_ = 1;
};

}  // namespace plat
