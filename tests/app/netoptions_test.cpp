// How a network game is asked for: the command line's forms and refusals, and the options file
// filling in what the command line left open.
#include "app/netoptions.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/cli.h"
#include "app/options.h"

namespace zr {
namespace {

// Checks the two sources of a network game's settings and how they combine. This helper puts a
// program name in front of the arguments, as main would receive them, and parsecommandline returns
// an error text and a NetSetup. PortOptions::parse reads the file's text, and netfromoptions then
// completes a NetSetup that may already hold command line values, so the command line has to be
// parsed first.
CommandLine parse(std::vector<const char*> args) {
    args.insert(args.begin(), "zr");
    return parsecommandline(int(args.size()), args.data());
}

TEST(NetOptions, CommandLineFormsAndRefusals) {
    using Role = NetSetup::Role;
    // For a refused line the fields after the flag are not compared. The cursors field has one bit
    // per letter, in either case: "B,d" sets bits 1 and 3, which is 10. Port 0 is taken after
    // --host but not in a --join address. A delay of 0 in the table stands for none given; 5 is
    // accepted, 1 and 13 are refused.
    struct Case {
        std::vector<const char*> args;
        bool refused;
        Role role;
        uint16_t port;
        const char* address;
        uint32_t cursors;
        int delay;
    } cases[] = {
        {{"--host"}, false, Role::Host, 7660, "", 0, 0},
        {{"--host", "9000"}, false, Role::Host, 9000, "", 0, 0},
        {{"--host", "0"}, false, Role::Host, 0, "", 0, 0},
        // What follows --host is its port only when it is a number.
        {{"--host", "--dir", "d"}, false, Role::Host, 7660, "", 0, 0},
        {{"--host", "70000"}, true, Role::None, 0, "", 0, 0},
        {{"--join", "10.0.0.2", "AB12"}, false, Role::Join, 7660, "10.0.0.2", 0, 0},
        {{"--join", "box:7000", "AB12", "--cursors", "B,d"},
         false,
         Role::Join,
         7000,
         "box",
         (1u << 1) | (1u << 3),
         0},
        {{"--join", "box:0", "AB12"}, true, Role::None, 0, "", 0, 0},
        {{"--join", "box:", "AB12"}, true, Role::None, 0, "", 0, 0},
        {{"--join", ":7000", "AB12"}, true, Role::None, 0, "", 0, 0},
        {{"--join", "box", "ab12"}, true, Role::None, 0, "", 0, 0},
        {{"--join", "box", "ABC"}, true, Role::None, 0, "", 0, 0},
        {{"--join", "box"}, true, Role::None, 0, "", 0, 0},
        {{"--host", "--delay", "5"}, false, Role::Host, 7660, "", 0, 5},
        {{"--host", "--delay", "1"}, true, Role::None, 0, "", 0, 0},
        {{"--host", "--delay", "13"}, true, Role::None, 0, "", 0, 0},
        {{"--cursors", "B,B"}, true, Role::None, 0, "", 0, 0},
        {{"--cursors", "B,"}, true, Role::None, 0, "", 0, 0},
        {{"--cursors", "BC"}, true, Role::None, 0, "", 0, 0},
        {{"--cursors", "1"}, true, Role::None, 0, "", 0, 0},
        {{"--cursors", "a,Z"}, false, Role::None, 7660, "", 1u | (1u << 25), 0},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const char* a : c.args) shown += std::string(a) + " ";
        const CommandLine line = parse(c.args);
        EXPECT_EQ(!line.error.empty(), c.refused) << shown << line.error;
        if (c.refused) continue;
        EXPECT_EQ(line.net.role, c.role) << shown;
        EXPECT_EQ(line.net.port, c.port) << shown;
        EXPECT_EQ(line.net.address, c.address) << shown;
        EXPECT_EQ(line.net.cursors, c.cursors) << shown;
        EXPECT_EQ(line.net.delay, c.delay) << shown;
    }
}

TEST(NetOptions, TheFileFillsInWhatTheCommandLineLeftOpen) {
    std::vector<std::string> warnings;
    const PortOptions file = PortOptions::parse(
        "net = join\nnet.address = box\nnet.port = 7001\nnet.code = CODE1\nnet.cursors = C,D\n"
        "net.delay = 4\n",
        warnings);
    // Every line of the text must pass its rule, or the values checked below would be missing for
    // another reason than the merge.
    ASSERT_TRUE(warnings.empty());
    std::string error;

    NetSetup fromfile;
    ASSERT_TRUE(netfromoptions(file, fromfile, error)) << error;
    EXPECT_EQ(fromfile.role, NetSetup::Role::Join);
    EXPECT_EQ(fromfile.address, "box");
    EXPECT_EQ(fromfile.port, 7001);
    EXPECT_EQ(fromfile.code, "CODE1");
    EXPECT_EQ(fromfile.cursors, (1u << 2) | (1u << 3));
    EXPECT_EQ(fromfile.delay, 4);

    // The command line's role wins; the file's cursors still fill in.
    NetSetup hosting = parse({"--host", "9000"}).net;
    ASSERT_TRUE(netfromoptions(file, hosting, error)) << error;
    EXPECT_EQ(hosting.role, NetSetup::Role::Host);
    // The command line's 9000 stands against the file's 7001, while the code, which --host did not
    // give, comes from the file.
    EXPECT_EQ(hosting.port, 9000);
    EXPECT_EQ(hosting.code, "CODE1");

    // Joining with no address in the file is refused with one line.
    NetSetup half;
    // The refusal is expected from netfromoptions, not from the parser, and its message must name
    // the option that is absent.
    EXPECT_FALSE(netfromoptions(PortOptions::parse("net = join\n", warnings), half, error));
    EXPECT_NE(error.find("net.address"), std::string::npos) << error;

    // Values the rules do not take are reported and ignored.
    warnings.clear();
    PortOptions::parse("net = server\nnet.port = 0\nnet.code = ab\nnet.cursors = 7\n", warnings);
    // One warning for each of the four lines. Port 0 is among them, although the command line
    // accepts it after --host.
    EXPECT_EQ(warnings.size(), 4u);
}

}  // namespace
}  // namespace zr
