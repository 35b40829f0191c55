// `cmake --install` of this build into a staging folder, as a package build
// does: every file where the screensaver hosts look for it, nothing else, and
// the host files valid for the tools that read them.

#include <stdlib.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "process.h"

namespace {

// Both folders are compile-time macros; installed files are compared against files in them.
const std::string kSourceDir = GLIMMERFALL_SOURCE_DIR;
const std::string kBinaryDir = GLIMMERFALL_BINARY_DIR;

// One expected installed file; fromBuild picks the build folder over the source folder for source,
// and executable is compared with the owner-execute bit.
struct InstalledFile {
    const char* path;    // below the staging folder
    const char* source;  // the file it must equal, relative to the build or source folder
    bool fromBuild;
    bool executable;
};

// Both installed copies of the program come from the same build output, and the manual page is
// taken from the build folder, not the source folder.
const InstalledFile kFiles[] = {
    {"usr/bin/glimmerfall", "glimmerfall", true, true},
    {"usr/libexec/xscreensaver/glimmerfall", "glimmerfall", true, true},
    {"usr/share/xscreensaver/config/glimmerfall.xml", "data/glimmerfall.xml", false, false},
    {"usr/share/applications/screensavers/glimmerfall.desktop", "data/glimmerfall.desktop", false, false},
    {"usr/share/icons/hicolor/16x16/apps/glimmerfall.png", "data/icons/hicolor/16x16/apps/glimmerfall.png", false,
     false},
    {"usr/share/icons/hicolor/32x32/apps/glimmerfall.png", "data/icons/hicolor/32x32/apps/glimmerfall.png", false,
     false},
    {"usr/share/icons/hicolor/64x64/apps/glimmerfall.png", "data/icons/hicolor/64x64/apps/glimmerfall.png", false,
     false},
    {"usr/share/man/man6/glimmerfall.6", "data/glimmerfall.6", true, false},
};

// Single quotes keep spaces and shell metacharacters in paths literal.
std::string quote(const std::string& text)
{
    return "'" + text + "'";
}

using testsupport::readFile;

class Install : public ::testing::Test {
protected:
    // Each test installs afresh. DESTDIR redirects the /usr prefix into the staging folder, so
    // every installed path begins with usr/ as in kFiles. The install's stderr is merged into the
    // log so that failures show it.
    void SetUp() override
    {
        // A folder that could not be made stops the test before anything is installed.
        ASSERT_TRUE(stageDir.made());
        stage = stageDir.path();
        int status = -1;
        const std::string log = testsupport::shell("DESTDIR=" + quote(stage) + " " + quote(CMAKE_COMMAND)
                                                       + " --install " + quote(kBinaryDir) + " --prefix /usr 2>&1",
                                                   &status);
        ASSERT_EQ(status, 0) << log;
    }
    std::string installed(const char* path) const { return stage + "/" + path; }

    // A tool's verdict on an installed file: its output, and 0 in *status when it is content.
    std::string check(const std::string& command, const char* path, int* status) const
    {
        return testsupport::shell(command + " " + quote(installed(path)) + " 2>&1", status);
    }

    testsupport::TempDir stageDir{"gf-install"};
    std::string stage;
};

// Every listed file must exist, match its source byte for byte, have the listed execute bit and
// not be writable by group or others. The complete listing must then equal the list, so an extra
// file also fails.
TEST_F(Install, LaysOutEveryFileAndNothingElse)
{
    std::set<std::string> expected;
    for (const InstalledFile& f : kFiles) {
        expected.insert(f.path);
        const std::string source = (f.fromBuild ? kBinaryDir : kSourceDir) + "/" + f.source;
        struct stat st {};
        // ASSERT rather than EXPECT, so a missing file is not then read.
        ASSERT_EQ(stat(installed(f.path).c_str(), &st), 0) << f.path << " is missing";
        EXPECT_EQ(readFile(installed(f.path)), readFile(source)) << f.path << " differs from " << f.source;
        EXPECT_EQ((st.st_mode & S_IXUSR) != 0, f.executable) << f.path;
        EXPECT_EQ(st.st_mode & (S_IWGRP | S_IWOTH), 0u) << f.path << " is writable by others";
    }
    std::set<std::string> found;
    // %P prints each path relative to the staging folder, without the leading "./", matching
    // kFiles. -type f leaves out directories.
    std::istringstream listing(testsupport::shell("cd " + quote(stage) + " && find . -type f -printf '%P\\n'"));
    for (std::string line; std::getline(listing, line);)
        found.insert(line);
    // Set comparison ignores order; the two copies of the program are separate entries.
    EXPECT_EQ(found, expected);
}

TEST_F(Install, HostFilesAreValidAndNameTheRootRun)
{
    const char* const xml = "usr/share/xscreensaver/config/glimmerfall.xml";
    const char* const desktop = "usr/share/applications/screensavers/glimmerfall.desktop";
    int status = -1;
    // xmllint prints nothing for a well-formed file, so any output at all fails, even with status
    // 0.
    std::string output = check("xmllint --noout", xml, &status);
    EXPECT_EQ(status, 0) << output;
    EXPECT_EQ(output, "");
    output = check("desktop-file-validate --no-hints", desktop, &status);
    EXPECT_EQ(status, 0) << output;
    EXPECT_EQ(output, "") << "no warnings either";

    // What XScreenSaver's and Xfce's settings read from the XML.
    const struct {
        const char* xpath;
        const char* value;
    } kXmlFacts[] = {
        {"string(/screensaver/@name)", "glimmerfall"},
        {"string(/screensaver/@_label)", "Glimmerfall"},
        {"string(/screensaver/@gl)", "yes"},
        {"string(/screensaver/command/@arg)", "--root"},
        {"count(/screensaver/*)", "4"},  // the command, two options, the description
        // The frame-rate slider as XScreenSaver's GL hacks have it: the
        // program's own default, so that the default passes no option.
        {"string(/screensaver/number[@id=\"delay\"]/@arg)", "-delay %"},
        {"string(/screensaver/number/@type)", "slider"},
        {"string(/screensaver/number/@_label)", "Frame rate"},
        {"string(/screensaver/number/@low)", "0"},
        {"string(/screensaver/number/@high)", "100000"},
        {"string(/screensaver/number/@default)", "0"},
        {"string(/screensaver/number/@convert)", "invert"},
        {"string(/screensaver/boolean[@id=\"showfps\"]/@arg-set)", "-fps"},
        {"string(/screensaver/boolean/@_label)", "Show frame rate"},
        {"boolean(normalize-space(/screensaver/_description))", "true"},
    };
    // Each XPath is a string(), count() or boolean() expression, so xmllint prints one scalar that
    // is compared as text.
    for (const auto& fact : kXmlFacts) {
        // The XPath sits inside single quotes, which is why the expressions quote attribute values
        // with double quotes.
        std::string value = check(std::string("xmllint --xpath '") + fact.xpath + "'", xml, &status);
        // "yes\n" has its last non-newline at index 2 and is cut from 3; for an empty value, npos
        // + 1 is 0 and nothing is erased.
        value.erase(value.find_last_not_of('\n') + 1);  // some versions end the value with a new line
        EXPECT_EQ(value, fact.value) << fact.xpath;
    }

    const std::string entry = readFile(installed(desktop));
    // Newlines on both sides make each key match a whole line only, so "Name=Glimmerfall2" would
    // not match; a key on the file's first line would not be found.
    for (const char* line : {"\nName=Glimmerfall\n", "\nExec=glimmerfall --root\n", "\nTryExec=glimmerfall\n",
                             "\nIcon=glimmerfall\n", "\nCategories=Screensaver;\n", "\nType=Application\n"})
        EXPECT_NE(entry.find(line), std::string::npos) << "missing" << line;
    // Only the presence of Comment is checked, not its text.
    EXPECT_NE(entry.find("\nComment="), std::string::npos);
}

TEST_F(Install, ManualPageFormatsWithoutWarningsAndNamesTheVersion)
{
    int status = -1;
    // -ww turns on all warnings and -z discards the formatted output, so only diagnostics reach
    // output.
    const std::string output = check("groff -man -ww -z", "usr/share/man/man6/glimmerfall.6", &status);
    EXPECT_EQ(status, 0) << output;
    EXPECT_EQ(output, "");
    const std::string page = readFile(installed("usr/share/man/man6/glimmerfall.6"));
    // rfind with position 0 can only match at the start, which makes it a prefix test.
    EXPECT_EQ(page.rfind(".TH GLIMMERFALL 6 ", 0), 0u);
    EXPECT_NE(page.find(std::string("\"Glimmerfall ") + GLIMMERFALL_TEST_VERSION + "\""), std::string::npos);
    // Any '@' counts, as configure-time placeholders are written between @ signs.
    EXPECT_EQ(page.find('@'), std::string::npos) << "a placeholder was left";
}

}  // namespace
