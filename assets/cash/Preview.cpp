// The preview draws as the module does: byte copies from the written sheet, keyed or
// opaque, and the sheet's own font, so what it shows is what the player will see.
#include <algorithm>
#include <string_view>

#include "assets/art/Png.h"
#include "assets/cash/CashArt.h"

namespace cashart {

namespace {

namespace L = cash::layout;

// Palette indices run from 0 to 255, so -1 can match none of them; this is why Blit takes its key
// as an int.
constexpr int kNoKey = -1;

// A screen in palette indices, filled by copying from the sheet. The sheet is held by reference
// and must outlive it, while the picture has its own copy of the palette, so indices can be
// carried over unchanged.
struct Screen {
    const paint::IndexedPicture& sheet;
    paint::IndexedPicture picture;

    explicit Screen(const paint::IndexedPicture& s)
        : sheet(s),
          picture{L::kScreen.width, L::kScreen.height,
                  std::vector<std::uint8_t>(
                      static_cast<std::size_t>(L::kScreen.width * L::kScreen.height)),
                  s.palette} {}

    // Pixels outside the picture are dropped, so text that runs over the edge is cut off rather
    // than written into the next row.
    void Set(int x, int y, std::uint8_t v) {
        if (x >= 0 && y >= 0 && x < picture.width && y < picture.height)
            picture.indices[static_cast<std::size_t>(y * picture.width + x)] = v;
    }
    // The size comes from the destination; the source gives only a corner. Clipping applies to the
    // destination alone, so the source area must lie within the sheet.
    void Blit(L::Point from, L::Rect to, int key) {
        for (int y = 0; y < to.height; ++y)
            for (int x = 0; x < to.width; ++x) {
                std::uint8_t v = sheet.At(from.x + x, from.y + y);
                if (key == kNoKey || v != key)
                    Set(to.x + x, to.y + y, v);
            }
    }
    void Fill(std::uint8_t v) { std::fill(picture.indices.begin(), picture.indices.end(), v); }

    // The sheet stores no widths, so the glyph's cell is searched from the right for the first
    // column with ink: ink ending in column 6 gives 7. Spaces, characters outside 32..125 and
    // empty cells count as 5.
    int GlyphWidth(char c) const {
        if (c == ' ' || c < 32 || c > 125)
            return 5;
        const int code = static_cast<unsigned char>(c);
        // 32 glyphs to a row, starting at code 32: 'A' is 65, so it lies in column 1 of the second
        // row, kFontRows[1].
        const int x0 = L::kFontCell * (code % 32), y0 = L::kFontRows[code / 32 - 1];
        const int key = FontKey();
        for (int column = L::kFontCell - 1; column >= 0; --column)
            for (int row = 0; row < L::kFontHeight; ++row)
                if (sheet.At(x0 + column, y0 + row) != key)
                    return column + 1;
        return 5;
    }
    // Read from a pixel of the sheet, so the drawing does not depend on which index the palette
    // gave the key.
    int FontKey() const { return sheet.At(L::kFontKeyPixel.x, L::kFontKeyPixel.y); }
    // Counts the one-pixel gap after the last glyph too: widths 7 and 6 make 15. A line break
    // would be counted as a glyph, so this suits single lines only.
    int TextWidth(std::string_view text) const {
        int width = 0;
        for (char c : text) width += GlyphWidth(c) + 1;
        return width;
    }
    void Text(std::string_view text, int x, int y) {
        const int startX = x;
        for (char c : text) {
            if (c == '\n') {
                x = startX;
                // Lines are set two rows closer than the glyphs are high. Keyed copying keeps the
                // overlap from wiping out the line above.
                y += L::kFontHeight - 2;
                continue;
            }
            const char drawn = c >= 32 && c <= 125 ? c : ' ';
            const int code = static_cast<unsigned char>(drawn);
            const int w = GlyphWidth(drawn);
            Blit({L::kFontCell * (code % 32), L::kFontRows[code / 32 - 1]},
                 {x, y, w, L::kFontHeight}, FontKey());
            x += w + 1;
        }
    }
    void Button(int index, bool pressed) {
        const auto& b = L::ButtonOf(index);
        Blit(pressed ? b.pressed : b.normal, {b.place.x, b.place.y, b.size.width, b.size.height},
             kNoKey);
    }
    // The selected look is the button's pressed picture, copied with the key found on the sheet so
    // that the screen stays visible round its corners.
    void Icon(int index) {
        const auto& b = L::ButtonOf(index);
        Blit(b.pressed, {b.place.x, b.place.y, b.size.width, b.size.height},
             sheet.At(L::kIconKeyPixel.x, L::kIconKeyPixel.y));
    }
};

// The opaque background has to come first, as it overwrites the whole picture; texts, the selected
// icon and the buttons then go over it.
Screen MainScreen(const paint::IndexedPicture& sheet, const PreviewTexts& texts, int icon,
                  bool continuePressed) {
    Screen s(sheet);
    s.Blit({0, 0}, {0, 0, L::kScreen.width, L::kScreen.height}, kNoKey);
    s.Text(texts.userName, L::kUserName.x, L::kUserName.y);
    s.Text(texts.balance, L::kBalance.x, L::kBalance.y);
    s.Icon(icon);
    s.Text(icon == L::kDepositIcon ? texts.depositText : texts.withdrawText, L::kDescriptionText.x,
           L::kDescriptionText.y);
    for (int b : {L::kViewLog, L::kContinue, L::kExit})
        s.Button(b, b == L::kContinue && continuePressed);
    return s;
}

// Shows animation frame number frame or, when it is negative, the picture at rest with the OK
// button instead.
Screen WaitingScreen(const paint::IndexedPicture& sheet, const PreviewTexts& texts, int frame) {
    Screen s(sheet);
    s.Fill(0);
    const auto& w = L::kWaitingPicture;
    s.Blit(L::kWaitingPictureSource, w, kNoKey);
    // Half of the room left over goes before the title: a text 60 wide in a field of 100 would
    // start 20 in. It is measured with the same glyph widths that Text advances by.
    const int title =
        L::kPanelTitleLeft + (L::kPanelTitleWidth - s.TextWidth(texts.panelTitle)) / 2;
    s.Text(texts.panelTitle, title, L::kPanelTitleY);
    s.Text(texts.panelText, L::kPanelText.x, L::kPanelText.y);
    s.Text(texts.transactionLine, L::kTransactionIdLine.x, L::kTransactionIdLine.y);
    if (frame >= 0)
        s.Blit(L::AnimationFrame(frame), L::kWaitingAnimation, kNoKey);
    else
        s.Button(L::kOk, false);
    return s;
}

// The true-colour page on which the pictures are laid out. Neither Put nor Fill checks bounds, so
// whatever is placed must fit the size given to the constructor.
class Board {
  public:
    Board(int width, int height)
        : width_(width), pixels_(static_cast<std::size_t>(width * height), {40, 40, 44, 255}) {}
    // The bare pixels carry no size, so this form is only for pictures as large as the dialog's
    // background.
    void Put(const std::vector<art::Rgba>& rgba, int x0, int y0) {
        Put(rgba, L::kDialogBackground.width, L::kDialogBackground.height, x0, y0);
    }
    void Put(const paint::IndexedPicture& p, int x0, int y0, int zoom = 1) {
        const auto rgba = paint::Shown(p);
        Put(rgba, p.width, p.height, x0, y0, zoom);
    }
    void Put(const std::vector<art::Rgba>& rgba, int width, int height, int x0, int y0,
             int zoom = 1) {
        for (int y = 0; y < height * zoom; ++y)
            for (int x = 0; x < width * zoom; ++x) {
                // Whole-number division repeats each source pixel zoom times both ways: at zoom 3,
                // columns 0 to 2 all read source column 0. The result is blended by alpha, so 0
                // leaves the board as it was.
                const art::Rgba& c = rgba[static_cast<std::size_t>((y / zoom) * width + x / zoom)];
                art::Rgba& d = pixels_[static_cast<std::size_t>((y0 + y) * width_ + x0 + x)];
                const double a = c.a / 255.0;
                d = {static_cast<std::uint8_t>(c.r * a + d.r * (1 - a)),
                     static_cast<std::uint8_t>(c.g * a + d.g * (1 - a)),
                     static_cast<std::uint8_t>(c.b * a + d.b * (1 - a)), 255};
            }
    }
    void Fill(int x0, int y0, int w, int h, art::Rgba c) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) pixels_[static_cast<std::size_t>(y * width_ + x)] = c;
    }
    void Write(const std::string& path) const {
        // The height is not stored but follows from the pixel count, which never changes after
        // construction.
        art::WritePngRgba(path, width_, static_cast<int>(pixels_.size()) / width_, pixels_);
    }

  private:
    int width_;
    std::vector<art::Rgba> pixels_;
};

// The payment dialog over its background as the dialog paints it: the account's figures
// and the panel's texts in white, the tab control's page and the buttons in light grey.
std::vector<art::Rgba> Dialog(const Fonts& fonts, const paint::IndexedPicture& background,
                              const PreviewTexts& texts) {
    // Back to true colour through the written palette, since the dialog's texts are drawn with the
    // outline fonts and not copied from the sheet's glyphs.
    art::Canvas c(background.width, background.height);
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x) c.Set(x, y, background.palette[background.At(x, y)]);
    const Rgb white{255, 255, 255}, grey{212, 208, 200};
    const int ascent = 11;  // of the dialog's 14-pixel text
    fonts.sans.Draw(c, texts.userName, L::kDialogUserName.x, L::kDialogUserName.y + ascent, 12,
                    white);
    fonts.sans.Draw(c, texts.balance, L::kDialogBalance.x, L::kDialogBalance.y + ascent, 12, white);
    int y = L::kDialogPanelText.y + ascent;
    for (const char* label : {"Amount:", "Time:", "Service charge:"}) {
        fonts.sansBold.Draw(c, label, L::kDialogPanelText.x, y, 11, white);
        fonts.sans.Draw(c, "-", L::kDialogPanelText.x, y + 14, 11, white);
        // Two lines of 14 and a gap of 4, so the labels stand 32 apart with the placeholder dash
        // 14 below each.
        y += 14 * 2 + 4;
    }
    const auto& t = L::kDialogTabs;
    c.FillRect({t.x, t.y + 20, t.width, t.height - 20}, grey);
    // The tab is 21 high while the page begins 20 down, so they share a row and no line of
    // background shows between them.
    c.FillRect({t.x, t.y, 92, 21}, grey);
    for (int x : {t.x, t.x + 141, t.x + 283}) c.FillRect({x, L::kDialogButtonsTop, 78, 21}, grey);
    std::vector<art::Rgba> rgba;
    for (const Rgb& p : c.Pixels()) rgba.push_back({p.r, p.g, p.b, 255});
    return rgba;
}

}  // namespace

// Relies on the order of written: the sheet, the dialog's background, then one picture for each
// card type. A list that is too short throws from at() before anything is written.
void WritePreview(const std::string& path, const Fonts& fonts,
                  const std::vector<paint::IndexedPicture>& written, const PreviewTexts& texts) {
    const paint::IndexedPicture& sheet = written.at(0);
    const paint::IndexedPicture& background = written.at(1);
    constexpr int kGap = 10;
    // Three columns: the sheet, the four screens one above another, and the dialog with the frames
    // and cards below it. The board's height comes from the screens alone, so the other two
    // columns must not be taller.
    const int screenX = L::kSheet.width + kGap, sideX = screenX + L::kScreen.width + kGap;
    const int h = L::kScreen.height;
    Board board(sideX + L::kDialogBackground.width, 4 * h + 3 * kGap);
    board.Put(sheet, 0, 0);
    board.Put(MainScreen(sheet, texts, L::kDepositIcon, false).picture, screenX, 0);
    board.Put(MainScreen(sheet, texts, L::kWithdrawIcon, true).picture, screenX, h + kGap);
    board.Put(WaitingScreen(sheet, texts, 3).picture, screenX, 2 * (h + kGap));
    board.Put(WaitingScreen(sheet, texts, -1).picture, screenX, 3 * (h + kGap));
    board.Put(Dialog(fonts, background, texts), sideX, 0);
    // Every frame of the animation twice its size, two rows of four.
    const int frameY = L::kDialogBackground.height + kGap;
    for (int k = 0; k < L::kAnimationFrames; ++k) {
        Screen s(sheet);
        // Resized before copying, because Set finds its place from the picture's width. The width
        // serves as height too, so a frame is taken to be square.
        s.picture.width = s.picture.height = L::kWaitingAnimation.width;
        s.picture.indices.resize(static_cast<std::size_t>(s.picture.width * s.picture.height));
        s.Blit(L::AnimationFrame(k), {0, 0, s.picture.width, s.picture.height}, kNoKey);
        // Frame 5 lands in column 1 of row 1, at 100 right and 100 down. At twice its size a frame
        // must stay within 100 pixels to keep clear of the next.
        board.Put(s.picture, sideX + (k % 4) * 100, frameY + (k / 4) * 100, 2);
    }
    // The card types three times their size, on the light list they are shown in.
    const int cardsY = frameY + 200 + kGap;
    const auto& c = L::kCardTypePicture;
    // Room for four cards with a gap round each: at 28 × 17 that is 4 * (84 + 10) + 10 = 386 wide
    // and 51 + 20 = 71 high.
    board.Fill(sideX, cardsY, 4 * (3 * c.width + kGap) + kGap, 3 * c.height + 2 * kGap,
               {240, 240, 240, 255});
    for (std::size_t row = 0; row < L::kCardTypePictureIds.size(); ++row) {
        const paint::IndexedPicture& card = written.at(2 + row);
        // Transparent where the corner's colour is, as the list draws it.
        std::vector<art::Rgba> rgba = paint::Shown(card);
        // Compared by index, not by colour, with the top left pixel, which therefore always turns
        // clear itself. A pixel inside the card with that index would turn clear as well.
        for (std::size_t i = 0; i < rgba.size(); ++i)
            if (card.indices[i] == card.indices[0])
                rgba[i].a = 0;
        board.Put(rgba, card.width, card.height,
                  sideX + kGap + static_cast<int>(row) * (3 * c.width + kGap), cardsY + kGap, 3);
    }
    board.Write(path);
}

}  // namespace cashart
