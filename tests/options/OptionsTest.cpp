// The option files and the options dialog.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "VP/module/Registration.h"
#include "bj/module/Registration.h"
#include "gamekit/options/GameOptions.h"
#include "gamekit/options/OptionsDialog.h"
#include "gamekit/shell/Game.h"
#include "tests/sound/SoundFixtures.h"

namespace {

using namespace sound_fixtures;
using gk::CardGameOptions;
using gk::CasinoOptions;
using gk::OptionsLayout;

// Checks how options are stored and how the dialog edits them, on a headless platform. The file
// tests write raw bytes and load them, or save and read the bytes back, which pins the layout on
// disk. The template tests compare control lists and placement without opening a dialog. The
// dialog tests run ShowOptionsDialog under a script that ticks boxes and presses a button, then
// look at the options and the recorded audio events. The rigs build on each other: one adds the
// option files to the sound rig, the next a window, a game and a music player.
constexpr OptionsLayout kBlackJackLayout{"Black Jack Configuration", gk::OptionsKind::kCardGame};
constexpr OptionsLayout kCaribbeanLayout{"Caribbean Poker Configuration",
                                         gk::OptionsKind::kCardGame};
constexpr OptionsLayout kVideoPokerLayout{"Video Poker Configuration",
                                          gk::OptionsKind::kVideoPoker};
using plat::AudioEvent;
using plat::ControlKind;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

// A file that cannot be opened gives an empty result, because the stream iterator is at its end
// from the start. A missing file therefore shows up as a mismatch with the expected bytes.
Bytes ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The bytes come in the machine's own order. The case of 5.0 cut short further down counts on the
// low byte being first.
Bytes DoubleBytes(double value) {
    Bytes b(sizeof value);
    std::memcpy(b.data(), &value, sizeof value);
    return b;
}

// Knows the two places where options live: a module's own file is in the game folder under
// Casino(), while Casino.cfg lies directly in the root.
struct OptionsRig : SoundRig {
    std::filesystem::path ModuleFile(const char* name) const { return Casino() / "game" / name; }
    std::filesystem::path CasinoCfg() const { return root.path() / "Casino.cfg"; }
    void WriteCasinoCfg(const Bytes& bytes) const {
        // Opening this way truncates, so the file ends up with exactly the given bytes.
        std::ofstream out(CasinoCfg(), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
};

// --- option files -------------------------------------------------------------------------------

std::array<int, 5> Fields(const CasinoOptions& o) {
    // As an array the five fields can be compared and printed in one check. The order is also
    // their order in the file.
    return {o.maximised, o.animations, o.soundEffects, o.music, o.reserved};
}

// Each field takes two bytes, low byte first, and is replaced only as far as the file reaches.
// Four zero bytes clear maximised and animations but leave effects and music at their default of
// 1. In the longest case the bytes after the tenth are ignored.
TEST(CasinoCfg, LeadingBytesOverwriteTheDefaults) {
    struct Case {
        const char* what;
        std::optional<Bytes> file;
        std::array<int, 5> fields;  // maximised, animations, effects, music, reserved
    } cases[] = {
        {"missing", std::nullopt, {1, 1, 1, 1, 0}},
        {"four zero bytes", Bytes{0, 0, 0, 0}, {0, 0, 1, 1, 0}},
        {"whole", Bytes{0, 0, 1, 0, 0, 0, 0, 0, 7, 0}, {0, 1, 0, 0, 7}},
        {"longer", Bytes{1, 0, 1, 0, 1, 0, 0, 0, 0, 0, 9, 9}, {1, 1, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        // A new rig for each case, so that options written by one case are not loaded by the next.
        OptionsRig rig;
        if (c.file)
            rig.WriteCasinoCfg(*c.file);
        EXPECT_EQ(Fields(gk::LoadCasinoOptions(rig.platform.files())), c.fields) << c.what;
    }
}

// With no file present the load gives the defaults, and saving them writes five fields of two
// bytes: four ones and a zero.
TEST(CasinoCfg, DefaultsAreWrittenAsTenBytes) {
    OptionsRig rig;
    gk::SaveCasinoOptions(rig.platform.files(), gk::LoadCasinoOptions(rig.platform.files()));
    EXPECT_EQ(ReadBytes(rig.CasinoCfg()), (Bytes{1, 0, 1, 0, 1, 0, 1, 0, 0, 0}));
}

// The last two bytes are the field 0x1234, low byte first. Loading and saving must carry it
// through unchanged, along with the settings before it.
TEST(CasinoCfg, ReservedFieldIsKept) {
    OptionsRig rig;
    rig.WriteCasinoCfg({0, 0, 1, 0, 0, 0, 0, 0, 0x34, 0x12});
    gk::SaveCasinoOptions(rig.platform.files(), gk::LoadCasinoOptions(rig.platform.files()));
    EXPECT_EQ(ReadBytes(rig.CasinoCfg()), (Bytes{0, 0, 1, 0, 0, 0, 0, 0, 0x34, 0x12}));
}

// Unlike Casino.cfg, a short file changes nothing here: three zero bytes leave both options at 1,
// although they would cover the whole first field. From four bytes on, the first two are the voice
// option and the next two the new game button, and anything after them is ignored.
TEST(CardGameOptionsFile, OnlyAWholeFileIsTaken) {
    struct Case {
        const char* what;
        std::optional<Bytes> file;
        std::int16_t voice, newGame;
    } cases[] = {
        {"missing", std::nullopt, 1, 1},
        {"empty", Bytes{}, 1, 1},
        {"short", Bytes{0, 0, 0}, 1, 1},
        {"whole", Bytes{0, 0, 1, 0}, 0, 1},
        {"both off", Bytes{0, 0, 0, 0}, 0, 0},
        {"longer: its first four bytes", Bytes{1, 0, 0, 0, 9, 9}, 1, 0},
    };
    for (const Case& c : cases) {
        OptionsRig rig;
        if (c.file)
            rig.Write("BJack.cfg", *c.file);
        CardGameOptions options = gk::LoadCardGameOptions(rig.platform.files(), "BJack.cfg");
        EXPECT_EQ(options.voiceSamples, c.voice) << c.what;
        EXPECT_EQ(options.newGameButton, c.newGame) << c.what;
    }
}

TEST(CardGameOptionsFile, SaveWritesTheFourBytes) {
    OptionsRig rig;
    gk::SaveCardGameOptions(rig.platform.files(), "Cpoker.cfg", {0, 1});
    // The raw bytes are checked before loading, since a save and a load that were wrong in the
    // same way would still agree with each other.
    EXPECT_EQ(ReadBytes(rig.ModuleFile("Cpoker.cfg")), (Bytes{0, 0, 1, 0}));
    CardGameOptions back = gk::LoadCardGameOptions(rig.platform.files(), "Cpoker.cfg");
    EXPECT_EQ(back.voiceSamples, 0);
    EXPECT_EQ(back.newGameButton, 1);
}

// The match is exact: 0.2500001 falls back to 1.0 just as 2.0 does. NaN equals nothing, itself
// included, so it cannot match either. The accepted values 0.25, 1.0 and 5.0 have exact binary
// forms, which is why the doubles can be compared with plain equality.
TEST(VideoPokerOptionsFile, CoinValueMustBeOneOfTheThree) {
    struct Case {
        const char* what;
        std::optional<Bytes> file;
        double coin;
    } cases[] = {
        {"missing", std::nullopt, 1.0},
        {"quarter", DoubleBytes(0.25), 0.25},
        {"dollar", DoubleBytes(1.0), 1.0},
        {"five", DoubleBytes(5.0), 5.0},
        {"two", DoubleBytes(2.0), 1.0},
        {"nearly a quarter", DoubleBytes(0.2500001), 1.0},
        {"negative five", DoubleBytes(-5.0), 1.0},
        {"not a number", DoubleBytes(std::numeric_limits<double>::quiet_NaN()), 1.0},
        {"infinite", DoubleBytes(std::numeric_limits<double>::infinity()), 1.0},
        {"short", Bytes{0, 0, 0, 0, 0, 0, 0x14}, 1.0},  // 5.0 without its last byte
    };
    for (const Case& c : cases) {
        OptionsRig rig;
        if (c.file)
            rig.Write("VPoker.cfg", *c.file);
        EXPECT_EQ(gk::LoadVideoPokerOptions(rig.platform.files(), "VPoker.cfg").coinValue, c.coin)
            << c.what;
    }
}

// Loading already turns the 2.0 into 1.0, so saving the loaded options is enough to replace the
// bad value in the file.
TEST(VideoPokerOptionsFile, BadCoinValueIsWrittenBackAsOneDollar) {
    OptionsRig rig;
    rig.Write("VPoker.cfg", DoubleBytes(2.0));
    auto options = gk::LoadVideoPokerOptions(rig.platform.files(), "VPoker.cfg");
    gk::SaveVideoPokerOptions(rig.platform.files(), "VPoker.cfg", options);
    EXPECT_EQ(ReadBytes(rig.ModuleFile("VPoker.cfg")), DoubleBytes(1.0));
}

TEST(OptionFiles, ThatCannotBeWrittenAreLeftSilently) {
    OptionsRig rig;
    // Directories with the names of the option files make it impossible to open those names for
    // writing, without depending on file permissions.
    std::filesystem::create_directory(rig.ModuleFile("BJack.cfg"));
    std::filesystem::create_directory(rig.ModuleFile("VPoker.cfg"));
    std::filesystem::create_directory(rig.CasinoCfg());
    gk::SaveCardGameOptions(rig.platform.files(), "BJack.cfg", {0, 0});
    gk::SaveVideoPokerOptions(rig.platform.files(), "VPoker.cfg", {5.0});
    gk::SaveCasinoOptions(rig.platform.files(), CasinoOptions{});
    EXPECT_TRUE(std::filesystem::is_directory(rig.ModuleFile("BJack.cfg")));
    EXPECT_TRUE(std::filesystem::is_directory(rig.CasinoCfg()));
    // The save asked for 0, but there is no file to read, so the load gives the default of 1.
    EXPECT_EQ(gk::LoadCardGameOptions(rig.platform.files(), "BJack.cfg").voiceSamples, 1);
}

// Effects follow the casino-wide options and voice the game's own. The two are set to opposite
// values in each half, so a mix-up between them would show.
TEST(OptionFiles, CardGameSamplesFollowTheirOptions) {
    CasinoOptions casino;
    CardGameOptions game;
    casino.soundEffects = 0;
    game.voiceSamples = 1;
    gk::SoundSwitches on = gk::CardGameSoundSwitches(casino, game);
    EXPECT_FALSE(on.effects);
    EXPECT_TRUE(on.voice);
    casino.soundEffects = 1;
    game.voiceSamples = 2;  // only 1 means on
    on = gk::CardGameSoundSwitches(casino, game);
    EXPECT_TRUE(on.effects);
    EXPECT_FALSE(on.voice);
}

// --- the dialog's template ----------------------------------------------------------------------

struct Control {
    // The parts of a control that the lists below compare. Position and size are left out, as
    // Inside checks those.
    int id;
    ControlKind kind;
    std::string text;
    bool operator==(const Control&) const = default;
};

// Keeps the template's order, which the comparison with the expected lists depends on.
std::vector<Control> Controls(const plat::DialogTemplate& d) {
    std::vector<Control> controls;
    for (const auto& c : d.controls) controls.push_back({c.id, c.kind, c.text});
    return controls;
}

// Edges count as inside, so a control that touches the border passes, and so does a box tested
// against itself.
bool Inside(const plat::DialogControl& inner, int x, int y, int width, int height) {
    return inner.x >= x && inner.y >= y && inner.x + inner.width <= x + width &&
           inner.y + inner.height <= y + height;
}

// The kind of layout decides the controls and the size: both card games share one list and 151 by
// 119 units, while video poker has no voice or new game box and is smaller. The title comes from
// the layout itself.
TEST(OptionsTemplate, TextsAndSizesPerModule) {
    const Control group{-1, ControlKind::GroupBox, ""};
    const Control ok{1, ControlKind::DefPushButton, "&Ok"};
    const Control cancel{2, ControlKind::PushButton, "&Cancel"};
    const std::vector<Control> cardGame{
        group,
        {1008, ControlKind::AutoCheckBox, "Show &animations"},
        {1006, ControlKind::AutoCheckBox, "Play &sound effects"},
        {105, ControlKind::AutoCheckBox, "Play &voice samples"},
        {1009, ControlKind::AutoCheckBox, "Play &midi music"},
        {1010, ControlKind::AutoCheckBox, "&Enable new game button"},
        ok,
        cancel};
    const std::vector<Control> videoPoker{group,
                                          {1008, ControlKind::AutoCheckBox, "Show &Animations"},
                                          {1006, ControlKind::AutoCheckBox, "Play &Sound Effects"},
                                          {1009, ControlKind::AutoCheckBox, "Play &Midi \"Music\""},
                                          ok,
                                          cancel};
    struct Case {
        OptionsLayout layout;
        const char* title;
        int width, height;
        // A reference, so the lists must be declared before the table and outlive it.
        const std::vector<Control>& controls;
    } cases[] = {
        {kBlackJackLayout, "Black Jack Configuration", 151, 119, cardGame},
        {kCaribbeanLayout, "Caribbean Poker Configuration", 151, 119, cardGame},
        {kVideoPokerLayout, "Video Poker Configuration", 131, 97, videoPoker},
    };
    for (const Case& c : cases) {
        plat::DialogTemplate d = gk::OptionsDialogTemplate(c.layout);
        EXPECT_EQ(d.resourceId, 106);
        EXPECT_EQ(d.title, c.title);
        EXPECT_EQ(d.fontName, "MS Sans Serif");
        EXPECT_EQ(d.fontPoints, 8);
        EXPECT_EQ(d.width, c.width);
        EXPECT_EQ(d.height, c.height);
        EXPECT_THAT(Controls(d), ElementsAreArray(c.controls)) << c.title;

        // Relies on the group box being the first control, which the list comparison above has
        // just checked.
        const plat::DialogControl& box = d.controls.front();
        for (const auto& control : d.controls) {
            EXPECT_TRUE(Inside(control, 0, 0, d.width, d.height)) << control.text;
            bool inBox = Inside(control, box.x, box.y, box.width, box.height);
            // The group box is skipped because it lies inside itself. For the others the rule
            // works both ways: check boxes must be within the frame, and the two buttons must not
            // be.
            if (control.kind != ControlKind::GroupBox) {
                EXPECT_EQ(inBox, control.kind == ControlKind::AutoCheckBox) << control.text;
            }
        }
    }
}

// The dialog is 234 by 220 on a screen of 1024 by 768. In the first case the owner's centre is
// (420, 340), and taking off half the size, 117 and 110, gives (303, 230). In the last the centre
// (1220, 840) would give (1103, 730), so the corner is held at 1024 - 234 = 790 and 768 - 220 =
// 548. Off the left and top it is held at 0.
TEST(OptionsTemplate, CentredOverTheOwnerAndKeptOnTheScreen) {
    struct Case {
        const char* what;
        plat::RECT owner;
        plat::RECT expected;
    } cases[] = {
        {"middle", {100, 100, 740, 580}, {303, 230, 537, 450}},
        {"maximised owner", {0, 0, 1024, 768}, {395, 274, 629, 494}},
        {"owner off the left and top", {-600, -400, 40, 80}, {0, 0, 234, 220}},
        {"owner off the right and bottom", {900, 600, 1540, 1080}, {790, 548, 1024, 768}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gk::CentreOverOwner(c.owner, 234, 220, 1024, 768), c.expected) << c.what;
}

// --- the dialog ---------------------------------------------------------------------------------

// A game with nothing but what the dialog's module context needs.
class NoGame final : public gk::Game {
  public:
    bool CreateClientState(gk::ModuleContext&) override { return true; }
    int ClientStep(gk::ModuleContext&) override { return 0; }
    bool ServerInit(gk::ModuleContext&) override { return true; }
    int ServerStep(gk::ModuleContext&, int) override { return 0; }
    void SetQuitRequest(gk::ModuleContext&, bool) override {}
};

// Sets up what the dialog needs around it: a main window, the module context and a music player
// with a piece to play. The window procedure captures this rig by address, so a rig must stay
// where it was built.
struct DialogRig : OptionsRig {
    explicit DialogRig(const gk::ModuleParams& params = bj::kBlackJackParams)
        : ctx(platform, params, game), music(platform.audio()) {
        // The class has to be registered before the window of that class is created below.
        platform.RegisterClass({std::string(params.title), 0, 0, true,
                                [this](plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) {
                                    // Passes the end-of-piece notice on to the player. Without
                                    // this the music would stop after one pass instead of looping.
                                    if (m == plat::MM_MCINOTIFY)
                                        music.Notify(h, l);
                                    return platform.DefWindowProc(h, m, w, l);
                                }});
        // The window covers (100, 100) to (740, 580), the same rectangle as the "middle" case of
        // the placement test.
        ctx.mainWindow = platform.CreateWindow(
            {std::string(params.title), std::string(params.title), 0, 100, 100, 640, 480});
        // The piece lasts 4000 ms, which the looping test counts on.
        Write(std::string(params.musicFile), Piece(4000));
    }
    // Runs the dialog with the script; what it returned.
    plat::LRESULT Show(std::function<void(plat::HeadlessDialog&)> script,
                       OptionsLayout layout = kBlackJackLayout, bool withGame = true) {
        // The script must be in place first, because the next call returns only when the dialog is
        // over. For the same reason a script may capture the caller's locals by reference.
        platform.SetDialogScript(std::move(script));
        return gk::ShowOptionsDialog(ctx, layout, music, withGame ? &cardGame : nullptr);
    }
    bool MusicPlaying() {
        plat::MidiMode mode{};
        // Both parts are needed: when the device cannot be asked, the mode says nothing, and the
        // music counts as not playing.
        return audio().GetMidiMode(music.device(), &mode) == plat::MidiError::kNone &&
               mode == plat::MidiMode::kPlaying;
    }

    // The order matters: ctx is built with game, so game comes first. The platform that ctx and
    // music use belongs to the base and exists before all of these.
    NoGame game;
    gk::ModuleContext ctx;
    gk::MusicPlayer music;
    CardGameOptions cardGame;
};

// The options alternate between on and off, so that a box tied to the wrong option is likely to
// show. No button is pressed, since only the starting ticks matter.
TEST(OptionsDialog, BoxesStartFromTheOptions) {
    DialogRig rig;
    rig.ctx.casinoOptions = {1, 0, 1, 0, 0};
    rig.cardGame = {0, 1};
    std::map<int, int> seen;
    rig.Show([&](plat::HeadlessDialog& d) {
        for (int id : {1008, 1006, 105, 1009, 1010}) seen[id] = d.IsChecked(id);
    });
    // The map is sorted by id, so 105 comes first here although the script asks for 1008 first.
    EXPECT_THAT(seen, ElementsAre(std::pair{105, 0}, std::pair{1006, 1}, std::pair{1008, 0},
                                  std::pair{1009, 0}, std::pair{1010, 1}));
}

// The first run clears four boxes and leaves music alone. The second starts from what the first
// stored and ticks only two, so animations and the new game button must still be 0 afterwards.
// That shows untouched boxes keep their state through Ok.
TEST(OptionsDialog, OkTakesEveryTick) {
    DialogRig rig;
    plat::LRESULT result = rig.Show([](plat::HeadlessDialog& d) {
        d.SetChecked(1008, false);
        d.SetChecked(1006, false);
        d.SetChecked(105, false);
        d.SetChecked(1010, false);
        d.Press(plat::IDOK);
    });
    EXPECT_EQ(result, plat::IDOK);
    EXPECT_EQ(rig.ctx.casinoOptions.animations, 0);
    EXPECT_EQ(rig.ctx.casinoOptions.soundEffects, 0);
    EXPECT_EQ(rig.cardGame.voiceSamples, 0);
    EXPECT_EQ(rig.cardGame.newGameButton, 0);
    EXPECT_EQ(rig.ctx.casinoOptions.maximised, 1);  // not the dialog's

    rig.Show([](plat::HeadlessDialog& d) {
        d.SetChecked(1006, true);
        d.SetChecked(105, true);
        d.Press(plat::IDOK);
    });
    EXPECT_EQ(rig.ctx.casinoOptions.animations, 0);
    EXPECT_EQ(rig.ctx.casinoOptions.soundEffects, 1);
    EXPECT_EQ(rig.cardGame.voiceSamples, 1);
    EXPECT_EQ(rig.cardGame.newGameButton, 0);
}

TEST(OptionsDialog, CancelChangesNothing) {
    DialogRig rig;
    plat::LRESULT result = rig.Show([](plat::HeadlessDialog& d) {
        for (int id : {1008, 1006, 105, 1009, 1010}) d.SetChecked(id, false);
        d.Press(plat::IDCANCEL);
    });
    EXPECT_EQ(result, plat::IDCANCEL);
    CasinoOptions defaults;
    // Comparing the whole memory also covers the fields that have no box, maximised and reserved.
    EXPECT_EQ(std::memcmp(&rig.ctx.casinoOptions, &defaults, sizeof defaults), 0);
    EXPECT_EQ(rig.cardGame.voiceSamples, 1);
    EXPECT_EQ(rig.cardGame.newGameButton, 1);
}

// The same untick is tried with both buttons on one rig. Cancel comes first and must leave the
// piece playing, so that Ok still has something to stop.
TEST(OptionsDialog, MusicUncheckedWithCancelPlaysOnWithOkStopsAtOnce) {
    DialogRig rig;
    rig.music.OpenAndPlay(rig.ctx.mainWindow, rig.ctx.params.musicFile);
    // Puts the piece 1500 ms into its 4000, so it is neither just starting nor about to end.
    rig.platform.AdvanceTime(1500);
    auto untick = [](int button) {
        // The button is captured by value, because the returned script outlives the call that made
        // it.
        return [button](plat::HeadlessDialog& d) {
            d.SetChecked(1009, false);
            d.Press(button);
        };
    };
    rig.Show(untick(plat::IDCANCEL));
    EXPECT_EQ(rig.ctx.casinoOptions.music, 1);
    EXPECT_TRUE(rig.MusicPlaying());

    // Drops the events of the start and of the cancelled run, so the single event expected below
    // can only come from Ok.
    rig.audio().ClearEvents();
    // Noted before the dialog runs. The close event must carry this same time, meaning the music
    // stops without delay.
    std::uint32_t at = rig.platform.timeGetTime();
    rig.Show(untick(plat::IDOK));
    EXPECT_EQ(rig.ctx.casinoOptions.music, 0);
    // Device 0 means the player holds no open piece.
    EXPECT_EQ(rig.music.device(), 0u);
    EXPECT_EQ(rig.audio().OpenPieces(), 0u);
    ASSERT_EQ(rig.audio().Events().size(), 1u);
    EXPECT_EQ(rig.audio().Events()[0].kind, AudioEvent::Kind::kMidiClose);
    EXPECT_EQ(rig.audio().Events()[0].time, at);
}

// Nothing plays at the start, so the first event recorded is the opening of the piece and the
// second is its play from 0 ms.
TEST(OptionsDialog, MusicTickedStartsThePieceFromTheBeginning) {
    DialogRig rig;
    rig.ctx.casinoOptions.music = 0;
    rig.Show([](plat::HeadlessDialog& d) {
        d.SetChecked(1009, true);
        d.Press(plat::IDOK);
    });
    EXPECT_EQ(rig.ctx.casinoOptions.music, 1);
    EXPECT_TRUE(rig.MusicPlaying());
    // Checked with an assertion that ends the test, since the lines below index the first two
    // events.
    ASSERT_GE(rig.audio().Events().size(), 2u);
    EXPECT_EQ(rig.audio().Events()[0].name, "../midi/casino02.mid");
    EXPECT_EQ(rig.audio().Events()[1].kind, AudioEvent::Kind::kMidiPlay);
    EXPECT_EQ(rig.audio().Events()[1].fromMs, 0u);

    // It loops to the module's window like music started with the window.
    std::uint32_t t0 = rig.audio().Events()[1].time;
    // The limit of 10000 ms is longer than the 4000 ms piece, so the notice of its end arrives
    // within the wait. The loop below then dispatches it to the window procedure, which hands it
    // to the player, and the piece is played again at t0 + 4000.
    rig.platform.WaitMessage(10000);
    plat::MSG msg;
    while (rig.platform.PeekMessage(&msg, true)) rig.platform.DispatchMessage(msg);
    EXPECT_EQ(rig.audio().Events().back().kind, AudioEvent::Kind::kMidiPlay);
    EXPECT_EQ(rig.audio().Events().back().time, t0 + 4000);
}

// Ok with the music box as it was must not reopen or restart the piece. The events of the first
// start are cleared so that an empty list proves it.
TEST(OptionsDialog, MusicUnchangedTouchesNoDevice) {
    DialogRig rig;
    rig.music.OpenAndPlay(rig.ctx.mainWindow, rig.ctx.params.musicFile);
    rig.audio().ClearEvents();
    rig.Show([](plat::HeadlessDialog& d) { d.Press(plat::IDOK); });
    EXPECT_THAT(rig.audio().Events(), IsEmpty());
    EXPECT_TRUE(rig.MusicPlaying());
}

// The video poker template has no controls 105 and 1010, so unticking them must do nothing. The
// card game options are still passed in, which lets the last two checks show that they were left
// at 1.
TEST(OptionsDialog, VideoPokerHasNoCardGameBoxes) {
    DialogRig rig(vp::kVideoPokerParams);
    rig.Show(
        [&](plat::HeadlessDialog& d) {
            EXPECT_EQ(d.dialog().title, "Video Poker Configuration");
            d.SetChecked(1008, false);
            d.SetChecked(105, false);
            d.SetChecked(1010, false);
            d.Press(plat::IDOK);
        },
        kVideoPokerLayout);
    EXPECT_EQ(rig.ctx.casinoOptions.animations, 0);
    EXPECT_EQ(rig.ctx.casinoOptions.soundEffects, 1);
    EXPECT_EQ(rig.ctx.casinoOptions.music, 1);
    EXPECT_EQ(rig.cardGame.voiceSamples, 1);
    EXPECT_EQ(rig.cardGame.newGameButton, 1);
}

// The third owner has its centre at (20, 40), so a dialog centred there would stick out past the
// top left corner. This shows the real dialog is kept on the screen too, and not only the
// rectangle worked out by CentreOverOwner.
TEST(OptionsDialog, SitsCentredOverTheMainWindow) {
    for (plat::RECT owner : {plat::RECT{100, 100, 740, 580}, plat::RECT{700, 500, 1340, 980},
                             plat::RECT{-300, -200, 340, 280}}) {
        DialogRig rig;
        rig.platform.MoveWindow(rig.ctx.mainWindow, owner.left, owner.top, owner.Width(),
                                owner.Height());
        plat::RECT placed;
        // The position is read inside the script, while the dialog still has a window.
        rig.Show([&](plat::HeadlessDialog& d) { rig.platform.GetWindowRect(d.hwnd(), &placed); });
        EXPECT_GT(placed.Width(), 151);  // dialog units are wider than pixels
        EXPECT_GT(placed.Height(), 119);
        plat::SystemInfo si = rig.platform.GetSystemInfo();
        // Uses the measured size in pixels, as the template gives only dialog units.
        EXPECT_EQ(placed, gk::CentreOverOwner(owner, placed.Width(), placed.Height(),
                                              si.screenWidth, si.screenHeight));
    }
}

// A dialog that fails to open gives -1 and one error box without an owner, captioned with the
// game's title. Music and options must stay as they were.
TEST(OptionsDialog, ThatCannotBeShownSaysSo) {
    DialogRig rig;
    rig.music.OpenAndPlay(rig.ctx.mainWindow, rig.ctx.params.musicFile);
    rig.platform.SetDialogsFail(true);
    // An empty script is enough, as no dialog opens to run it.
    EXPECT_EQ(rig.Show({}), -1);
    ASSERT_EQ(rig.platform.MessageBoxes().size(), 1u);
    const plat::MessageBoxRecord& box = rig.platform.MessageBoxes()[0];
    EXPECT_EQ(box.text, "Unable to show the config dialog");
    EXPECT_EQ(box.caption, "Black Jack");
    EXPECT_EQ(box.owner, 0u);
    EXPECT_TRUE(box.HasIcon(plat::MB_ICONERROR));
    EXPECT_TRUE(box.Foreground());
    EXPECT_TRUE(rig.MusicPlaying());
    EXPECT_EQ(rig.ctx.casinoOptions.music, 1);
}

}  // namespace
