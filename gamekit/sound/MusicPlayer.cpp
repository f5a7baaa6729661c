/*
 * Keeps one MIDI piece playing through plat::Audio, with device_ at 0 when none is open. Notify
 * starts the piece again at its end, and Watchdog reopens the file if it has run out all the same.
 * Outside the destructor, results pass through Ok, so lastError_ also returns to kNone after a
 * success.
 */
#include "gamekit/sound/MusicPlayer.h"

namespace gk {

MusicPlayer::~MusicPlayer() {
    if (device_ != 0)
        audio_.CloseMidi(device_);
}

bool MusicPlayer::Ok(plat::MidiError error) {
    lastError_ = error;
    return error == plat::MidiError::kNone;
}

void MusicPlayer::ReadLength() {
    std::uint32_t length = 0;
    if (Ok(audio_.GetMidiLength(device_, &length)))
        length_ = length;
}

bool MusicPlayer::Mode(plat::MidiMode* mode) {
    return Ok(audio_.GetMidiMode(device_, mode));
}

void MusicPlayer::OpenAndPlay(plat::HWND window, std::string_view file) {
    // Opening again over an open piece would leave that one open for good.
    if (device_ != 0)
        Close();
    length_ = 0;
    if (Ok(audio_.OpenMidi(file, &device_)) && !Ok(audio_.PlayMidi(device_, 0, window))) {
        // Close overwrites lastError_, so the reason the piece did not play is put back
        // afterwards.
        plat::MidiError playError = lastError_;
        Close();
        lastError_ = playError;
    }
    if (device_ != 0)
        ReadLength();
    paused_ = false;
    closed_ = false;
}

void MusicPlayer::Close() {
    // If closing fails, device_ is kept and the destructor tries once more.
    if (Ok(audio_.CloseMidi(device_))) {
        device_ = 0;
        closed_ = true;
    }
}

void MusicPlayer::FocusChange(plat::HWND window, bool lost) {
    plat::MidiMode mode{};
    if (!Mode(&mode))
        return;
    if (lost && mode == plat::MidiMode::kPlaying) {
        Ok(audio_.PauseMidi(device_));
        paused_ = true;
    } else if (!lost && mode == plat::MidiMode::kPaused) {
        Ok(audio_.ResumeMidi(device_, window));
        paused_ = false;
    }
}

void MusicPlayer::Notify(plat::HWND window, plat::LPARAM device) {
    // Ignores notices from an earlier device and those that arrive during a pause.
    if (device_ == 0 || static_cast<plat::MidiDevice>(device) != device_ || paused_)
        return;
    // A piece without length would end as soon as it starts, over and over.
    if (length_ == 0)
        return;
    Ok(audio_.PlayMidi(device_, 0, window));
    ReadLength();
}

void MusicPlayer::Watchdog(plat::HWND window, std::string_view file) {
    if (device_ == 0)
        return;
    std::uint32_t position = 0;
    plat::MidiMode mode{};
    if (!Ok(audio_.GetMidiPosition(device_, &position)) || !Mode(&mode))
        return;
    // At position 900 of 1000 and playing, nothing is done; a piece closed on purpose is not
    // reopened.
    if ((position < length_ && mode == plat::MidiMode::kPlaying) || closed_)
        return;
    if (paused_ && mode != plat::MidiMode::kPaused) {
        FocusChange(window, true);
        return;
    }
    OpenAndPlay(window, file);
}

}  // namespace gk
