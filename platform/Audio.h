// Wave samples and MIDI music. Waves come as whole RIFF files, from memory or by name; one
// sample sounds at a time. MIDI pieces are opened as devices that play, pause, resume and
// report their mode, position and length in milliseconds, and tell a window when they have
// played to their end. Shaped for a mixer with one music stream and a sample channel
// (load a chunk from memory, play and halt a channel; load, play, pause and resume music,
// a hook when it has finished).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/Types.h"

namespace plat {

// wParam of MM_MCINOTIFY when a piece played to its end; lParam is the device.
inline constexpr WPARAM MCI_NOTIFY_SUCCESSFUL = 0x0001;

enum class WavePlay {
    kAsync,  // returns at once
    kSync,   // returns when the sample has ended
    kLoop,   // returns at once and repeats until the waves are stopped
};

using MidiDevice = std::uint32_t;  // 0 = none

enum class MidiMode : int {
    kNotReady = 524,
    kStopped = 525,
    kPlaying = 526,
    kPaused = 529,
};

enum class MidiError : int {
    kNone = 0,
    kInvalidDevice = 257,
    kHardware = 262,
    kFileNotFound = 275,
    kInvalidFile = 296,
};

class Audio {
  public:
    virtual ~Audio() = default;

    // --- Waves -------------------------------------------------------------------------------
    // False where samples can only be played by file name.
    virtual bool PlaysWavesFromMemory() const = 0;
    // The bytes are copied before this returns. A new sample replaces the one sounding.
    // Data or files that are no playable wave stay silent (no default sound): false.
    // label names the sample in logs and test records only.
    virtual bool PlayWave(std::span<const std::uint8_t> wave, WavePlay how,
                          std::string_view label) = 0;
    // path: a module path, as plat::Files takes it.
    virtual bool PlayWaveFile(std::string_view path, WavePlay how) = 0;
    // Silences every sample, looping ones included.
    virtual void StopWaves() = 0;

    // --- MIDI ----------------------------------------------------------------------------------
    // Opens a piece, stopped at position 0. One piece plays at a time: playing one stops
    // any other.
    virtual MidiError OpenMidi(std::string_view path, MidiDevice* device) = 0;
    // Plays from fromMs. When the piece has played to its end, MM_MCINOTIFY with
    // MCI_NOTIFY_SUCCESSFUL and the device is posted to notify (none when it is 0); a
    // piece paused, stopped, closed or played again before then does not notify for that
    // play. Posting happens on the caller's thread.
    virtual MidiError PlayMidi(MidiDevice device, std::uint32_t fromMs, HWND notify) = 0;
    // Goes on from where the piece stands, with the same notification as PlayMidi.
    virtual MidiError ResumeMidi(MidiDevice device, HWND notify) = 0;
    virtual MidiError PauseMidi(MidiDevice device) = 0;
    virtual MidiError StopMidi(MidiDevice device) = 0;
    virtual MidiError CloseMidi(MidiDevice device) = 0;
    virtual MidiError GetMidiMode(MidiDevice device, MidiMode* mode) = 0;
    virtual MidiError GetMidiPosition(MidiDevice device, std::uint32_t* ms) = 0;
    virtual MidiError GetMidiLength(MidiDevice device, std::uint32_t* ms) = 0;
};

}  // namespace plat
