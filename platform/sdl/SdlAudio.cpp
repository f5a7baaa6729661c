#include "sdl/SdlAudio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "headless/SoundFileInfo.h"
#include "sdl/SoundFont.h"

namespace plat {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWaveChannel = 0;
constexpr int kSampleRate = 44100;
constexpr int kChannels = 2;
constexpr int kBufferFrames = 1024;
// A synchronous wave whose end is never reported (a stalled device) still returns.
constexpr std::uint32_t kWaveWaitMarginMs = 250;

std::uint32_t MsSince(Clock::time_point start) {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    return static_cast<std::uint32_t>(std::max<std::int64_t>(0, ms.count()));
}

}  // namespace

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
            waveEndedPlay = wavePlay;
        }
        waveEnded.notify_all();
    }

    // On an SDL thread: the play reached its end (0: whichever music play is armed).
    void MusicEnded(std::uint64_t play) {
        HWND to = 0;
        MidiDevice id = 0;
        {
            std::lock_guard lock(mutex);
            if (armedPlay == 0 || (play != 0 && play != armedPlay))
                return;  // halted, paused or played again meanwhile
            endedPlay = armedPlay;
            armedPlay = 0;
            to = notify;
            id = device;
        }
        if (to != 0 && hook)
            hook(to, id);
    }

    void Arm(std::uint64_t play, HWND to, MidiDevice id) {
        std::lock_guard lock(mutex);
        armedPlay = play;
        notify = to;
        device = id;
    }

    void Disarm(std::uint64_t play) {
        std::lock_guard lock(mutex);
        if (armedPlay == play)
            armedPlay = 0;
    }

    bool Ended(std::uint64_t play) {
        std::lock_guard lock(mutex);
        return play != 0 && endedPlay == play;
    }
};

namespace {

// SDL_mixer's hooks take no user data; the mixer is one per process, and so is this.
std::atomic<SdlAudio::Shared*> gActive{nullptr};

void SDLCALL OnChannelFinished(int channel) {
    if (channel != kWaveChannel)
        return;
    if (SdlAudio::Shared* shared = gActive.load())
        shared->WaveEnded();
}

void SDLCALL OnMusicFinished() {
    if (SdlAudio::Shared* shared = gActive.load())
        shared->MusicEnded(0);
}

Uint32 SDLCALL OnPieceEnd(Uint32, void* param) {
    if (SdlAudio::Shared* shared = gActive.load())
        shared->MusicEnded(reinterpret_cast<std::uintptr_t>(param));
    return 0;
}

std::uint64_t NextPlay() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

}  // namespace

struct SdlAudio::Piece {
    std::vector<std::uint8_t> bytes;  // the music reads from them while it plays
    Mix_Music* music = nullptr;       // none: silent, timed by the clock
    std::thread loader;               // while the synthesizer is being loaded
    bool sounding = false;            // the mixer plays this piece's current play
    std::uint32_t lengthMs = 0;
    MidiMode mode = MidiMode::kStopped;
    std::uint32_t position = 0;  // while playing: at startedAt
    Clock::time_point startedAt;
    std::uint64_t play = 0;  // while playing or paused
    SDL_TimerID timer = 0;   // fires at the piece's end
};

SdlAudio::SdlAudio(Files& files, MidiEndHook onMidiEnd, Options options)
    : files_(files), shared_(std::make_shared<Shared>()) {
    shared_->hook = std::move(onMidiEnd);
    SdlAudio::Shared* expected = nullptr;
    if (!gActive.compare_exchange_strong(expected, shared_.get())) {
        deviceError_ = "another audio output is open in this process";
        return;
    }
    // The audio subsystem brings SDL's event handling along, which would otherwise turn
    // SIGINT and SIGTERM into events nobody reads: the process could no longer be stopped.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_InitSubSystem(SDL_INIT_TIMER);
    if (!options.silent)
        OpenDevice(options);
    else
        deviceError_ = "silent by request";
}

SdlAudio::~SdlAudio() {
    if (gActive.load() != shared_.get())
        return;
    std::unique_lock lock(musicMutex_);
    for (auto& [id, piece] : pieces_) Halt(*piece, MidiMode::kStopped);
    for (auto& [id, piece] : pieces_) {
        JoinLoader(*piece, lock);
        if (piece->music != nullptr)
            FreeMusic(piece->music);
    }
    pieces_.clear();
    StopWaves();
    CloseDevice();
    SDL_QuitSubSystem(SDL_INIT_TIMER);
    gActive.store(nullptr);
}

void SdlAudio::OpenDevice(const Options& options) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        deviceError_ = std::string("no audio device: ") + SDL_GetError();
        return;
    }
    soundFont_ = FindSoundFont(options.soundFont.empty() ? DebianSoundFonts()
                                                         : std::vector{options.soundFont});
    if (!soundFont_.empty())
        Mix_SetSoundFonts(soundFont_.c_str());
    if ((Mix_Init(MIX_INIT_MID) & MIX_INIT_MID) == 0 || soundFont_.empty())
        deviceError_ = "MIDI music cannot sound (no synthesizer or soundfont); it is timed only";
    if (Mix_OpenAudio(kSampleRate, AUDIO_S16SYS, kChannels, kBufferFrames) != 0) {
        deviceError_ = std::string("no audio device: ") + Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_AllocateChannels(1);
    Mix_ChannelFinished(OnChannelFinished);
    Mix_HookMusicFinished(OnMusicFinished);
    device_ = true;
}

void SdlAudio::CloseDevice() {
    if (!device_)
        return;
    // Once these return, no hook runs any more.
    Mix_HookMusicFinished(nullptr);
    Mix_ChannelFinished(nullptr);
    Mix_CloseAudio();
    Mix_Quit();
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
        StopWaves();
        return false;
    }
    return StartWave(*bytes, how);
}

bool SdlAudio::StartWave(std::span<const std::uint8_t> wave, WavePlay how) {
    StopWaves();
    std::optional<std::uint32_t> length = WaveLengthMs(wave);
    if (!device_)
        return length.has_value();
    SDL_RWops* rw = SDL_RWFromConstMem(wave.data(), static_cast<int>(wave.size()));
    Mix_Chunk* chunk = rw == nullptr ? nullptr : Mix_LoadWAV_RW(rw, 1);
    if (chunk == nullptr)
        return false;
    std::uint64_t play = 0;
    {
        std::lock_guard lock(shared_->mutex);
        play = ++shared_->wavePlay;
    }
    if (Mix_PlayChannel(kWaveChannel, chunk, how == WavePlay::kLoop ? -1 : 0) < 0) {
        Mix_FreeChunk(chunk);
        return false;
    }
    wave_ = chunk;
    if (how == WavePlay::kSync) {
        // The decoded sample's own length: the device's format, 16-bit frames.
        constexpr std::uint32_t kBytesPerMs = kSampleRate / 1000 * kChannels * 2;
        WaitWave(play, length.value_or(chunk->alen / kBytesPerMs));
    }
    return true;
}

void SdlAudio::WaitWave(std::uint64_t play, std::uint32_t lengthMs) {
    std::unique_lock lock(shared_->mutex);
    shared_->waveEnded.wait_for(lock, std::chrono::milliseconds(lengthMs + kWaveWaitMarginMs),
                                [&] { return shared_->waveEndedPlay >= play; });
}

void SdlAudio::StopWaves() {
    if (!device_)
        return;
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
    auto piece = std::make_unique<Piece>();
    piece->bytes = std::move(*bytes);
    std::optional<std::uint32_t> length = MidiLengthMs(piece->bytes);
    std::unique_lock lock(musicMutex_);
    if (device_ && length) {
        LoadInBackground(*piece);
    } else if (device_) {
        piece->music = LoadMusic(*piece);
        if (piece->music != nullptr && !length) {
            double seconds = Mix_MusicDuration(piece->music);
            if (seconds > 0)
                length = static_cast<std::uint32_t>(seconds * 1000.0);
        }
    }
    if (!length) {
        if (piece->music != nullptr)
            FreeMusic(piece->music);
        return MidiError::kInvalidFile;
    }
    piece->lengthMs = *length;
    *device = nextDevice_++;
    pieces_[*device] = std::move(piece);
    return MidiError::kNone;
}

SdlAudio::Piece* SdlAudio::Find(MidiDevice device) {
    auto it = pieces_.find(device);
    if (it == pieces_.end())
        return nullptr;
    Settle(*it->second);
    return it->second.get();
}

template <typename Op>
MidiError SdlAudio::WithPiece(MidiDevice device, Op op) {
    Piece* piece = Find(device);
    if (piece == nullptr)
        return MidiError::kInvalidDevice;
    op(*piece);
    return MidiError::kNone;
}

void SdlAudio::Settle(Piece& piece) {
    if (piece.mode == MidiMode::kPlaying && shared_->Ended(piece.play)) {
        piece.mode = MidiMode::kStopped;
        piece.position = piece.lengthMs;
        piece.play = 0;
        piece.timer = 0;  // it has fired
        if (piece.sounding)
            Mix_HaltMusic();  // the fading notes of a piece that has ended
        piece.sounding = false;
    }
}

std::uint32_t SdlAudio::PositionOf(const Piece& piece) const {
    if (piece.mode != MidiMode::kPlaying)
        return piece.position;
    std::uint64_t reached = std::uint64_t{piece.position} + MsSince(piece.startedAt);
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(piece.lengthMs, reached));
}

MidiError SdlAudio::Start(MidiDevice id, Piece& piece, std::uint32_t fromMs, HWND notify) {
    for (auto& [otherId, other] : pieces_)
        if (other.get() != &piece && other->mode != MidiMode::kStopped)
            Halt(*other, MidiMode::kStopped);
    Halt(piece, MidiMode::kStopped);
    std::uint32_t from = std::min(fromMs, piece.lengthMs);
    std::uint64_t play = NextPlay();
    shared_->Arm(play, notify, id);
    if (piece.music != nullptr) {
        if (Mix_PlayMusic(piece.music, 1) != 0) {
            shared_->Disarm(play);
            return MidiError::kHardware;
        }
        piece.sounding = true;
        if (from > 0 && Mix_SetMusicPosition(from / 1000.0) != 0)
            from = 0;  // this synthesizer cannot seek: the piece starts over
    }
    piece.position = from;
    Run(piece, play);
    return MidiError::kNone;
}

void SdlAudio::Run(Piece& piece, std::uint64_t play) {
    // The piece ends at its last event, as the file says: the synthesizer itself goes on
    // until every note has faded, seconds later or, for a held note, never.
    auto left = static_cast<Uint32>(std::max<std::uint32_t>(1, piece.lengthMs - piece.position));
    piece.timer =
        SDL_AddTimer(left, OnPieceEnd, reinterpret_cast<void*>(static_cast<std::uintptr_t>(play)));
    piece.mode = MidiMode::kPlaying;
    piece.startedAt = Clock::now();
    piece.play = play;
}

void SdlAudio::Halt(Piece& piece, MidiMode mode) {
    if (piece.mode == MidiMode::kStopped)
        return;
    shared_->Disarm(piece.play);
    if (piece.timer != 0)
        SDL_RemoveTimer(piece.timer);
    piece.timer = 0;
    if (piece.sounding) {
        if (mode == MidiMode::kPaused) {
            Mix_PauseMusic();
        } else {
            Mix_HaltMusic();
            piece.sounding = false;
        }
    }
    piece.position = PositionOf(piece);
    piece.mode = mode;
    if (mode == MidiMode::kStopped)
        piece.play = 0;
}

void SdlAudio::LoadInBackground(Piece& piece) {
    piece.loader = std::thread([this, &piece] {
        HandOver(piece, LoadMusic(piece));
        // SDL keeps per-thread data (its error text) that only its own threads free.
        SDL_TLSCleanup();
    });
}

void SdlAudio::HandOver(Piece& piece, Mix_Music* music) {
    std::lock_guard lock(musicMutex_);
    piece.music = music;
    if (music == nullptr || piece.mode == MidiMode::kStopped)
        return;
    // It has been playing (or was paused) silently: it sounds from where it has got to,
    // or waits on the mixer to be resumed there.
    if (Mix_PlayMusic(music, 1) != 0)
        return;
    piece.sounding = true;
    if (std::uint32_t at = PositionOf(piece); at > 0)
        Mix_SetMusicPosition(at / 1000.0);
    if (piece.mode == MidiMode::kPaused)
        Mix_PauseMusic();
}

Mix_Music* SdlAudio::LoadMusic(const Piece& piece) {
    SDL_RWops* rw = SDL_RWFromConstMem(piece.bytes.data(), static_cast<int>(piece.bytes.size()));
    // The synthesizer's loader is not safe to run twice at once.
    std::lock_guard loading(loadMutex_);
    return rw == nullptr ? nullptr : Mix_LoadMUSType_RW(rw, MUS_MID, 1);
}

void SdlAudio::FreeMusic(Mix_Music* music) {
    std::lock_guard loading(loadMutex_);
    Mix_FreeMusic(music);
}

bool SdlAudio::MusicSounding() {
    std::lock_guard lock(musicMutex_);
    return device_ && Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
}

void SdlAudio::JoinLoader(Piece& piece, std::unique_lock<std::mutex>& lock) {
    if (!piece.loader.joinable())
        return;
    lock.unlock();  // the loader takes the lock to hand its result over
    piece.loader.join();
    lock.lock();
}

MidiError SdlAudio::PlayMidi(MidiDevice device, std::uint32_t fromMs, HWND notify) {
    std::lock_guard lock(musicMutex_);
    Piece* piece = Find(device);
    if (piece == nullptr)
        return MidiError::kInvalidDevice;
    return Start(device, *piece, fromMs, notify);
}

MidiError SdlAudio::ResumeMidi(MidiDevice device, HWND notify) {
    std::lock_guard lock(musicMutex_);
    Piece* piece = Find(device);
    if (piece == nullptr)
        return MidiError::kInvalidDevice;
    if (piece->mode == MidiMode::kPlaying) {
        shared_->Arm(piece->play, notify, device);
        return MidiError::kNone;
    }
    if (piece->mode == MidiMode::kStopped || piece->music == nullptr || !piece->sounding)
        return Start(device, *piece, piece->position, notify);
    // Paused on the mixer: it goes on where it stood.
    std::uint64_t play = NextPlay();
    shared_->Arm(play, notify, device);
    Mix_ResumeMusic();
    Run(*piece, play);
    return MidiError::kNone;
}

MidiError SdlAudio::PauseMidi(MidiDevice device) {
    std::lock_guard lock(musicMutex_);
    return WithPiece(device, [&](Piece& piece) {
        if (piece.mode == MidiMode::kPlaying)
            Halt(piece, MidiMode::kPaused);
    });
}

MidiError SdlAudio::StopMidi(MidiDevice device) {
    std::lock_guard lock(musicMutex_);
    return WithPiece(device, [&](Piece& piece) { Halt(piece, MidiMode::kStopped); });
}

MidiError SdlAudio::CloseMidi(MidiDevice device) {
    std::unique_lock lock(musicMutex_);
    return WithPiece(device, [&](Piece& piece) {
        // Stopped first, so its end cannot come while the load is waited for.
        Halt(piece, MidiMode::kStopped);
        JoinLoader(piece, lock);
        if (piece.music != nullptr)
            FreeMusic(piece.music);
        pieces_.erase(device);
    });
}

MidiError SdlAudio::GetMidiMode(MidiDevice device, MidiMode* mode) {
    std::lock_guard lock(musicMutex_);
    return WithPiece(device, [&](Piece& piece) { *mode = piece.mode; });
}

MidiError SdlAudio::GetMidiPosition(MidiDevice device, std::uint32_t* ms) {
    std::lock_guard lock(musicMutex_);
    return WithPiece(device, [&](Piece& piece) { *ms = PositionOf(piece); });
}

MidiError SdlAudio::GetMidiLength(MidiDevice device, std::uint32_t* ms) {
    std::lock_guard lock(musicMutex_);
    return WithPiece(device, [&](Piece& piece) { *ms = piece.lengthMs; });
}

}  // namespace plat
