/*
 * Plays one wave at a time on a mixer channel and one MIDI piece at a time on the mixer's music
 * stream, and tells the owner when a piece ends. The calling thread owns the pieces and their
 * modes; the mixer's and timer's threads reach only the stream and the mutex-guarded Shared, found
 * through gActive. Each start of a piece gets a fresh play number, which the end timer carries, so
 * a late timer of an earlier play is recognised and dropped. The end is recorded in Shared first,
 * and the piece itself is brought up to date when a later call looks it up.
 */
#include "platform/sdl/SdlAudio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>

#include "platform/headless/SoundFileInfo.h"
#include "platform/sdl/MidiRendering.h"
#include "platform/sdl/MusicCache.h"
#include "platform/sdl/SoundFont.h"

namespace plat {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWaveChannel = 0;
// 46 ms a period: the table's sounds need no tighter timing, and every period wakes the
// mixer's thread, at rest too.
constexpr int kBufferFrames = 2048;
// A synchronous wave whose end is never reported (a stalled device) still returns.
constexpr std::uint32_t kWaveWaitMarginMs = 250;

std::uint32_t MsSince(Clock::time_point start) {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    return static_cast<std::uint32_t>(std::max<std::int64_t>(0, ms.count()));
}

}  // namespace

// Plays are matched by number instead of by flags, so a report about an earlier play can't be
// taken for the current one. Zero stands for no play. The numbers, notify and device are guarded
// by the mutex; hook is set once, before the object is published in gActive, and is read without
// it.
struct SdlAudio::Shared {
    std::mutex mutex;
    std::condition_variable waveEnded;
    std::uint64_t wavePlay = 0;       // the play on the channel
    std::uint64_t waveEndedPlay = 0;  // the last play whose end was reported
    std::uint64_t armedPlay = 0;      // the music play that notifies when it ends
    std::uint64_t endedPlay = 0;      // the last music play that reached its end
    HWND notify = 0;
    MidiDevice device = 0;
    MidiEndHook hook;

    void WaveEnded() {
        {
            std::lock_guard lock(mutex);
            // The callback doesn't say which play ended, so the current number is taken. That
            // holds because StartWave halts the old wave before it counts up: halting play 5
            // records 5, and only then does 6 begin.
            waveEndedPlay = wavePlay;
        }
        waveEnded.notify_all();
    }

    // On SDL's timer thread: the play reached its end.
    void MusicEnded(std::uint64_t play) {
        HWND to = 0;
        MidiDevice id = 0;
        {
            std::lock_guard lock(mutex);
            if (armedPlay == 0 || play != armedPlay)
                return;  // halted, paused or played again meanwhile
            // The play is recorded as ended and disarmed under one lock, so a Disarm either comes
            // first and suppresses the notification or comes too late to change anything.
            endedPlay = armedPlay;
            armedPlay = 0;
            to = notify;
            id = device;
        }
        // The hook runs after the lock is released, on copies of its arguments, so a slow receiver
        // doesn't hold up threads waiting for the mutex.
        if (to != 0 && hook)
            hook(to, id);
    }

    void Arm(std::uint64_t play, HWND to, MidiDevice id) {
        std::lock_guard lock(mutex);
        armedPlay = play;
        notify = to;
        device = id;
    }

    // Another play's arming is left alone.
    void Disarm(std::uint64_t play) {
        std::lock_guard lock(mutex);
        if (armedPlay == play)
            armedPlay = 0;
    }

    bool Ended(std::uint64_t play) {
        std::lock_guard lock(mutex);
        // A stopped piece has play 0, and endedPlay starts at 0 too; without the first test the
        // two would match.
        return play != 0 && endedPlay == play;
    }
};

namespace {

// SDL_mixer's hooks take no user data; the mixer is one per process, and so is this.
std::atomic<SdlAudio::Shared*> gActive{nullptr};

// The mixer calls this from its own thread, or on the caller's thread from inside a halt. It takes
// the Shared mutex, so no Mix_ function that can end a channel may be called with that mutex held.
void SDLCALL OnChannelFinished(int channel) {
    if (channel != kWaveChannel)
        return;
    if (SdlAudio::Shared* shared = gActive.load())
        shared->WaveEnded();
}

void SDLCALL FillMusic(void* stream, Uint8* out, int bytes) {
    static_cast<MusicStream*>(stream)->Fill(out, static_cast<std::size_t>(bytes));
}

Uint32 SDLCALL OnPieceEnd(Uint32, void* param) {
    if (SdlAudio::Shared* shared = gActive.load())
        shared->MusicEnded(reinterpret_cast<std::uintptr_t>(param));
    // Returning 0 makes the timer fire once; SDL removes it by itself.
    return 0;
}

// Starts at 1 because 0 means no play. The counter belongs to the process, not to one object, so
// the numbers also differ between successive SdlAudio objects.
std::uint64_t NextPlay() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

}  // namespace

struct SdlAudio::Piece {
    std::shared_ptr<MidiRendering> rendering;  // none: silent, timed by the clock
    bool sounding = false;                     // the stream plays this piece's current play
    std::uint32_t lengthMs = 0;
    MidiMode mode = MidiMode::kStopped;
    std::uint32_t position = 0;  // while playing: at startedAt
    Clock::time_point startedAt;
    std::uint64_t play = 0;  // while playing or paused
    SDL_TimerID timer = 0;   // fires at the piece's end
};

SdlAudio::SdlAudio(Files& files, MidiEndHook onMidiEnd, Options options)
    : files_(files),
      shared_(std::make_shared<Shared>()),
      musicCacheDir_(options.musicCacheDir.value_or(DefaultMusicCacheDir())) {
    shared_->hook = std::move(onMidiEnd);
    SdlAudio::Shared* expected = nullptr;
    // The hook is already stored at this point, so a callback that finds the object through
    // gActive sees it complete.
    if (!gActive.compare_exchange_strong(expected, shared_.get())) {
        deviceError_ = "another audio output is open in this process";
        return;
    }
    // The audio subsystem brings SDL's event handling along, which would otherwise turn
    // SIGINT and SIGTERM into events nobody reads: the process could no longer be stopped.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Needed in a silent run too, since the ends of pieces are timed with SDL timers whether or
    // not they sound.
    SDL_InitSubSystem(SDL_INIT_TIMER);
    if (!options.silent)
        OpenDevice(options);
    else
        deviceError_ = "silent by request";
}

SdlAudio::~SdlAudio() {
    // An object that failed to claim gActive opened nothing, and must not shut down what the
    // active one uses.
    if (gActive.load() != shared_.get())
        return;
    // The order matters: pieces are halted so no end is notified any more, the wave is freed while
    // the mixer is still open, and the device is closed before the renderings go, because the
    // mixer's thread reads the stream until then.
    for (auto& [id, piece] : pieces_) Halt(*piece, MidiMode::kStopped);
    StopWaves();
    CloseDevice();
    pieces_.clear();  // the renderings stop where they stand
    SDL_QuitSubSystem(SDL_INIT_TIMER);
    gActive.store(nullptr);
}

void SdlAudio::OpenDevice(const Options& options) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        deviceError_ = std::string("no audio device: ") + SDL_GetError();
        return;
    }
    // A soundfont named in the options is the only candidate; if it doesn't exist, the Debian
    // places are not tried. A missing font is no reason to give up, as waves need none.
    soundFont_ = FindSoundFont(options.soundFont.empty() ? DebianSoundFonts()
                                                         : std::vector{options.soundFont});
    if (soundFont_.empty())
        deviceError_ = "MIDI music cannot sound (no General MIDI soundfont); it is timed only";
    // The format is not left to the device: the renderings are made in exactly this one.
    if (Mix_OpenAudioDevice(PcmTrack::kRate, AUDIO_S16SYS, PcmTrack::kChannels, kBufferFrames,
                            nullptr, 0) != 0) {
        deviceError_ = std::string("no audio device: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    // The single channel has index 0, which is kWaveChannel.
    Mix_AllocateChannels(1);
    Mix_ChannelFinished(OnChannelFinished);
    Mix_HookMusic(FillMusic, &stream_);
    // Set last, once everything has succeeded: StartWave, StopWaves and CloseDevice rely on it to
    // know that the mixer may be called.
    device_ = true;
}

void SdlAudio::CloseDevice() {
    if (!device_)
        return;
    // Once these return, no hook runs any more.
    Mix_HookMusic(nullptr, nullptr);
    Mix_ChannelFinished(nullptr);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device_ = false;
}

// --- waves ------------------------------------------------------------------------------------

bool SdlAudio::PlayWave(std::span<const std::uint8_t> wave, WavePlay how, std::string_view) {
    return StartWave(wave, how);
}

bool SdlAudio::PlayWaveFile(std::string_view path, WavePlay how) {
    auto bytes = files_.Read(path);
    if (!bytes) {
        // An unreadable file still cuts the wave that is sounding, just as a readable one does in
        // StartWave.
        StopWaves();
        return false;
    }
    return StartWave(*bytes, how);
}

bool SdlAudio::StartWave(std::span<const std::uint8_t> wave, WavePlay how) {
    StopWaves();
    std::optional<std::uint32_t> length = WaveLengthMs(wave);
    // Without a device the answer is only whether a length could be read from the wave, and a
    // synchronous play returns at once.
    if (!device_)
        return length.has_value();
    // The RWops reads the caller's bytes in place. Loading decodes them into the chunk's own
    // buffer and, by its argument 1, closes the RWops, so the bytes need not outlive this call.
    SDL_RWops* rw = SDL_RWFromConstMem(wave.data(), static_cast<int>(wave.size()));
    Mix_Chunk* chunk = rw == nullptr ? nullptr : Mix_LoadWAV_RW(rw, 1);
    if (chunk == nullptr)
        return false;
    std::uint64_t play = 0;
    {
        std::lock_guard lock(shared_->mutex);
        // The number is taken before the channel starts, since a very short wave could end before
        // Mix_PlayChannel returns. The lock is released first because that call may itself wait
        // for the mixer's thread.
        play = ++shared_->wavePlay;
    }
    if (Mix_PlayChannel(kWaveChannel, chunk, how == WavePlay::kLoop ? -1 : 0) < 0) {
        Mix_FreeChunk(chunk);
        return false;
    }
    wave_ = chunk;
    if (how == WavePlay::kSync) {
        // The decoded sample's own length: the device's format, 16-bit frames.
        constexpr std::uint32_t kBytesPerMs = PcmTrack::kRate / 1000 * PcmTrack::kChannels * 2;
        // The fallback divides the decoded bytes by whole bytes per millisecond. At 44100 Hz in
        // stereo that would be 44 * 2 * 2 = 176, slightly under the exact 176.4, so the wait comes
        // out a little long, not short.
        WaitWave(play, length.value_or(chunk->alen / kBytesPerMs));
    }
    return true;
}

// Blocks the calling thread. The predicate is tested before sleeping, so an end reported before
// this call isn't missed. A length of 1000 ms waits 1250 ms at most.
void SdlAudio::WaitWave(std::uint64_t play, std::uint32_t lengthMs) {
    std::unique_lock lock(shared_->mutex);
    shared_->waveEnded.wait_for(lock, std::chrono::milliseconds(lengthMs + kWaveWaitMarginMs),
                                [&] { return shared_->waveEndedPlay >= play; });
}

void SdlAudio::StopWaves() {
    if (!device_)
        return;
    // Halting comes before freeing, as the mixer's thread may be reading the samples.
    Mix_HaltChannel(-1);
    FreeWave();
}

void SdlAudio::FreeWave() {
    if (wave_ != nullptr)
        Mix_FreeChunk(wave_);
    wave_ = nullptr;
}

// --- MIDI -------------------------------------------------------------------------------------

MidiError SdlAudio::OpenMidi(std::string_view path, MidiDevice* device) {
    *device = 0;
    auto bytes = files_.Read(path);
    if (!bytes)
        return MidiError::kFileNotFound;
    // The length is read before the bytes are moved into the rendering, and a file without one is
    // refused even when nothing can sound.
    std::optional<std::uint32_t> length = MidiLengthMs(*bytes);
    if (!length)
        return MidiError::kInvalidFile;
    auto piece = std::make_unique<Piece>();
    piece->lengthMs = *length;
    if (device_ && !soundFont_.empty())
        piece->rendering = RenderingOf(std::move(*bytes), *length);
    *device = nextDevice_++;
    pieces_[*device] = std::move(piece);
    return MidiError::kNone;
}

std::shared_ptr<MidiRendering> SdlAudio::RenderingOf(std::vector<std::uint8_t> midi,
                                                     std::uint32_t lengthMs) {
    // Expired entries go first: an entry found below then still has an owner to lock, and emplace,
    // which doesn't replace an existing key, finds the key free.
    std::erase_if(renderings_, [](const auto& entry) { return entry.second.expired(); });
    const std::uint64_t key = RenderingKey(midi, soundFont_);
    if (auto it = renderings_.find(key); it != renderings_.end())
        return it->second.lock();
    std::shared_ptr<MidiRendering> rendering;
    try {
        rendering = std::make_shared<MidiRendering>(
            MidiRendering::Source{std::move(midi), soundFont_, lengthMs, key, musicCacheDir_});
    } catch (const std::bad_alloc&) {
        return nullptr;  // no memory for its sound: the piece is timed, silently
    }
    renderings_.emplace(key, rendering);
    return rendering;
}

SdlAudio::Piece* SdlAudio::Find(MidiDevice device) {
    auto it = pieces_.find(device);
    if (it == pieces_.end())
        return nullptr;
    // Every MIDI call comes through here, so a piece whose end has passed is seen as stopped
    // before anything acts on it.
    Settle(*it->second);
    return it->second.get();
}

template <typename Op>
MidiError SdlAudio::WithPiece(MidiDevice device, Op op) {
    Piece* piece = Find(device);
    if (piece == nullptr)
        return MidiError::kInvalidDevice;
    // op may erase the piece, as CloseMidi does, so it must not be touched after this.
    op(*piece);
    return MidiError::kNone;
}

void SdlAudio::Settle(Piece& piece) {
    if (piece.mode == MidiMode::kPlaying && shared_->Ended(piece.play)) {
        piece.mode = MidiMode::kStopped;
        // Set to the exact length, not read from the clock, which may run slightly before or after
        // the timer.
        piece.position = piece.lengthMs;
        piece.play = 0;
        piece.timer = 0;  // it has fired
        if (piece.sounding)
            stream_.Stop();  // the fading notes of a piece that has ended
        piece.sounding = false;
    }
}

std::uint32_t SdlAudio::PositionOf(const Piece& piece) const {
    if (piece.mode != MidiMode::kPlaying)
        return piece.position;
    // Added in 64 bits so that the sum can't wrap before it is clamped. From position 1000, 2500
    // ms later gives 3500, or 3000 if the piece is only that long.
    std::uint64_t reached = std::uint64_t{piece.position} + MsSince(piece.startedAt);
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(piece.lengthMs, reached));
}

MidiError SdlAudio::Start(MidiDevice id, Piece& piece, std::uint32_t fromMs, HWND notify) {
    // All pieces share one stream and one armed play, so any other playing or paused piece is
    // stopped, and its owner gets no notification.
    for (auto& [otherId, other] : pieces_)
        if (other.get() != &piece && other->mode != MidiMode::kStopped)
            Halt(*other, MidiMode::kStopped);
    Halt(piece, MidiMode::kStopped);
    std::uint32_t from = std::min(fromMs, piece.lengthMs);
    std::uint64_t play = NextPlay();
    // Armed before Run adds the timer; with as little as 1 ms left, the end could otherwise arrive
    // unarmed and be dropped.
    shared_->Arm(play, notify, id);
    if (piece.rendering != nullptr) {
        stream_.Play(piece.rendering->Track(), FramesOf(from));
        piece.sounding = true;
    }
    piece.position = from;
    Run(piece, play);
    return MidiError::kNone;
}

void SdlAudio::Run(Piece& piece, std::uint64_t play) {
    // The piece ends at its last event, as the file says: the synthesizer itself goes on
    // until every note has faded, seconds later or, for a held note, never.
    auto left = static_cast<Uint32>(std::max<std::uint32_t>(1, piece.lengthMs - piece.position));
    // With a length of 60000 and a position of 45000 the timer runs 15000 ms. A start at the very
    // end still gets 1 ms, so its end is notified the usual way.
    piece.timer =
        SDL_AddTimer(left, OnPieceEnd, reinterpret_cast<void*>(static_cast<std::uintptr_t>(play)));
    piece.mode = MidiMode::kPlaying;
    piece.startedAt = Clock::now();
    piece.play = play;
}

void SdlAudio::Halt(Piece& piece, MidiMode mode) {
    if (piece.mode == MidiMode::kStopped)
        return;
    // Disarmed before the timer is removed, because a callback may already be under way and must
    // find its play no longer armed.
    shared_->Disarm(piece.play);
    if (piece.timer != 0)
        SDL_RemoveTimer(piece.timer);
    piece.timer = 0;
    if (piece.sounding) {
        if (mode == MidiMode::kPaused) {
            stream_.Pause();
        } else {
            stream_.Stop();
            piece.sounding = false;
        }
    }
    // Must precede the change of mode: PositionOf adds the elapsed time only while the piece is
    // playing.
    piece.position = PositionOf(piece);
    piece.mode = mode;
    if (mode == MidiMode::kStopped)
        piece.play = 0;
}

bool SdlAudio::MusicSounding() const {
    return device_ && stream_.Sounding();
}

MidiError SdlAudio::PlayMidi(MidiDevice device, std::uint32_t fromMs, HWND notify) {
    Piece* piece = Find(device);
    if (piece == nullptr)
        return MidiError::kInvalidDevice;
    return Start(device, *piece, fromMs, notify);
}

MidiError SdlAudio::ResumeMidi(MidiDevice device, HWND notify) {
    Piece* piece = Find(device);
    if (piece == nullptr)
        return MidiError::kInvalidDevice;
    if (piece->mode == MidiMode::kPlaying) {
        // Already playing: the same play is armed again, which changes only who is notified, while
        // timer and sound go on.
        shared_->Arm(piece->play, notify, device);
        return MidiError::kNone;
    }
    // A piece that isn't on the stream has nothing to resume there, so it is started anew from the
    // position it kept.
    if (piece->mode == MidiMode::kStopped || !piece->sounding)
        return Start(device, *piece, piece->position, notify);
    // Paused on the stream: it goes on where it stood.
    std::uint64_t play = NextPlay();
    // The resumed part gets its own number, so a late callback from before the pause doesn't match
    // it.
    shared_->Arm(play, notify, device);
    stream_.Resume();
    Run(*piece, play);
    return MidiError::kNone;
}

MidiError SdlAudio::PauseMidi(MidiDevice device) {
    return WithPiece(device, [&](Piece& piece) {
        // Pausing a stopped or already paused piece changes nothing and still succeeds.
        if (piece.mode == MidiMode::kPlaying)
            Halt(piece, MidiMode::kPaused);
    });
}

MidiError SdlAudio::StopMidi(MidiDevice device) {
    return WithPiece(device, [&](Piece& piece) { Halt(piece, MidiMode::kStopped); });
}

MidiError SdlAudio::CloseMidi(MidiDevice device) {
    return WithPiece(device, [&](Piece& piece) {
        // Halting first takes the piece off the stream and removes its timer before its memory
        // goes.
        Halt(piece, MidiMode::kStopped);
        pieces_.erase(device);
    });
}

MidiError SdlAudio::GetMidiMode(MidiDevice device, MidiMode* mode) {
    return WithPiece(device, [&](Piece& piece) { *mode = piece.mode; });
}

MidiError SdlAudio::GetMidiPosition(MidiDevice device, std::uint32_t* ms) {
    return WithPiece(device, [&](Piece& piece) { *ms = PositionOf(piece); });
}

MidiError SdlAudio::GetMidiLength(MidiDevice device, std::uint32_t* ms) {
    return WithPiece(device, [&](Piece& piece) { *ms = piece.lengthMs; });
}

}  // namespace plat
