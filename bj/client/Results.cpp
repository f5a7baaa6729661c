/*
 * Turns the result flags of a round into numeric codes, and those codes into winnings, a sentence
 * and a voice sample. The decoders come first, since the other functions take only codes and never
 * see the flag text. Nothing is stored between calls, so each answer depends on the arguments
 * alone.
 */
#include "bj/client/Results.h"

#include "bj/client/ClientRecord.h"
#include "bj/protocol/Texts.h"
#include "gamekit/common/FormatV.h"

namespace bj {

namespace {

// The flag must match a text exactly; other is the answer for the rest and is the one difference
// between the two hands' decoders.
int DecodeCommon(std::string_view flag, int other) {
    if (flag == txt::kLoose)
        return kResultLose;
    if (flag == txt::kPush)
        return kResultPush;
    if (flag == txt::kWin)
        return kResultWin;
    if (flag == txt::kWin25)
        return kResultNatural;
    return other;
}

bool IsWin(int result) {
    return result == kResultWin || result == kResultNatural;
}

}  // namespace

int DecodeResult1(std::string_view flag) {
    return DecodeCommon(flag, kResultPush);
}

int DecodeResult2(std::string_view flag) {
    return DecodeCommon(flag, kResultNoPlay);
}

int DecodeInsuranceResult(std::string_view flag1, std::string_view flag2) {
    return flag1 == txt::kWin || flag2 == txt::kWin ? kResultWin : kResultLose;
}

// The size of doubled is not used, only whether it is above zero: stake 10 with doubled 10 gives
// 20. A natural ignores it, so stake 10 gives 15.
double WinAmount(int result, double stake, double doubled) {
    if (result == kResultWin)
        return doubled > 0 ? 2 * stake : stake;
    if (result == kResultNatural)
        return 1.5 * stake;
    return 0;
}

std::string ResultText(int result1, double win1) {
    switch (result1) {
        case kResultLose:
            return txt::kDealerWins;
        case kResultPush:
            return txt::kPushText;
        case kResultWin:
        case kResultNatural:
            return gk::Format(txt::kYouWin, win1);
        default:
            return txt::kUnhandledResult;
    }
}

// A natural counts as a win here, and only winning hands have their amount put into the sentence.
// A hand coded kResultNoPlay matches no pair and ends at the last return.
std::string SplitResultText(int r1, int r2, double win1, double win2) {
    if (IsWin(r1) && IsWin(r2))
        return gk::Format(txt::kWinWin, win1, win2);
    if (r1 == kResultLose && r2 == kResultLose)
        return txt::kDealerWins;
    if (r1 == kResultPush && r2 == kResultPush)
        return txt::kPushText;
    if (IsWin(r1) && r2 == kResultLose)
        return gk::Format(txt::kWinLose, win1);
    if (r1 == kResultLose && IsWin(r2))
        return gk::Format(txt::kLoseWin, win2);
    if (IsWin(r1) && r2 == kResultPush)
        return gk::Format(txt::kWinPush, win1);
    if (r1 == kResultPush && IsWin(r2))
        return gk::Format(txt::kPushWin, win2);
    if (r1 == kResultLose && r2 == kResultPush)
        return txt::kLosePush;
    if (r1 == kResultPush && r2 == kResultLose)
        return txt::kPushLose;
    return txt::kUnhandledResult;
}

const char* ResultWave(int result) {
    // Relies on the natural's code being above the win's, so both get the same sample.
    if (result >= kResultWin)
        return txt::kPlayerWinsWave;
    if (result == kResultLose)
        return txt::kDealerWinsWave;
    if (result == kResultPush)
        return txt::kPushWave;
    return nullptr;
}

}  // namespace bj
