// The graphics code's own texts, kept in one place.
#pragma once

namespace gk {

// DibImage passes texts like this one to Fail, which stores them in the image's own LastError and
// the module's, replacing the one before.
inline constexpr const char* kDibOpenFailed = "Unable to open file";
inline constexpr const char* kDibFileHeaderShort = "Failed to read file header";
inline constexpr const char* kDibNotBitmap = "Not a (windows) bitmap file";
inline constexpr const char* kDibHeaderNoMemory = "Out of memory for DIB header";
inline constexpr const char* kDibColorTableShort = "Failed to read color table";
inline constexpr const char* kDibBitsNoMemory = "Out of memory for DIB bits";
inline constexpr const char* kDibBitsShort = "Failed to read bits";
inline constexpr const char* kDibNot256Colors = "Not a 256 colors dib!";
inline constexpr const char* kDibPointOutOfRange = "X/Y point out of range";
inline constexpr const char* kStatusTooLong = "PrintStatusMsg: String to long";

// Start-up failures of the pictures.
inline constexpr const char* kLoadDataBmpFailed = "Failed to load the \"res\\Data.bmp\" file!";
// ModuleGraphics::SetUp returns this when the hit map does not load; a failure in createImages
// brings its own text instead.
inline constexpr const char* kLoadBtnDataBmpFailed =
    "Failed to load the \"res\\BtnData.bmp\" file!";
inline constexpr const char* kSetupBuffersFailed = "Failed to setup buffers!";
inline constexpr const char* kCreatePaletteFailed = "Unable to create the palette!";
// Shared by the sheet and the images in Setup::remapAlso, so it does not tell which one failed.
inline constexpr const char* kRemapFailed = "Unable to remap bitmaps!";

// The two load failure texts above spell out these paths, so a changed path needs a changed text.
inline constexpr const char* kDataBmpPath = "res\\Data.bmp";
inline constexpr const char* kBtnDataBmpPath = "res\\BtnData.bmp";

}  // namespace gk
