// Private messages between the cross-program tests and their test program.
#pragma once

#include "win/user.h"

namespace platform::process::testing {

// The test program answers this by sending kAnswerBack to the window in wParam and returning that
// answer plus one; the tester answers 41, so the send yields 42.
constexpr UINT kAskBack = WM_USER + 1;
constexpr UINT kAnswerBack = WM_USER + 2;
constexpr UINT kInitiate = WM_USER + 3;
constexpr UINT kAcknowledge = WM_USER + 4;
constexpr UINT kPostMany = WM_USER + 5;
constexpr UINT kNumbered = WM_USER + 6;
constexpr UINT kReadShared = WM_USER + 7;
constexpr UINT kDieWhileAnswering = WM_USER + 8;
constexpr UINT kPostAndSend = WM_USER + 9;
constexpr UINT kSentNumbered = WM_USER + 10;
constexpr UINT kAddTrayIcon = WM_USER + 11;
// Posts kNumbered 0 to the asker, returns 7, then ends once it takes the kEndNow it posted to
// itself.
constexpr UINT kPostThenEnd = WM_USER + 12;
constexpr UINT kEndNow = WM_USER + 13;
constexpr UINT kTwice = WM_USER + 14;
constexpr UINT kHoldAltTabAndButton = WM_USER + 15;

}  // namespace platform::process::testing
