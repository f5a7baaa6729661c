/*
 * Measures and renders text through one FreeType face. The face holds the current size, transform
 * and glyph slot, so even const methods change shared state, and one Typeface must not be used by
 * two threads at once. Public methods therefore set the size and clear the transform before
 * loading glyphs. Drawing renders a glyph into the slot and blends it onto the canvas before the
 * next load overwrites it.
 */
#include "assets/art/Typeface.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <stdexcept>

namespace art {

struct Typeface::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;

    // A width of 0 means the same as the height.
    void Size(int pixelSize) const { FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)); }
    // Loads and renders one glyph with the face's current transform.
    FT_GlyphSlot Render(char code, FT_Int32 flags) const {
        // The cast keeps characters above 127 from becoming negative and then huge character
        // codes.
        if (FT_Load_Char(face, static_cast<unsigned char>(code), flags | FT_LOAD_RENDER) != 0)
            return nullptr;
        // The slot belongs to the face and is valid only until the next load.
        return face->glyph;
    }
    void Transform(double angle) const {
        // FreeType matrices are 16.16 fixed point, so 65536 stands for 1.0. Its y axis points up,
        // which makes a positive angle turn the glyph anticlockwise.
        FT_Matrix m;
        m.xx = static_cast<FT_Fixed>(std::lround(std::cos(angle) * 65536.0));
        m.xy = static_cast<FT_Fixed>(std::lround(-std::sin(angle) * 65536.0));
        m.yx = static_cast<FT_Fixed>(std::lround(std::sin(angle) * 65536.0));
        m.yy = static_cast<FT_Fixed>(std::lround(std::cos(angle) * 65536.0));
        FT_Set_Transform(face, &m, nullptr);
    }
    void NoTransform() const { FT_Set_Transform(face, nullptr, nullptr); }
};

namespace {

// Blends a rendered grey bitmap whose origin lies at (originX, originY).
void Blit(Canvas& canvas, FT_GlyphSlot slot, int originX, int originY, Rgb colour) {
    // Rows are pitch bytes apart, which may be more than the width. bitmap_top counts upwards
    // while canvas rows go down: a baseline at 100 and a top of 12 start at row 88.
    const FT_Bitmap& bm = slot->bitmap;
    for (unsigned row = 0; row < bm.rows; ++row)
        for (unsigned col = 0; col < bm.width; ++col) {
            std::uint8_t v = bm.buffer[static_cast<int>(row) * bm.pitch + static_cast<int>(col)];
            canvas.Blend(originX + slot->bitmap_left + static_cast<int>(col),
                         originY - slot->bitmap_top + static_cast<int>(row), colour, v / 255.0);
        }
}

}  // namespace

Typeface::Typeface(const std::string& path) : impl_(std::make_unique<Impl>()) {
    if (FT_Init_FreeType(&impl_->library) != 0)
        throw std::runtime_error("FreeType could not start");
    if (FT_New_Face(impl_->library, path.c_str(), 0, &impl_->face) != 0)
        throw std::runtime_error("cannot open font " + path);
}

Typeface::~Typeface() {
    // The face goes first because it belongs to the library.
    if (impl_->face != nullptr)
        FT_Done_Face(impl_->face);
    if (impl_->library != nullptr)
        FT_Done_FreeType(impl_->library);
}

double Typeface::Measure(std::string_view text, int pixelSize) const {
    impl_->Size(pixelSize);
    impl_->NoTransform();
    double width = 0;
    // Advances are in 1/64 pixel. Characters that fail to load add nothing, and no kerning is
    // applied.
    for (char c : text)
        if (FT_Load_Char(impl_->face, static_cast<unsigned char>(c), FT_LOAD_DEFAULT) == 0)
            width += static_cast<double>(impl_->face->glyph->advance.x) / 64.0;
    return width;
}

double Typeface::Draw(Canvas& canvas, std::string_view text, double x, double baseline,
                      int pixelSize, Rgb colour) const {
    impl_->Size(pixelSize);
    impl_->NoTransform();
    double pen = x;
    for (char c : text) {
        FT_GlyphSlot slot = impl_->Render(c, FT_LOAD_TARGET_LIGHT);
        if (slot == nullptr)
            continue;
        // Only the drawing position is rounded; pen keeps its fraction so that rounding errors do
        // not add up along the text.
        Blit(canvas, slot, static_cast<int>(std::lround(pen)),
             static_cast<int>(std::lround(baseline)), colour);
        pen += static_cast<double>(slot->advance.x) / 64.0;
    }
    return pen - x;
}

void Typeface::DrawCentred(Canvas& canvas, std::string_view text, double x, double baseline,
                           int pixelSize, Rgb colour) const {
    Draw(canvas, text, x - Measure(text, pixelSize) / 2.0, baseline, pixelSize, colour);
}

void Typeface::DrawOnArc(Canvas& canvas, std::string_view text, double cx, double cy, double radius,
                         int pixelSize, Rgb colour) const {
    // An angle is arc length over radius: text 100 pixels wide at radius 200 runs from -0.25 to
    // 0.25 radians, centred below the middle.
    double total = Measure(text, pixelSize);
    // Angles from straight down, growing to the right.
    double angle = -total / radius / 2.0;
    for (char c : text) {
        // The advance is read without a transform because FreeType rotates it too, and its x part
        // would shrink with the angle. Each character is thus loaded twice.
        impl_->NoTransform();
        FT_Load_Char(impl_->face, static_cast<unsigned char>(c), FT_LOAD_DEFAULT);
        double advance = static_cast<double>(impl_->face->glyph->advance.x) / 64.0;
        impl_->Transform(angle);
        // Hinting fits outlines to an upright pixel grid and would distort turned glyphs.
        FT_GlyphSlot slot = impl_->Render(c, FT_LOAD_NO_HINTING);
        if (slot != nullptr) {
            // Angle 0 gives (cx, cy + radius), the lowest point, since canvas y grows downwards.
            double px = cx + radius * std::sin(angle);
            double py = cy + radius * std::cos(angle);
            Blit(canvas, slot, static_cast<int>(std::lround(px)), static_cast<int>(std::lround(py)),
                 colour);
        }
        angle += advance / radius;
    }
    impl_->NoTransform();
}

MonoGlyph Typeface::Mono(char code, int pixelSize, double widthFactor) const {
    impl_->Size(pixelSize);
    impl_->NoTransform();
    if (widthFactor != 1.0) {
        // Only x is scaled. The advance is transformed as well, so 8 pixels at factor 1.25 become
        // 10.
        FT_Matrix m{static_cast<FT_Fixed>(std::lround(widthFactor * 65536.0)), 0, 0, 0x10000};
        FT_Set_Transform(impl_->face, &m, nullptr);
    }
    MonoGlyph g;
    // The target flag selects hinting for one-bit output; the other one asks the loader for a
    // one-bit bitmap. A failed load returns an empty glyph.
    FT_GlyphSlot slot = impl_->Render(code, FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME);
    if (slot == nullptr)
        return g;
    const FT_Bitmap& bm = slot->bitmap;
    g.width = static_cast<int>(bm.width);
    g.height = static_cast<int>(bm.rows);
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.advance = static_cast<int>(slot->advance.x / 64);
    // Clearing the transform loads nothing, so bm still refers to the rendered glyph.
    impl_->NoTransform();
    g.ink.resize(static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height));
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x) {
            // Eight pixels share a byte, leftmost in the highest bit: x = 10 reads bit 5 of the
            // row's second byte.
            std::uint8_t byte = bm.buffer[y * bm.pitch + x / 8];
            g.ink[static_cast<std::size_t>(y * g.width + x)] = (byte >> (7 - x % 8)) & 1;
        }
    return g;
}

}  // namespace art
