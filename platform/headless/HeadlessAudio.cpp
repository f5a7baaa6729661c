/*
 * Simulates waves and MIDI pieces with a log of events and a table of open pieces, all timed by
 * the platform's clock. No timer runs: a playing piece is only a start time and a position, and
 * its end is noticed when Poll next compares them with the clock. Wave and MIDI calls poll first,
 * so an end already passed is logged ahead of the new request. MIDI commands go through Request,
 * which logs them, and queries through Status, which does not. At most one wave sounds and one
 * piece plays at a time.
 */
#include "platform/headless/HeadlessAudio.h"

#include <algorithm>
#include <utility>

#include "platform/headless/SoundFileInfo.h"

namespace plat {

// Stores the reference without calling through it, because the owning platform passes itself while
// still under construction.
HeadlessAudio::HeadlessAudio(Platform& platform, std::function<void(std::uint32_t)> advanceClock)
    : platform_(platform), advanceClock_(std::move(advanceClock)) {}

// --- waves ------------------------------------------------------------------------------------

bool HeadlessAudio::PlayWave(std::span<const std::uint8_t> wave, WavePlay how,
                             std::string_view label) {
    Poll();
    // The reference points into events_ and holds only until the next Record, which may move the
    // vector's storage. StartWave adds no event, so it can fill this one in.
    AudioEvent& event = Record(AudioEvent::Kind::kWave, std::string(label));
    event.fromMemory = true;
    return StartWave(WaveLengthMs(wave), how, event);
}

bool HeadlessAudio::PlayWaveFile(std::string_view path, WavePlay how) {
    Poll();
    // Stays empty when the file cannot be read or has no usable length; StartWave then logs a
    // failed wave under this path.
    std::optional<std::uint32_t> length;
    if (auto bytes = platform_.files().Read(path))
        length = WaveLengthMs(*bytes);
    return StartWave(length, how, Record(AudioEvent::Kind::kWave, std::string(path)));
}

void HeadlessAudio::StopWaves() {
    Poll();
    Record(AudioEvent::Kind::kStopWaves, {}).ok = true;
    CutSoundingWave();
}

// Needs event to be the newest entry in events_, because its index is kept as the sounding wave. A
// 300 ms wave asked for at 1000 gets until 1300.
bool HeadlessAudio::StartWave(std::optional<std::uint32_t> length, WavePlay how,
                              AudioEvent& event) {
    event.how = how;
    // Comes before the length check, so a wave that fails to start still silences the one before
    // it.
    CutSoundingWave();
    if (!length) {
        event.until = event.time;
        return false;
    }
    event.ok = true;
    event.lengthMs = *length;
    event.until = how == WavePlay::kLoop ? AudioEvent::kForever : event.time + *length;
    soundingWave_ = events_.size() - 1;
    if (how == WavePlay::kSync)
        advanceClock_(*length);
    return true;
}

// Brings the end of the sounding wave forward to now. The minimum protects a wave that had already
// run out: with until at 1300, a cut at 1200 gives 1200, while one at 5000 leaves 1300.
void HeadlessAudio::CutSoundingWave() {
    if (!soundingWave_)
        return;
    AudioEvent& wave = events_[*soundingWave_];
    wave.until = std::min(wave.until, Now());
    soundingWave_.reset();
}

// --- MIDI -------------------------------------------------------------------------------------

MidiError HeadlessAudio::OpenMidi(std::string_view path, MidiDevice* device) {
    Poll();
    AudioEvent& event = Record(AudioEvent::Kind::kMidiOpen, std::string(path));
    *device = 0;
    auto bytes = platform_.files().Read(path);
    std::optional<std::uint32_t> length;
    if (bytes)
        length = MidiLengthMs(*bytes);
    // A file that was read but yields no length is invalid; one that could not be read is not
    // found. Either way *device stays 0, which no piece gets, as numbering starts at 1.
    if (!length) {
        event.error = bytes ? MidiError::kInvalidFile : MidiError::kFileNotFound;
        return event.error;
    }
    *device = nextDevice_++;
    pieces_[*device] = Piece{std::string(path), *length};
    event.ok = true;
    event.device = *device;
    event.lengthMs = *length;
    return MidiError::kNone;
}

// A start beyond the end is clamped: a 5000 ms piece played from 9000 starts at 5000 and ends at
// the next Poll. The event keeps the 9000 asked for.
MidiError HeadlessAudio::PlayMidi(MidiDevice device, std::uint32_t fromMs, HWND notify) {
    MidiError error = Request(AudioEvent::Kind::kMidiPlay, device, fromMs);
    if (error == MidiError::kNone) {
        Piece& piece = pieces_.at(device);
        Start(piece, std::min(fromMs, piece.lengthMs), notify);
    }
    return error;
}

// A piece already playing only changes the window it will notify. Otherwise it goes on from its
// kept position, after a stop as well as a pause; one that had played out ends again at the next
// Poll.
MidiError HeadlessAudio::ResumeMidi(MidiDevice device, HWND notify) {
    MidiError error = Request(AudioEvent::Kind::kMidiResume, device);
    if (error == MidiError::kNone) {
        Piece& piece = pieces_.at(device);
        if (piece.mode == MidiMode::kPlaying)
            piece.notify = notify;
        else
            Start(piece, piece.position, notify);
    }
    return error;
}

// Pausing a piece that is not playing succeeds and changes nothing, so a stopped piece stays
// stopped.
MidiError HeadlessAudio::PauseMidi(MidiDevice device) {
    MidiError error = Request(AudioEvent::Kind::kMidiPause, device);
    if (error == MidiError::kNone && pieces_.at(device).mode == MidiMode::kPlaying)
        Halt(pieces_.at(device), MidiMode::kPaused);
    return error;
}

MidiError HeadlessAudio::StopMidi(MidiDevice device) {
    MidiError error = Request(AudioEvent::Kind::kMidiStop, device);
    if (error == MidiError::kNone)
        Halt(pieces_.at(device), MidiMode::kStopped);
    return error;
}

// Drops the piece without an end event or a notification, even while it plays.
MidiError HeadlessAudio::CloseMidi(MidiDevice device) {
    MidiError error = Request(AudioEvent::Kind::kMidiClose, device);
    if (error == MidiError::kNone)
        pieces_.erase(device);
    return error;
}

MidiError HeadlessAudio::GetMidiMode(MidiDevice device, MidiMode* mode) {
    Piece* piece = nullptr;
    MidiError error = Status(device, &piece);
    if (error == MidiError::kNone)
        *mode = piece->mode;
    return error;
}

MidiError HeadlessAudio::GetMidiPosition(MidiDevice device, std::uint32_t* ms) {
    Piece* piece = nullptr;
    MidiError error = Status(device, &piece);
    if (error == MidiError::kNone)
        *ms = PositionOf(*piece);
    return error;
}

MidiError HeadlessAudio::GetMidiLength(MidiDevice device, std::uint32_t* ms) {
    Piece* piece = nullptr;
    MidiError error = Status(device, &piece);
    if (error == MidiError::kNone)
        *ms = piece->lengthMs;
    return error;
}

// An unknown device is reported ahead of the simulated hardware error. On either error the callers
// leave their output argument untouched.
MidiError HeadlessAudio::Status(MidiDevice device, Piece** piece) {
    Poll();
    *piece = Find(device);
    if (*piece == nullptr)
        return MidiError::kInvalidDevice;
    return midiStatusFails_ ? MidiError::kHardware : MidiError::kNone;
}

// Logs the command before judging it, so failed ones appear in the events too. The caller acts on
// the piece only when this returns kNone, which also means the device exists.
MidiError HeadlessAudio::Request(AudioEvent::Kind kind, MidiDevice device, std::uint32_t fromMs) {
    Poll();
    Piece* piece = Find(device);
    AudioEvent& event = Record(kind, piece == nullptr ? std::string() : piece->path);
    event.device = device;
    event.fromMs = fromMs;
    if (piece == nullptr)
        event.error = MidiError::kInvalidDevice;
    else if (midiPlayFails_ &&
             (kind == AudioEvent::Kind::kMidiPlay || kind == AudioEvent::Kind::kMidiResume))
        event.error = MidiError::kHardware;
    event.ok = event.error == MidiError::kNone;
    return event.error;
}

HeadlessAudio::Piece* HeadlessAudio::Find(MidiDevice device) {
    auto it = pieces_.find(device);
    return it == pieces_.end() ? nullptr : &it->second;
}

std::uint32_t HeadlessAudio::PositionOf(const Piece& piece) {
    if (piece.mode != MidiMode::kPlaying)
        return piece.position;
    // The unsigned difference stays right when the 32-bit clock wraps, and the 64-bit sum cannot
    // overflow before it is capped at the length.
    std::uint64_t reached = std::uint64_t{piece.position} + (Now() - piece.startedAt);
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(piece.lengthMs, reached));
}

// Any other playing piece is stopped first and its window is not notified.
void HeadlessAudio::Start(Piece& piece, std::uint32_t from, HWND notify) {
    for (auto& [id, other] : pieces_)
        if (&other != &piece && other.mode == MidiMode::kPlaying)
            Halt(other, MidiMode::kStopped);
    piece.position = from;
    piece.startedAt = Now();
    piece.mode = MidiMode::kPlaying;
    piece.notify = notify;
}

void HeadlessAudio::Halt(Piece& piece, MidiMode mode) {
    // Must come before the mode changes, since PositionOf counts elapsed time only for a playing
    // piece.
    piece.position = PositionOf(piece);
    piece.mode = mode;
    piece.notify = 0;
}

bool HeadlessAudio::Poll() {
    bool posted = false;
    for (auto& [id, piece] : pieces_) {
        if (piece.mode != MidiMode::kPlaying || PositionOf(piece) < piece.lengthMs)
            continue;
        HWND notify = piece.notify;
        // Worked out before Halt overwrites position. A 5000 ms piece started at clock 10000 from
        // 2000 ended at 13000, and the event says so even if this poll comes at 14000.
        std::uint32_t endedAt = piece.startedAt + (piece.lengthMs - piece.position);
        Halt(piece, MidiMode::kStopped);
        AudioEvent& event = Record(AudioEvent::Kind::kMidiEnd, piece.path);
        event.time = endedAt;
        event.device = id;
        event.ok = true;
        event.lengthMs = piece.lengthMs;
        if (notify != 0)
            posted |= platform_.PostMessage(notify, MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL,
                                            static_cast<LPARAM>(id));
    }
    return posted;
}

// With a limit of 1000 and 300 ms left to play, the answer is 300, so a virtual clock moved by it
// lands on the end instead of jumping past.
std::uint32_t HeadlessAudio::WaitLimit(std::uint32_t limitMs) {
    for (auto& [id, piece] : pieces_) {
        if (piece.mode == MidiMode::kPlaying)
            limitMs = std::min(limitMs, piece.lengthMs - PositionOf(piece));
    }
    return limitMs;
}

// --- records ----------------------------------------------------------------------------------

AudioEvent& HeadlessAudio::Record(AudioEvent::Kind kind, std::string name) {
    AudioEvent& event = events_.emplace_back();
    event.kind = kind;
    event.time = Now();
    event.name = std::move(name);
    return event;
}

// The index must go with the events it points into. Open pieces are kept and play on.
void HeadlessAudio::ClearEvents() {
    events_.clear();
    soundingWave_.reset();
}

std::vector<std::string> HeadlessAudio::WavesHeard() const {
    std::vector<std::string> heard;
    for (const AudioEvent& event : events_)
        if (event.kind == AudioEvent::Kind::kWave && event.ok)
            heard.push_back(event.name);
    return heard;
}

}  // namespace plat
