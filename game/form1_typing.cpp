#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "game/form1.h"
#include "game/form1_description.h"
#include "game/module1.h"
#include "host/conversions.h"

namespace wubrik::game {

using namespace form1;

namespace {

constexpr std::uint16_t kEsc = 27;
constexpr std::uint16_t kEnter = 13;
constexpr std::int16_t kPointsPerHit = 10;
constexpr int kFallStepTwips = 160;
constexpr int kFallWrapBelowTwips = 9000;
constexpr int kLetterCount = 26;
constexpr int kUpperA = 65;
constexpr int kLowerCaseOffset = 32;
constexpr int kWidestColumnTwips = 9000;

// The code of the first character of a UTF-8 text, as the 16-bit character
// code a key event carries.
std::optional<std::uint16_t> firstCharacterCode(std::string_view utf8) {
    if (utf8.empty()) return std::nullopt;
    const auto lead = static_cast<unsigned char>(utf8[0]);
    if (lead < 0x80) return lead;
    int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (static_cast<int>(utf8.size()) < length) return std::nullopt;
    std::uint32_t code = lead & (0x3F >> (length - 1));
    for (int i = 1; i < length; ++i) code = (code << 6) | (utf8[i] & 0x3F);
    if (code > 0xFFFF) return std::nullopt;
    return static_cast<std::uint16_t>(code);
}

// floor(r * span + offset) for r in [0, 1). Rounding can carry r just below 1 to
// span + offset itself, so the result is held to the last whole value inside.
int wholeBelow(double r, int span, int offset) {
    const int value = static_cast<int>(std::floor(r * span + offset));
    return std::min(value, span + offset - 1);
}

}  // namespace

void Form1::keyPress(std::uint16_t code) {
    forms_.setTimerEnabled(Timer4, true);
    forms_.setTimerInterval(Timer2, speed);
    services_.reseedRandom();
    if (code == kEsc) services_.end();

    if (code == firstCharacterCode(forms_.text(Label1))) {
        PlayWave(services_, programFile(kHitSoundFile));
        // A score held at its largest still counts the hit: sound, display, new letter.
        score = static_cast<std::int16_t>(
            std::min<int>(score + kPointsPerHit, std::numeric_limits<std::int16_t>::max()));
        forms_.setText(Text4, host::numberToText(score));
        const char letter = static_cast<char>(
            wholeBelow(services_.random(), kLetterCount, kUpperA) + kLowerCaseOffset);
        forms_.setText(Label1, std::string_view(&letter, 1));
        forms_.setLeft(Label1, wholeBelow(services_.random(), kWidestColumnTwips, 1));
        forms_.setVisible(Label1, false);
        forms_.setTop(Label1, 0);
        forms_.setTimerEnabled(Timer2, true);
    }

    // Kept as players know it: Enter only stops the fall; a hit resumes it.
    if (code == kEnter) forms_.setTimerEnabled(Timer2, false);
}

void Form1::fallTick() {
    forms_.setVisible(Label1, true);
    int top = forms_.top(Label1);
    if (top > kFallWrapBelowTwips) top = 0;
    forms_.setTop(Label1, top + kFallStepTwips);
}

}  // namespace wubrik::game
