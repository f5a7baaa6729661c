// The module shell: start-up in its fixed order, the main loop with the frame and
// heartbeat schedule, the window procedure's routing, and the two ways a client ends.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "gamekit/messaging/TagList.h"
#include "gamekit/shell/ModuleContext.h"

namespace gk {

inline constexpr int kLocalUser = 1;
inline constexpr int kAcceleratorTableId = 103;
inline constexpr int kHelpCommand = 104;
inline constexpr std::uint32_t kFrameMs = 20;
// Behind the restore window the replay's frames follow each other at once (a replayed round
// is instant), for at most this many frames after the last message: a replay that stalls
// goes back to the frame pace instead of spinning.
inline constexpr int kRestoreRushFrames = 200;
inline constexpr std::size_t kReportSize = 160;  // fatal-error report, terminator included

// StartModule, MainLoop, FinishModule.
int WinMain(ModuleContext& ctx, int showCommand);
// Start-up, client state, binding to the main client, the server and the restore check;
// false when the module is to exit at once (boxes already shown).
bool StartModule(ModuleContext& ctx, int showCommand);
void FinishModule(ModuleContext& ctx);
int Startup(ModuleContext& ctx, int showCommand);
void Shutdown(ModuleContext& ctx);
int MainLoop(ModuleContext& ctx);
void IdleTick(ModuleContext& ctx);

// One turn of the main loop: a message handled, or a tick run and the wait for the next.
// False when the loop has ended; *exitCode then holds the loop's result.
bool PumpOnce(ModuleContext& ctx, int* exitCode);
// Prepares the loop (initial scene, timer resolution) as MainLoop does before its turns.
void EnterMainLoop(ModuleContext& ctx);

void ReportError(ModuleContext& ctx, std::string_view sourceFile, long line,
                 std::string_view message);

plat::LRESULT WindowProcedure(ModuleContext& ctx, plat::HWND hwnd, plat::UINT msg,
                              plat::WPARAM wParam, plat::LPARAM lParam);

void SetTitle(ModuleContext& ctx, const char* format, ...) __attribute__((format(printf, 2, 3)));
void SetStatusSuffix(ModuleContext& ctx, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// The quit dialogue of WM_CLOSE.
void QuitDialogue(ModuleContext& ctx);

// "CLIENT: ..." and, when the last received message has an error text, "\nSERVER: ...",
// cut so the whole fits the 160-byte report.
std::string BuildFatalReport(std::string_view clientMessage, const TagList& received);

// The client's two endings. Begin once; then return EndingStep from every client step:
// 0 while the main client has not taken the focus back, then -1 (normal) or -2 (fatal).
void BeginNormalEnding(ModuleContext& ctx);
void BeginFatalEnding(ModuleContext& ctx, std::string_view clientMessage);
int EndingStep(ModuleContext& ctx);

}  // namespace gk
