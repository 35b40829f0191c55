// The Win32 backends of platform/ that a unit test can reach without a
// display: the named-event instance lock, the message-box seam and the
// locale-independent number reading.

#include <windows.h>

#include <clocale>
#include <string>

#include <gtest/gtest.h>

#include "platform/c_numbers.h"
#include "platform/message_box.h"
#include "platform/single_instance.h"

namespace {

TEST(SingleInstanceWin32, NameIsHeldUntilTheProcessEnds)
{
    const std::string name = "GF_TEST_" + std::to_string(GetCurrentProcessId());
    EXPECT_TRUE(platform::claimSingleInstance(name));
    // The first claim's handle stays open, so the name is taken now.
    EXPECT_FALSE(platform::claimSingleInstance(name));
    EXPECT_FALSE(platform::claimSingleInstance(name));
    EXPECT_TRUE(platform::claimSingleInstance(name + "_other"));
}

TEST(MessageBoxWin32, SinkGetsTheBoxInsteadOfTheScreen)
{
    std::string seen;
    platform::setMessageBoxSink([&](const std::string& caption, const std::string& text, platform::BoxIcon icon) {
        seen = caption + "|" + text + (icon == platform::BoxIcon::Information ? "|i" : "|!");
    });
    platform::showMessageBox("Failed to open window", "Debug", platform::BoxIcon::Information);
    platform::setMessageBoxSink({});
    EXPECT_EQ(seen, "Debug|Failed to open window|i");
}

TEST(NumbersWin32, DecimalPointWhateverTheProcessLocale)
{
    const std::string before = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "German_Germany.1252"))
        GTEST_SKIP() << "no German locale to switch to";
    // The locale's own decimal point (',') ends a number as in the "C" locale.
    struct Case {
        const char* text;
        double value;
        int length;
    };
    const Case cases[] = {{"1.25x", 1.25, 4}, {"1,5", 1.0, 1}, {" -2.5e1,3", -25.0, 7}, {",5", 0.0, 0}};
    double values[4] = {};
    char* ends[4] = {};
    for (int i = 0; i < 4; ++i)
        values[i] = platform::strtodC(cases[i].text, &ends[i]);
    const long n = platform::strtolC("-42;", nullptr, 10);
    const char point = *std::localeconv()->decimal_point;
    std::setlocale(LC_ALL, before.c_str());
    ASSERT_EQ(point, ',');
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(values[i], cases[i].value) << cases[i].text;
        EXPECT_EQ(ends[i], cases[i].text + cases[i].length) << cases[i].text;
    }
    EXPECT_EQ(n, -42);
}

}  // namespace
