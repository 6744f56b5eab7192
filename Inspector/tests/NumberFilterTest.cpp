#include "internal/NumberFilter.h"

#include <gtest/gtest.h>

namespace {

using inspector::internal::FilterNumberKey;

enum class Outcome { Through, Replaced, Swallowed };

struct KeyCase
{
    const char* text;
    int selStart;
    int selEnd;
    char typed;
    int minimum;
    int maximum;
    Outcome outcome;
    const char* result; // the field's text when replaced
};

TEST(NumberFilter, KeepsTheFieldWithinTheRangeWhileTyping)
{
    const KeyCase cases[] = {
        {"", 0, 0, '5', 10, 99, Outcome::Through, ""},     // shorter than "10": still typing
        {"0", 1, 1, '5', 10, 99, Outcome::Replaced, "10"}, // "05" is complete and too small
        {"25", 2, 2, '6', 0, 255, Outcome::Replaced, "255"},
        {"25", 2, 2, '5', 0, 255, Outcome::Through, ""},
        {"199", 0, 3, '7', 0, 255, Outcome::Through, ""}, // the selection is replaced
        {"12", 1, 1, '9', 0, 255, Outcome::Through, ""},  // "192"
        {"12", 1, 1, '9', 0, 150, Outcome::Replaced, "150"},
        {"20", 2, 2, '-', -50, 50, Outcome::Replaced, "-20"},
        {"-20", 3, 3, '+', -50, 50, Outcome::Replaced, "+20"},
        {"60", 2, 2, '-', -50, 50, Outcome::Swallowed, ""}, // -60 is out of range
        {"20", 2, 2, '-', 0, 50, Outcome::Swallowed, ""},   // no negatives allowed
        {"-5", 2, 2, '+', -50, -1, Outcome::Swallowed, ""}, // no positives allowed
        {"12", 2, 2, 'a', 0, 255, Outcome::Swallowed, ""},
        {"12", 2, 2, '.', 0, 255, Outcome::Swallowed, ""},
        {"12", 2, 2, '\b', 0, 255, Outcome::Through, ""},
        {"-6", 2, 2, '9', -50, 50, Outcome::Replaced, "-50"},
        {"-4", 2, 2, '9', -50, 50, Outcome::Through, ""},
        {"2147483", 7, 7, '9', 0, 2147483647, Outcome::Through, ""},
        {"9999999999", 10, 10, '9', 0, 2147483647, Outcome::Replaced, "2147483647"},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" + '" << c.typed << "' in ["
                                        << c.minimum << ", " << c.maximum << "]");
        const auto key =
            FilterNumberKey(c.text, c.selStart, c.selEnd, c.typed, c.minimum, c.maximum);
        const Outcome outcome = key.passThrough ? Outcome::Through
                                : key.replace   ? Outcome::Replaced
                                                : Outcome::Swallowed;
        EXPECT_EQ(outcome, c.outcome);
        if (c.outcome == Outcome::Replaced) {
            EXPECT_EQ(key.text, c.result);
        }
    }
}

} // namespace
