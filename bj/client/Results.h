// What the dealer's answer means for the player: the decoded result flags, the amounts
// won and the sentence that tells the player.
#pragma once

#include <string>
#include <string_view>

namespace bj {

// "LOOSE" 1, "PUSH" 2, "WIN" 3, "WIN2.5" 4; any other text 2 for hand 1 and 0 for hand 2.
int DecodeResult1(std::string_view flag);
int DecodeResult2(std::string_view flag);
// 3 when either insurance flag is "WIN", else 1.
int DecodeInsuranceResult(std::string_view flag1, std::string_view flag2);

// A win pays the stake, or twice it when the hand was doubled; a natural one and a half
// stakes; anything else nothing.
double WinAmount(int result, double stake, double doubled);

// The result sentence of a round without and with a split.
std::string ResultText(int result1, double win1);
std::string SplitResultText(int result1, int result2, double win1, double win2);

// The voice sample of one hand's result; null for none.
const char* ResultWave(int result);

}  // namespace bj
