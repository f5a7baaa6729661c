// The window-system core and the headless backend: queue, windows of other "processes"
// through the in-process transport, accelerators, boxes and dialogs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/InProcessTransport.h"
#include "platform/headless/HeadlessPlatform.h"

namespace {

using testing::ElementsAre;

// Checks windows, messages, boxes and dialogs of the headless platform, much of it between two
// simulated processes. Each Process joins a shared in-process network with a platform and one
// window, whose procedure stores every message it does not skip as a Seen and then answers through
// onMessage or the default handling. A test sends through one process's handle for the other's
// window and checks both the answer and what the receiver stored. HeldTransport instead keeps
// asynchronous sends open so that a test can finish them by hand. The remaining tests drive a
// platform's queue, clock, boxes, dialogs and pictures directly.
struct Seen {
    plat::UINT msg;
    plat::WPARAM wParam;
    // For WM_COPYDATA this holds the dwData value instead of the pointer that came with the
    // message.
    plat::LPARAM lParam;
    // The copied bytes of a WM_COPYDATA, with any zeros among them; empty for other messages.
    std::string data;
};

// One "process": a platform on the shared network with one window that records messages.
struct Process {
    Process(plat::InProcessNetwork& network, std::string cls) : transport(network.NewTransport()) {
        plat::HeadlessPlatform::Options options;
        // Only a plain pointer is handed over. The Process keeps ownership, so the transport has
        // to exist before the platform and stay until after it.
        options.transport = transport.get();
        platform = std::make_unique<plat::HeadlessPlatform>(options);
        plat::WindowClass wc;
        wc.name = cls;
        // The procedure keeps the address of this Process, so the object must stay where it was
        // built for as long as its window can get messages.
        wc.proc = [this](plat::HWND h, plat::UINT m, plat::WPARAM w,
                         plat::LPARAM l) -> plat::LRESULT {
            // Left out so that seen counts only what a test causes; otherwise making the window
            // would already add entries.
            if (m == plat::WM_CREATE || m == plat::WM_SIZE || m == plat::WM_DESTROY)
                return 0;
            Seen s{m, w, l, {}};
            if (m == plat::WM_COPYDATA) {
                const auto* cds = reinterpret_cast<const plat::COPYDATASTRUCT*>(l);
                // Copied by length and not as a C string, so the terminating zero is kept and can
                // be checked. The copy also stays valid when the sender's buffer does not.
                s.data.assign(static_cast<const char*>(cds->lpData), cds->cbData);
                s.lParam = static_cast<plat::LPARAM>(cds->dwData);
            }
            // Stored before the answer is worked out, so a message is on record even while its
            // handler makes nested sends.
            seen.push_back(s);
            if (onMessage)
                return onMessage(m, w, l);
            return platform->DefWindowProc(h, m, w, l);
        };
        platform->RegisterClass(wc);
        window = platform->CreateWindow({cls, cls, plat::WS_OVERLAPPEDWINDOW, 0, 0, 656, 507});
    }
    // Runs this process's loop until its queue is empty. Posted messages reach the window only
    // through this, while sent ones do not need it.
    void Drain() {
        plat::MSG msg;
        while (platform->PeekMessage(&msg, true)) platform->DispatchMessage(msg);
    }
    std::unique_ptr<plat::InProcessTransport> transport;  // outlives the platform
    std::unique_ptr<plat::HeadlessPlatform> platform;
    plat::HWND window = 0;
    std::vector<Seen> seen;
    // Supplies the window's answers when set; when empty, the default handling answers.
    std::function<plat::LRESULT(plat::UINT, plat::WPARAM, plat::LPARAM)> onMessage;
};

TEST(CrossProcess, RegisteredMessagesMatchByNameAndWindowsByPeer) {
    plat::InProcessNetwork network;
    Process a(network, "A"), b(network, "B");
    // Registered in a different order, so the numbers differ between the two.
    b.platform->RegisterWindowMessage("other");
    plat::UINT pingA = a.platform->RegisterWindowMessage("ping");
    plat::UINT pingB = b.platform->RegisterWindowMessage("ping");
    // The test means nothing if the numbers agree by chance: only with different ones does the
    // check on b.seen[0].msg prove a translation by name.
    ASSERT_NE(pingA, pingB);

    plat::HWND bFromA = a.platform->FindWindow("b");  // class names ignore case
    ASSERT_NE(bFromA, 0u);
    EXPECT_EQ(a.platform->FindWindow("B"), bFromA);  // one connection, one handle
    b.onMessage = [](plat::UINT, plat::WPARAM, plat::LPARAM) { return plat::LRESULT{42}; };
    // The answer 42 is the return value of B's handler, carried back through the transport to the
    // sender.
    EXPECT_EQ(a.platform->SendMessage(bFromA, pingA, a.window, 7), 42);
    ASSERT_EQ(b.seen.size(), 1u);
    EXPECT_EQ(b.seen[0].msg, pingB);
    EXPECT_EQ(b.seen[0].lParam, 7);
    // Our own window arrives as B's handle for us, which reaches us back.
    plat::HWND aFromB = static_cast<plat::HWND>(b.seen[0].wParam);
    // The wParam was sent as A's own handle, so B can use it only because it was exchanged for a
    // handle of B's on the way.
    EXPECT_TRUE(b.platform->IsRemote(aFromB));
    // A has no handler set, so its default handling answers 0. The message still arrives, under
    // A's own number for "ping".
    EXPECT_EQ(b.platform->SendMessage(aFromB, pingB, 0, 0), 0);
    ASSERT_EQ(a.seen.size(), 1u);
    EXPECT_EQ(a.seen[0].msg, pingA);
}

TEST(CrossProcess, CopyDataIsCopiedAndPostsAreQueued) {
    plat::InProcessNetwork network;
    Process a(network, "A"), b(network, "B");
    plat::HWND target = a.platform->FindWindow("B");
    std::string text = "command=X";
    // Nine characters and the terminating zero make the ten bytes that B is expected to store.
    plat::COPYDATASTRUCT cds{2, static_cast<std::uint32_t>(text.size() + 1), text.c_str()};
    b.onMessage = [](plat::UINT, plat::WPARAM, plat::LPARAM) { return plat::LRESULT{1}; };
    EXPECT_EQ(a.platform->SendMessage(target, plat::WM_COPYDATA, a.window,
                                      reinterpret_cast<plat::LPARAM>(&cds)),
              1);
    ASSERT_EQ(b.seen.size(), 1u);
    // The length is given because a std::string built from the literal alone would stop at the
    // zero and hold only nine characters.
    EXPECT_EQ(b.seen[0].data, std::string("command=X\0", 10));
    EXPECT_EQ(b.seen[0].lParam, 2);  // the kind

    plat::UINT wake = a.platform->RegisterWindowMessage("wake");
    EXPECT_TRUE(a.platform->PostMessage(target, wake, 0, 0));
    EXPECT_EQ(b.seen.size(), 1u);  // not before B's loop runs
    b.Drain();
    ASSERT_EQ(b.seen.size(), 2u);
    // Registering a name again gives the number it already has, so this compares with B's own
    // number for "wake".
    EXPECT_EQ(b.seen[1].msg, b.platform->RegisterWindowMessage("wake"));
    // Copy data cannot be posted.
    EXPECT_FALSE(a.platform->PostMessage(target, plat::WM_COPYDATA, 0,
                                         reinterpret_cast<plat::LPARAM>(&cds)));
}

TEST(CrossProcess, NestedSendsDuringASend) {
    plat::InProcessNetwork network;
    Process a(network, "A"), b(network, "B");
    plat::HWND bFromA = a.platform->FindWindow("B");
    plat::UINT ask = a.platform->RegisterWindowMessage("ask");
    b.platform->RegisterWindowMessage("ask");
    int depth = 0;
    // A is still inside its SendMessage when B sends back to it, so a waiting process must go on
    // serving messages or both would wait for each other.
    b.onMessage = [&](plat::UINT, plat::WPARAM w, plat::LPARAM) -> plat::LRESULT {
        // While A waits for this answer, B asks A something first.
        plat::HWND sender = b.platform->CurrentSender();
        // The sender known to the platform and the handle passed in wParam must be the same value,
        // as both name A's window from B's side.
        EXPECT_EQ(sender, static_cast<plat::HWND>(w));
        return 10 + b.platform->SendMessage(sender, b.platform->RegisterWindowMessage("ask"), 0, 0);
    };
    a.onMessage = [&](plat::UINT, plat::WPARAM, plat::LPARAM) -> plat::LRESULT { return ++depth; };
    // A's handler raises depth to 1 and returns it; B adds 10, and the outer send yields 11.
    EXPECT_EQ(a.platform->SendMessage(bFromA, ask, a.window, 0), 11);
    EXPECT_EQ(depth, 1);
}

TEST(SendMessageCallback, LocalWindowsAndInProcessPeersAnswerAtOnce) {
    plat::InProcessNetwork network;
    Process a(network, "A"), b(network, "B");
    // The handler doubles wParam, so the 21 sent below comes back as 42.
    a.onMessage = [](plat::UINT, plat::WPARAM w, plat::LPARAM) { return plat::LRESULT(w * 2); };
    b.onMessage = [](plat::UINT, plat::WPARAM, plat::LPARAM) { return plat::LRESULT{1}; };
    std::vector<plat::LRESULT> results;
    auto record = [&](plat::LRESULT r) { results.push_back(r); };

    EXPECT_TRUE(a.platform->SendMessageCallback(a.window, plat::WM_USER, 21, 0, record));
    EXPECT_THAT(results, ElementsAre(42)) << "a window of ours runs before the call returns";

    plat::HWND bFromA = a.platform->FindWindow("B");
    std::string text = "command=Y";
    plat::COPYDATASTRUCT cds{1, static_cast<std::uint32_t>(text.size() + 1), text.c_str()};
    // In-process peers are called directly, so this answer too has arrived before the call
    // returns.
    EXPECT_TRUE(a.platform->SendMessageCallback(bFromA, plat::WM_COPYDATA, a.window,
                                                reinterpret_cast<plat::LPARAM>(&cds), record));
    EXPECT_THAT(results, ElementsAre(42, 1));
    ASSERT_EQ(b.seen.size(), 1u);
    EXPECT_EQ(b.seen[0].data, std::string("command=Y\0", 10));

    // No window, or one gone: refused, and the callback never runs.
    EXPECT_FALSE(a.platform->SendMessageCallback(0x7777, plat::WM_USER, 0, 0, record));
    // The handle bFromA is kept on purpose, to show that one obtained earlier is refused once its
    // window is gone.
    b.platform->DestroyWindow(b.window);
    EXPECT_FALSE(a.platform->SendMessageCallback(bFromA, plat::WM_USER, 0, 0, record));
    // Unchanged from before: a refused call returns false and does not report a made-up 0 through
    // the callback.
    EXPECT_THAT(results, ElementsAre(42, 1));
}

// A transport whose sends stay open until the test answers them, as over sockets.
class HeldTransport : public plat::Transport {
  public:
    // One unanswered send: what would have gone over the wire, and the callback that completes it
    // with a result or with nullopt for none.
    struct Open {
        plat::WireMessage message;
        std::function<void(std::optional<plat::LRESULT>)> done;
    };
    void SetHandler(plat::TransportHandler*) override {}
    bool Publish(std::string_view) override { return true; }
    void Unpublish(std::string_view) override {}
    // Each connection succeeds on the same channel, so FindWindow gets a handle although there is
    // no peer.
    std::optional<plat::ChannelId> Connect(std::string_view) override { return 1; }
    void Close(plat::ChannelId) override {}
    std::optional<plat::LRESULT> Send(plat::ChannelId, const plat::WireMessage&,
                                      std::uint32_t) override {
        return std::nullopt;
    }
    bool SendAsync(plat::ChannelId, const plat::WireMessage& message, std::uint32_t,
                   std::function<void(std::optional<plat::LRESULT>)> done) override {
        // The message comes in by reference and is copied here, because the test looks at it after
        // the call has returned.
        open.push_back({message, std::move(done)});
        return true;
    }
    bool Post(plat::ChannelId, const plat::WireMessage&) override { return false; }
    bool Pump(std::uint32_t) override { return false; }
    // The test runs the held dones itself.
    bool AsyncSendsOutstanding() const override { return false; }

    std::vector<Open> open;
};

TEST(SendMessageCallback, CopiesTheDataAtOnceAndAnswersZeroForNoResult) {
    HeldTransport transport;
    plat::HeadlessPlatform::Options options;
    options.transport = &transport;
    plat::HeadlessPlatform platform(options);
    plat::HWND peer = platform.FindWindow("Peer");
    ASSERT_NE(peer, 0u);
    std::vector<plat::LRESULT> results;
    auto record = [&](plat::LRESULT r) { results.push_back(r); };
    std::string text = "abc";
    // The length 4 covers "abc" and the zero that std::string keeps after its characters.
    plat::COPYDATASTRUCT cds{2, 4, text.data()};
    ASSERT_TRUE(platform.SendMessageCallback(peer, plat::WM_COPYDATA, 0,
                                             reinterpret_cast<plat::LPARAM>(&cds), record));
    ASSERT_TRUE(platform.SendMessageCallback(peer, plat::WM_COPYDATA, 0,
                                             reinterpret_cast<plat::LPARAM>(&cds), record));
    // The new text has the same length and is written over the old one, so a platform that had
    // kept only the pointer would now show xyz.
    text = "xyz";  // the caller's buffer changes before anything was answered
    ASSERT_EQ(transport.open.size(), 2u);
    EXPECT_EQ(transport.open[0].message.copyKind, 2u);
    EXPECT_EQ(transport.open[0].message.copyData, (std::vector<std::uint8_t>{'a', 'b', 'c', 0}));
    // Accepting a send is not answering it: no callback may run before its done is called.
    EXPECT_TRUE(results.empty());
    // A result is passed on as it is. The nullopt of the next call becomes 0, so the caller's
    // callback runs in either case.
    transport.open[0].done(5);
    transport.open[1].done(std::nullopt);  // the peer went away
    EXPECT_THAT(results, ElementsAre(5, 0));
}

TEST(CrossProcess, WindowOpsReachTheOtherProcess) {
    plat::InProcessNetwork network;
    Process a(network, "A"), b(network, "B");
    // Maximised first and minimised second, so that restoring has to bring back the maximised
    // state and not the normal one.
    b.platform->ShowWindow(b.window, plat::SW_SHOWMAXIMIZED);
    b.platform->ShowWindow(b.window, plat::SW_MINIMIZE);
    plat::HWND remote = a.platform->FindWindow("B");
    // A asks about a window it does not own; the true answer comes from the state that B set on
    // its side.
    EXPECT_TRUE(a.platform->IsIconic(remote));
    a.platform->ShowWindow(remote, plat::SW_RESTORE);
    EXPECT_FALSE(b.platform->IsMinimized(b.window));
    EXPECT_TRUE(b.platform->IsMaximized(b.window));
    EXPECT_TRUE(a.platform->SetForegroundWindow(remote));
    EXPECT_EQ(b.platform->ForegroundCount(b.window), 1);

    // A window that goes away is gone for its peers too; sends then give 0.
    b.platform->DestroyWindow(b.window);
    EXPECT_FALSE(a.platform->IsWindow(remote));
    EXPECT_EQ(a.platform->SendMessage(remote, plat::WM_NULL, 0, 0), 0);
    // The class name is no longer found either, so a new search does not bring back the dead
    // window.
    EXPECT_EQ(a.platform->FindWindow("B"), 0u);
}

TEST(Queue, OrderAcceleratorsAndQuit) {
    plat::InProcessNetwork network;
    Process a(network, "A");
    // Ties F1 to command 104 in table 103. A table must be defined before it can be loaded; the
    // unknown 999 gives 0.
    a.platform->DefineAccelerators(103, {{plat::VK_F1, 104}});
    plat::HACCEL accel = a.platform->LoadAccelerators(103);
    ASSERT_NE(accel, 0u);
    EXPECT_EQ(a.platform->LoadAccelerators(999), 0u);
    a.platform->InjectKeyDown(a.window, plat::VK_F1);
    a.platform->InjectKeyDown(a.window, 'Q');
    // The quit is asked for before the loop starts, yet WM_QUIT comes last: even the WM_CHAR that
    // the loop adds later is handed out ahead of it.
    a.platform->PostQuitMessage(3);
    std::vector<plat::UINT> handled;
    plat::MSG msg;
    while (a.platform->PeekMessage(&msg, true)) {
        handled.push_back(msg.message);
        if (msg.message == plat::WM_QUIT) {
            EXPECT_EQ(msg.wParam, 3u);
            break;
        }
        // True means the key was used up as a command, so it must not be dispatched as well. F1
        // therefore reaches the window as WM_COMMAND and never as WM_KEYDOWN.
        if (!a.platform->TranslateAccelerator(a.window, accel, msg)) {
            a.platform->TranslateMessage(msg);
            a.platform->DispatchMessage(msg);
        }
    }
    // Lists what the loop took from the queue. The WM_COMMAND made from F1 is missing because it
    // goes straight to the window.
    EXPECT_THAT(handled,
                ElementsAre(plat::WM_KEYDOWN, plat::WM_KEYDOWN, plat::WM_CHAR, plat::WM_QUIT));
    ASSERT_EQ(a.seen.size(), 3u);
    EXPECT_EQ(a.seen[0].msg, plat::WM_COMMAND);
    EXPECT_EQ(plat::LoWord(static_cast<plat::LPARAM>(a.seen[0].wParam)), 104);
    EXPECT_EQ(a.seen[2].msg, plat::WM_CHAR);
    // The key code is the capital Q, but with no shift held the character is the small one.
    EXPECT_EQ(a.seen[2].wParam, static_cast<plat::WPARAM>('q'));
    // WM_QUIT is delivered once; after it has been taken the queue is empty.
    EXPECT_FALSE(a.platform->PeekMessage(&msg, true));
}

TEST(Queue, VirtualClockMovesOnlyWhileWaiting) {
    plat::HeadlessPlatform p;
    std::uint32_t start = p.timeGetTime();
    // Nothing is queued, so the wait runs out and returns false. The clock then moves by exactly
    // the 20 asked for, which keeps timings repeatable.
    EXPECT_FALSE(p.WaitMessage(20));
    EXPECT_EQ(p.timeGetTime(), start + 20);
    int idle = 0;
    p.SetIdleHook([&] {
        // Posts on the first idle call only. The hook runs during the wait, so the message ends
        // the wait before the clock has to move.
        if (++idle == 1)
            p.PostMessage(0, plat::WM_USER, 0, 0);
    });
    EXPECT_TRUE(p.WaitMessage(20));  // the peer posted: no time passes
    EXPECT_EQ(p.timeGetTime(), start + 20);
}

TEST(Boxes, ScriptedAnswersAndRecords) {
    plat::HeadlessPlatform p;
    // A queued answer serves one box. The next box finds none left and falls back to its first
    // button, which for MB_YESNO is Yes.
    p.QueueMessageBoxAnswer(plat::IDCANCEL);
    EXPECT_EQ(p.MessageBox(0, "Return to main menu?", "Black Jack",
                           plat::MB_OKCANCEL | plat::MB_SETFOREGROUND),
              plat::IDCANCEL);
    EXPECT_EQ(p.MessageBox(0, "Really?", "Q", plat::MB_YESNO), plat::IDYES);  // first button
    // The responder sees the whole record and can decide by its text: the same question that got
    // Yes by default now gets No.
    p.SetMessageBoxResponder([](const plat::MessageBoxRecord& box) {
        return box.text == "Really?" ? plat::IDNO : plat::IDOK;
    });
    EXPECT_EQ(p.MessageBox(0, "Really?", "Q", plat::MB_YESNO | plat::MB_ICONQUESTION), plat::IDNO);
    // Boxes are recorded in order however they were answered, whether from the queue, by default
    // or by the responder.
    ASSERT_EQ(p.MessageBoxes().size(), 3u);
    EXPECT_EQ(p.MessageBoxes()[0].caption, "Black Jack");
    EXPECT_TRUE(p.MessageBoxes()[0].Foreground());
    EXPECT_TRUE(p.MessageBoxes()[2].HasIcon(plat::MB_ICONQUESTION));
}

TEST(Dialogs, ScriptTicksBoxesAndPresses) {
    plat::HeadlessPlatform p;
    plat::DialogTemplate dlg;
    dlg.title = "Options";
    dlg.controls = {{1008, plat::ControlKind::AutoCheckBox, "Show &animations", 10, 10, 100, 10},
                    {1, plat::ControlKind::DefPushButton, "&Ok", 10, 30, 40, 14},
                    {2, plat::ControlKind::PushButton, "&Cancel", 60, 30, 40, 14}};
    int animations = 1;
    auto proc = [&](plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM) -> plat::LRESULT {
        // Copies the setting into the box before the script runs, which is why the script already
        // finds it ticked.
        if (m == plat::WM_INITDIALOG)
            p.CheckDlgButton(h, 1008, animations);
        if (m == plat::WM_COMMAND && (w == 1 || w == 2)) {
            // Only Ok writes the setting back, and it does so before EndDialog, while the control
            // can still be read. Cancel leaves the setting untouched.
            if (w == 1)
                animations = p.IsDlgButtonChecked(h, 1008);
            p.EndDialog(h, static_cast<plat::LRESULT>(w));
        }
        return 1;
    };
    p.SetDialogScript([](plat::HeadlessDialog& d) {
        EXPECT_EQ(d.IsChecked(1008), 1);
        d.SetChecked(1008, false);
        d.Press(plat::IDOK);
    });
    EXPECT_EQ(p.DialogBox(0, dlg, proc), plat::IDOK);
    EXPECT_EQ(animations, 0);

    p.SetDialogScript({});  // nobody answers: cancelled, nothing changes
    animations = 1;
    EXPECT_EQ(p.DialogBox(0, dlg, proc), plat::IDCANCEL);
    EXPECT_EQ(animations, 1);
    // A dialog that cannot be opened returns -1, different from any button id, and is not listed
    // as shown: three calls leave two titles.
    p.SetDialogsFail(true);
    EXPECT_EQ(p.DialogBox(0, dlg, proc), -1);
    EXPECT_THAT(p.DialogsShown(), ElementsAre("Options", "Options"));
}

TEST(Windows, PlacementAndClientSizes) {
    plat::InProcessNetwork network;
    Process a(network, "A");
    plat::SystemInfo si = a.platform->GetSystemInfo();
    plat::RECT client;
    a.platform->GetClientRect(a.window, &client);
    // The frame is taken off on both sides, and the caption once, from the height only.
    EXPECT_EQ(client.Width(), 656 - 2 * si.frameWidth);
    EXPECT_EQ(client.Height(), 507 - 2 * si.frameHeight - si.captionHeight);
    a.platform->ShowWindow(a.window, plat::SW_SHOWMAXIMIZED);
    a.platform->GetClientRect(a.window, &client);
    // A maximised window loses nothing to its side frames: the client area is as wide as the
    // screen.
    EXPECT_EQ(client.Width(), si.screenWidth);
    plat::WINDOWPLACEMENT wp;
    a.platform->GetWindowPlacement(a.window, &wp);
    EXPECT_EQ(wp.showCmd, static_cast<plat::UINT>(plat::SW_SHOWMAXIMIZED));
    a.platform->ShowWindow(a.window, plat::SW_SHOWNORMAL);
    a.platform->GetWindowPlacement(a.window, &wp);
    EXPECT_EQ(wp.showCmd, static_cast<plat::UINT>(plat::SW_SHOWNORMAL));
}

TEST(Windows, PresentedPictureGoesThroughThePalette) {
    plat::InProcessNetwork network;
    Process a(network, "A");
    std::vector<std::uint8_t> pixels(16 * 8, 7);
    // Marks one pixel, row 3 and column 5 of the 16 by 8 picture, so that its place can be
    // followed through each copy.
    pixels[3 * 16 + 5] = 200;
    plat::IndexedPicture picture{pixels.data(), 16, 8, 16};
    plat::PaletteEntries palette{};
    palette[200] = {255, 0, 0};
    a.platform->SetPalette(a.window, palette);
    // Right and bottom are exclusive: columns 4 to 7 and rows 2 to 4 are copied, with (4,2)
    // landing on (10,20). The marked (5,3) goes to (11,21), and x = 14 is the first column
    // outside.
    ASSERT_TRUE(a.platform->PresentRect(a.window, picture, {4, 2, 8, 5}, 10, 20));
    int w = 0, h = 0;
    const auto* shown = a.platform->Picture(a.window, &w, &h);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ((*shown)[static_cast<std::size_t>(21 * w + 11)], 200);  // (5,3) -> (11,21)
    EXPECT_EQ((*shown)[static_cast<std::size_t>(20 * w + 10)], 7);
    EXPECT_EQ((*shown)[static_cast<std::size_t>(20 * w + 14)], 0);  // outside the rectangle
    // The shown picture keeps palette indexes; the colour has to be looked up in the window's
    // palette.
    EXPECT_EQ((*a.platform->PaletteOf(a.window))[200], (plat::Rgb{255, 0, 0}));

    // The same picture stored bottom row first, placed partly off the client area.
    std::vector<std::uint8_t> flipped(pixels.size());
    // Row y goes to row 7 - y, so the marked row 3 is stored as row 4. The last argument of
    // bottomUp tells the platform to turn this round again.
    for (int y = 0; y < 8; ++y)
        std::copy_n(&pixels[static_cast<std::size_t>(y * 16)], 16,
                    &flipped[static_cast<std::size_t>((7 - y) * 16)]);
    plat::IndexedPicture bottomUp{flipped.data(), 16, 8, 16, true};
    ASSERT_TRUE(a.platform->PresentRect(a.window, bottomUp, {0, 0, 16, 8}, -5, -3));
    // The negative offset cuts off five columns and three rows, which brings (5,3) to the corner.
    // The pointer from the first call is used again, so the picture must be updated in place.
    EXPECT_EQ((*shown)[0], 200);  // (5,3) -> (0,0)
    EXPECT_EQ((*shown)[1], 7);
}

}  // namespace
