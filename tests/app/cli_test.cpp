// The game's command line: what each form asks for, and what is refused.
#include "app/cli.h"

#include <gtest/gtest.h>

#include <vector>

namespace zr {
namespace {

// Runs parsecommandline over a table of argument lists and checks which fields of the CommandLine
// come back set, then checks the usage and version texts. Each row passes through parse, which
// supplies the program name that a real argv holds at index 0. A refusal shows as a non-empty
// error rather than a return code, so every row also states whether error must be filled.
CommandLine parse(std::vector<const char*> args) {
    args.insert(args.begin(), "zr");
    return parsecommandline(int(args.size()), args.data());
}

TEST(CommandLine, FormsAndRefusals) {
    struct Case {
        std::vector<const char*> args;
        bool help, version;
        const char* dir;
        bool refused;
    } cases[] = {
        {{}, false, false, "", false},
        {{"--help"}, true, false, "", false},
        {{"--version"}, false, true, "", false},
        {{"--dir", "/some/where"}, false, false, "/some/where", false},
        {{"--dir"}, false, false, "", true},
        {{"--dir", ""}, false, false, "", true},
        {{"--replay", ""}, false, false, "", true},
        {{"--dir", "", "--help"}, false, false, "", true},
        {{"--dri", "x"}, false, false, "", true},
        {{"dir"}, false, false, "", true},
        {{"--dir", "a", "--help"}, true, false, "a", false},
    };
    for (const Case& c : cases) {
        const CommandLine l = parse(c.args);
        // The label is the first argument alone, so the five rows starting with --dir fail under
        // the same name.
        const std::string what = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(l.help, c.help) << what;
        EXPECT_EQ(l.version, c.version) << what;
        EXPECT_EQ(l.dir, c.dir) << what;
        EXPECT_EQ(!l.error.empty(), c.refused) << what;
    }
}

TEST(CommandLine, UsageNamesEveryOptionAndVersionTheProject) {
    for (const char* name : {"--dir DIR", "--help", "--version"})
        EXPECT_NE(usagetext().find(name), std::string::npos) << name;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(versiontext().rfind("zr ", 0), 0u);
}

}  // namespace
}  // namespace zr
