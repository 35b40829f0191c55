// Which focus changes of a full-screen window count as lost: only a loss of
// a focus the window had, not one that a box of ours took, and only until
// the focus comes back.

#include <gtest/gtest.h>

#include <vector>

#include "app/focus_watch.h"

namespace {

struct Change {
    bool focused;
    unsigned long boxesShown;
};

struct FocusCase {
    const char* what;
    std::vector<Change> changes;
    bool lost;
};

const FocusCase kFocusCases[] = {
    {"focused, then taken", {{true, 0}, {false, 0}}, true},
    {"taken and given back", {{true, 0}, {false, 0}, {true, 0}}, false},
    {"given back, then taken again", {{true, 0}, {false, 0}, {true, 0}, {false, 0}}, true},
    {"never had it (mapped before the manager focused it)", {{false, 0}}, false},
    {"lost twice before it ever had it", {{false, 0}, {false, 0}}, false},
    {"had it only after an early loss", {{false, 0}, {true, 0}}, false},
    {"our box took it", {{true, 0}, {false, 1}}, false},
    {"our box took it, reported only after the box", {{true, 0}, {false, 2}, {true, 2}}, false},
    {"given back after our box, then taken", {{true, 0}, {false, 1}, {true, 1}, {false, 1}}, true},
    {"our box took it and it never came back", {{true, 0}, {false, 1}, {false, 1}}, false},
    {"a box while the focus was elsewhere, then focused and taken", {{false, 1}, {true, 1}, {false, 1}}, true},
};

TEST(FocusWatch, EndsOnlyOnALossOfAFocusItHadToAnotherProgram)
{
    for (const FocusCase& c : kFocusCases) {
        FocusWatch watch;
        for (const Change& change : c.changes)
            watch.focusChanged(change.focused, change.boxesShown);
        EXPECT_EQ(watch.lost(), c.lost) << c.what;
    }
}

}  // namespace
