// The message boxes as FLTK builds them, on an X server of the test's own:
// the texts they show and the button that dismisses them.

#include "platform/message_box.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Window.H>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "x11_display.h"

namespace {

struct Shown {
    std::vector<std::string> texts;    // labels of everything but buttons
    std::vector<std::string> buttons;  // labels of the buttons shown
};

void collect(Fl_Widget* widget, Shown& shown)
{
    if (!widget->visible())
        return;
    const std::string label = widget->label() ? widget->label() : "";
    if (dynamic_cast<Fl_Button*>(widget))
        shown.buttons.push_back(label);
    else if (!label.empty())
        shown.texts.push_back(label);
    if (Fl_Group* group = widget->as_group())
        for (int i = 0; i < group->children(); ++i)
            collect(group->child(i), shown);
}

// Runs inside the box's own event loop: reads the box, then dismisses it.
void readAndDismiss(void* data)
{
    Fl_Window* box = Fl::first_window();
    if (!box || !box->shown()) {
        Fl::repeat_timeout(0.05, readAndDismiss, data);
        return;
    }
    Shown& shown = *static_cast<Shown*>(data);
    for (int i = 0; i < box->children(); ++i)
        collect(box->child(i), shown);
    box->hide();
}

TEST(MessageBox, ShowsCrLfAsOneLineBreakAndAnOkButton)
{
    testsupport::XServer server(640, 480);
    ASSERT_TRUE(server.running()) << server.errors();
    setenv("DISPLAY", server.name().c_str(), 1);

    for (platform::BoxIcon icon : {platform::BoxIcon::Information, platform::BoxIcon::Exclamation}) {
        Shown shown;
        Fl::add_timeout(0.05, readAndDismiss, &shown);
        platform::showMessageBox("Renderer: llvmpipe\r\nVersion: 4.5\r\n", "Info", icon);
        Fl::remove_timeout(readAndDismiss, &shown);

        EXPECT_EQ(shown.buttons, std::vector<std::string>{"OK"});
        bool found = false;
        for (const std::string& text : shown.texts)
            found = found || text == "Renderer: llvmpipe\nVersion: 4.5\n";
        EXPECT_TRUE(found) << "the text with plain line feeds, no carriage return";
    }
}

}  // namespace
