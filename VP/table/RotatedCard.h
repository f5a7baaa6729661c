// A card picture turned in three dimensions and seen in perspective, filled into the front
// layer as a one-frame overlay: the card flip draws every frame through it.
#pragma once

#include <array>

#include "gamekit/graphics/DibImage.h"
#include "gamekit/graphics/ScreenBuffer.h"

namespace vp {

// Angles are in 1/1024 of a turn.
inline constexpr int kAngleSteps = 1024;

// Built once at start-up: entry i is the sine or cosine of i × 2π / 1024.
struct SineTables {
    std::array<float, kAngleSteps> sine{};
    std::array<float, kAngleSteps> cosine{};
    static SineTables Build();
    float Sin(int angle) const { return sine[static_cast<unsigned>(angle) & (kAngleSteps - 1)]; }
    float Cos(int angle) const { return cosine[static_cast<unsigned>(angle) & (kAngleSteps - 1)]; }
};

struct CardImage {
    const gk::DibImage* sheet;
    int x;  // in the sheet
    int y;
    int width;
    int height;
};

struct Corner {
    int x;
    int y;
};

// The four projected corners (top left, top right, bottom right, bottom left of the
// picture) of the card at the place, turned by a1 about z, a2 about y, then a3 about x.
std::array<Corner, 4> ProjectCard(const SineTables& tables, int width, int height, int placeX,
                                  int placeY, int a1, int a2, int a3);

// Fills the projected card into the front layer. Pixels of the key colour are left out
// (kOpaque copies every pixel), so the card's rounded corners show what lies beneath.
void DrawRotatedCard(gk::ScreenBuffer& screen, const SineTables& tables, const CardImage& image,
                     int placeX, int placeY, int a1, int a2, int a3, int key);

}  // namespace vp
