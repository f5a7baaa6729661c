// The lobby's own texts, in one place.
#pragma once

#include <string_view>

namespace lobby::texts {

// Holds the wording of the lobby's window, message boxes and start-up errors as constant views.
// The window and start-up code turn a plain text into a QString with Text() and a text with places
// through Fill(), which replaces "%s" from left to right by already formatted strings. The number
// and order of the places must therefore fit the caller: a place without a value stays visible as
// "%s", and a surplus value is dropped.
inline constexpr std::string_view kWindowTitle = "Casino Lobby";
inline constexpr std::string_view kHeading = "Casino";
inline constexpr std::string_view kOffline = "Offline \u2014 play for fun";
inline constexpr std::string_view kBalanceCaption = "Play-for-fun balance";
inline constexpr std::string_view kPlayerPrefix = "Player: ";
inline constexpr std::string_view kPlay = "Play";
inline constexpr std::string_view kRunning = "Return to table";
// The same for a module that is no game (the cashier).
inline constexpr std::string_view kOpen = "Open";
// Takes the place of kRunning for a module whose info has no serverInit, by the test in
// LobbyWindow::ShowGames.
inline constexpr std::string_view kRunningWindow = "Return to window";
inline constexpr std::string_view kNotInstalled = "Not installed";
inline constexpr std::string_view kResetButton = "Reset play money";
inline constexpr std::string_view kHistoryButton = "Rounds played";
inline constexpr std::string_view kHistoryTitle = "Rounds played";
inline constexpr std::string_view kHistoryColumns[4] = {"Game", "Time", "Won or lost", "Balance"};
// The ways a table shows in a window larger than its picture, as plat::kScaleModes.
inline constexpr std::string_view kScalingCaption = "Tables:";
// Matched by index with plat::kScaleModes: entry i names mode i, and MakeScalingChoice reads as
// many entries as there are modes. A mode added, removed or moved there needs the same change
// here.
inline constexpr std::string_view kScalingChoices[3] = {"Whole steps", "Sharp", "Smooth"};
inline constexpr std::string_view kScalingHint =
    "How a table shows in a larger window: in whole steps with its room around it, sharp at "
    "a whole size between borders, or smooth, filling the window. Applies to games started "
    "from now.";
inline constexpr std::string_view kScalingNotStored = "The choice could not be stored";
inline constexpr std::string_view kHistoryNone = "No rounds played yet.";
// The first place takes the starting balance and the second the current one. Fill goes by position
// alone, so a rewording must keep this order.
inline constexpr std::string_view kResetQuestion =
    "Reset your play money to %s?\nYour current balance of %s is given up.";
inline constexpr std::string_view kResetWhilePlaying =
    "Close the running games before resetting the play money.";
inline constexpr std::string_view kResetDone = "Your play money was reset to %s.";
// Printed with the game's title and the balance kept.
inline constexpr std::string_view kEndedUnexpectedly =
    "%s ended unexpectedly. Your balance is %s; stakes placed in a round left unfinished are "
    "not refunded.";
inline constexpr std::string_view kInterrupted =
    "%s ended in the middle of a round. Your balance is %s; the round's stake of %s waits for "
    "it to be resumed or abandoned.";
inline constexpr std::string_view kResumeQuestion =
    "%s ended in the middle of a round.\n\nResume the round where it stopped, with the same "
    "cards and stake, or abandon it and lose its stake of %s?";
inline constexpr std::string_view kResumed = "%s is resuming its round where it stopped.";
inline constexpr std::string_view kAbandoned =
    "The round of %s was abandoned; its stake of %s is lost. Your balance is %s.";
inline constexpr std::string_view kResumeButton = "Resume";
inline constexpr std::string_view kAbandonButton = "Abandon";
inline constexpr std::string_view kCannotStart = "%s could not be started: %s";
inline constexpr std::string_view kLeftNormally = "%s closed. Your balance is %s.";
// Start-up adds a colon, a line break and the wallet's own reason.
inline constexpr std::string_view kWalletError = "The wallet could not be used";
inline constexpr std::string_view kWalletBusy =
    "The wallet file is locked by another program. Your balance is kept and stored as soon "
    "as the file is free.";
inline constexpr std::string_view kKeptLost = "changes made since were not stored";
// The game's title, the figure it told and the most the wallet holds.
inline constexpr std::string_view kBadAmount =
    "%s reported a balance of %s, which is no amount the wallet holds (at most %s); it was "
    "not stored.";
// Told when opening the wallet fails with kInUse, after the request for the other lobby to come
// forward is written.
inline constexpr std::string_view kCasinoAlreadyOpen =
    "The casino is already open: another casino lobby holds your wallet. Use that lobby, or "
    "close it first.";
inline constexpr std::string_view kLayoutError = "The casino directory could not be prepared";
// Unlike kCasinoAlreadyOpen, this is told when the wallet did open but LobbyCore::Open failed. The
// place takes the transport's runtime directory.
inline constexpr std::string_view kAlreadyRunning =
    "The casino lobby is already running (another main client holds %s).";
inline constexpr std::string_view kCloseWhilePlaying =
    "Games are still running. Closing the lobby ends them; stakes placed in unfinished rounds "
    "are not refunded.\nClose the lobby?";
inline constexpr std::string_view kNoHome = "No home directory is known (set HOME).";
inline constexpr std::string_view kNoData = "No casino data in %s (it has no games folder).";
// Used when the system gives no login name; DefaultPlayer cuts either one to the length of the
// record's user field.
inline constexpr std::string_view kDefaultPlayer = "Player";

}  // namespace lobby::texts
