// The module's own start-up texts and where its pictures are.
#pragma once

namespace cash::txt {

inline constexpr const char* kBGroundBmpPath = "res\\BGround.bmp";
inline constexpr const char* kLoadBGroundBmpFailed =
    "Failed to load the \"res\\BGround.bmp\" file!";

}  // namespace cash::txt
