#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace fw
{

// The framework's system-facts query: true when the system answers the selector (a
// four-character code), with the answer in `result`; false, leaving `result` alone, otherwise.
//
// On this platform "sys2" (the system's minor version on the original system) answers
// kGestaltSystemMinor, a value above 5: Linux desktops count sizes in decimal units, as that
// system did from that version on. No other selector is answered.
constexpr int32_t kGestaltSystemMinor = 6;

bool Gestalt(std::string_view selector, int32_t& result);

// Tests set another answer for a selector, or std::nullopt to make it fail; clearing gives
// back the system's answers. Main thread only.
void setGestaltAnswer(std::string_view selector, std::optional<int32_t> answer);
void clearGestaltAnswers();

} // namespace fw
