/*
 * Reads the arguments into a CommandLine and writes the help and version texts. Each argument is
 * offered to the network options first, then looked up in OPTIONS, the same table the help is
 * printed from, so a new entry there is both understood and listed. Reading stops at the first
 * error, and what was read before it stays in the result.
 */
#include "app/cli.h"

#include "platform/files.h"

namespace zr {

namespace {

// One option: its name, whether a value follows, and where it goes.
struct Option {
    const char* name;
    const char* value;  // the value's name in the usage, or null for a flag
    const char* help;
    void (*take)(CommandLine& c, const std::string& value);
};

const Option OPTIONS[] = {
    {"--dir", "DIR", "play in DIR: its maps, backdrop and settings",
     [](CommandLine& c, const std::string& v) { c.dir = v; }},
    {"--replay", "FILE", "show a recorded battle (Space, Right, +, -, Escape)",
     [](CommandLine& c, const std::string& v) { c.replay = v; }},
    {"--help", nullptr, "show this and leave",
     [](CommandLine& c, const std::string&) { c.help = true; }},
    {"--version", nullptr, "show the version and leave",
     [](CommandLine& c, const std::string&) { c.version = true; }},
};

// Only a whole name matches, so "--dir=maps" is unknown.
const Option* find(const std::string& name) {
    for (const Option& o : OPTIONS)
        if (name == o.name) return &o;
    return nullptr;
}

}  // namespace

CommandLine parsecommandline(int argc, const char* const* argv) {
    CommandLine c;
    for (int i = 1; i < argc && c.error.empty(); ++i) {
        const std::string arg = argv[i];
        const int took = takenetoption(argc, argv, i, c.net, c.error);
        if (took != 0) {
            // The loop's own step passes one argument, so an option that took 2 moves on by 1
            // here.
            i += took - 1;
            continue;
        }
        const Option* o = find(arg);
        if (o == nullptr) {
            c.error = "unknown option '" + excerpt(arg) + "'";
        } else if (o->value && i + 1 >= argc) {
            c.error = arg + " needs " + o->value;
        } else if (o->value && argv[i + 1][0] == '\0') {
            // Given, yet naming nothing: never taken for the option left out.
            c.error = arg + " needs " + o->value + ", not an empty name";
        } else {
            // Stepping past the value here keeps it from being read as an option. An option given
            // twice keeps its last value.
            o->take(c, o->value ? argv[++i] : "");
        }
    }
    return c;
}

std::string usagetext() {
    std::string text = "usage: zr [OPTION]...\nOptions:\n";
    for (const Option& o : OPTIONS) {
        std::string left = std::string("  ") + o.name + (o.value ? std::string(" ") + o.value : "");
        // Pads short entries so the help texts line up: "  --dir DIR" is 11 characters and gets 11
        // spaces. Longer ones stay whole and push their help to the right.
        if (left.size() < 22) left.resize(22, ' ');
        text += left + " " + o.help + "\n";
    }
    text += netusage();
    text +=
        "Without --dir, zr plays in the folder it is started in when that holds settings\n"
        "(zrset.dat), else in ${XDG_DATA_HOME:-~/.local/share}/zr, which it makes and fills\n"
        "from the installed data; files changed there are never overwritten.\n";
    return text;
}

std::string versiontext() { return std::string("zr ") + ZR_VERSION + "\n"; }

}  // namespace zr
