// Audio that makes no sound: every request is recorded with the time it was made, waves
// and pieces last as long as their files say, a synchronous wave moves the virtual clock
// by its length, and a piece that plays to its end notifies its window once the clock has
// passed that end (checked whenever the platform waits, on every audio call, or by Poll).
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/Platform.h"

namespace plat {

struct AudioEvent {
    enum class Kind {
        kWave,  // a sample asked for, from memory or by name
        kStopWaves,
        kMidiOpen,
        kMidiPlay,
        kMidiResume,
        kMidiPause,
        kMidiStop,
        kMidiClose,
        kMidiEnd,  // a piece played to its end
    };
    static constexpr std::uint32_t kForever = std::numeric_limits<std::uint32_t>::max();

    Kind kind = Kind::kWave;
    std::uint32_t time = 0;
    std::string name;  // the wave's label or file, the piece's file
    bool fromMemory = false;
    WavePlay how = WavePlay::kAsync;
    bool ok = false;             // a wave that sounds, a MIDI request that succeeded
    std::uint32_t lengthMs = 0;  // of the wave or the piece
    std::uint32_t until = 0;     // waves: when it stopped sounding (kForever: still looping)
    MidiDevice device = 0;
    std::uint32_t fromMs = 0;  // kMidiPlay
    MidiError error = MidiError::kNone;
};

class HeadlessAudio final : public Audio {
  public:
    // advanceClock moves the virtual clock (a synchronous wave "waits").
    HeadlessAudio(Platform& platform, std::function<void(std::uint32_t)> advanceClock);

    bool PlaysWavesFromMemory() const override { return fromMemory_; }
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

    // Ends the pieces whose end the clock has passed and posts their notifications;
    // true when one was posted.
    bool Poll();
    // How long a wait may last before a playing piece ends: at most limitMs.
    std::uint32_t WaitLimit(std::uint32_t limitMs);

    // --- test controls and records ---------------------------------------------------------
    void SetPlaysWavesFromMemory(bool on) { fromMemory_ = on; }
    void SetMidiPlayFails(bool fail) { midiPlayFails_ = fail; }
    void SetMidiStatusFails(bool fail) { midiStatusFails_ = fail; }
    const std::vector<AudioEvent>& Events() const { return events_; }
    void ClearEvents();
    // Labels or files of the waves that sounded, in order.
    std::vector<std::string> WavesHeard() const;
    // Devices open now.
    std::size_t OpenPieces() const { return pieces_.size(); }

  private:
    struct Piece {
        std::string path;
        std::uint32_t lengthMs = 0;
        MidiMode mode = MidiMode::kStopped;
        std::uint32_t position = 0;   // while playing: at startedAt
        std::uint32_t startedAt = 0;  // clock when the play began
        HWND notify = 0;
    };

    std::uint32_t Now() { return platform_.timeGetTime(); }
    AudioEvent& Record(AudioEvent::Kind kind, std::string name);
    bool StartWave(std::optional<std::uint32_t> length, WavePlay how, AudioEvent& event);
    void CutSoundingWave();
    // The piece of an open device, brought up to the clock; null when there is none.
    Piece* Find(MidiDevice device);
    std::uint32_t PositionOf(const Piece& piece);
    void Start(Piece& piece, std::uint32_t from, HWND notify);
    void Halt(Piece& piece, MidiMode mode);
    // A recorded request on a device; the error it meets.
    MidiError Request(AudioEvent::Kind kind, MidiDevice device, std::uint32_t fromMs = 0);
    // A status query: the piece, or the error it meets.
    MidiError Status(MidiDevice device, Piece** piece);

    Platform& platform_;
    std::function<void(std::uint32_t)> advanceClock_;
    bool fromMemory_ = true;
    bool midiPlayFails_ = false;
    bool midiStatusFails_ = false;
    std::vector<AudioEvent> events_;
    std::optional<std::size_t> soundingWave_;  // index in events_
    std::map<MidiDevice, Piece> pieces_;
    MidiDevice nextDevice_ = 1;
};

}  // namespace plat
