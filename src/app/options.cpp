#include "app/options.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>

#include "ai/computer.h"
#include "app/netoptions.h"
#include "net/message.h"
#include "platform/files.h"

namespace zr {

namespace {

// Carriage returns are stripped too, so a file with CRLF line ends reads the same. Text of blanks
// alone gives an empty view.
std::string_view trim(std::string_view s) {
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string_view::npos) return {};
    const size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

std::string shown(std::string_view s) { return excerpt(s); }

}  // namespace

bool isyesno(std::string_view v) { return v == "yes" || v == "no"; }

// The whole text must be the number: "12x" stops short of the end and is refused, as are a leading
// space or plus sign and a value too large for int. A minus sign does parse, so the lower bound
// decides on it.
bool isnumberin(std::string_view v, int low, int high) {
    int n = 0;
    const auto [end, err] = std::from_chars(v.data(), v.data() + v.size(), n);
    return !v.empty() && err == std::errc() && end == v.data() + v.size() && n >= low && n <= high;
}

// Each addition that the player switches on in the file has its line here.
const std::vector<OptionRule>& knownoptions() {
    // Only the verdict matters here; the parsed level is thrown away.
    static const auto islevel = [](std::string_view v) {
        ComputerLevel level;
        return parselevel(v, level);
    };
    // Static because a PortOptions holds on to the table by pointer and rule() hands out pointers
    // into it, so the table must outlive them.
    static const std::vector<OptionRule> table = {
        // Who steers colour N: people (off) or the computer at a level; the set-up screen's
        // people panel sets them.
        {"computer.0", "off, easy, normal or hard", islevel},
        {"computer.1", "off, easy, normal or hard", islevel},
        {"computer.2", "off, easy, normal or hard", islevel},
        {"computer.3", "off, easy, normal or hard", islevel},
        {"computer.4", "off, easy, normal or hard", islevel},
        {"computer.5", "off, easy, normal or hard", islevel},
        // The window: its size in multiples of 320x240 (auto: what the desktop fits), full
        // screen from the start, whole multiples only, the status panel beside the picture.
        {"window.scale", "auto or 1..16",
         [](std::string_view v) { return v == "auto" || isnumberin(v, 1, 16); }},
        {"window.fullscreen", "yes or no", isyesno},
        {"window.integer", "yes or no", isyesno},
        {"window.statuspanel", "yes or no", isyesno},
        // A network game started from the file as from the command line (docs/network.md):
        // hosting or joining, the host's port, the host's address, the join code, the cursors
        // a joined machine steers, a fixed input delay.
        {"net", "off, host or join",
         [](std::string_view v) { return v == "off" || v == "host" || v == "join"; }},
        {"net.port", "1..65535", [](std::string_view v) { return isnumberin(v, 1, 65535); }},
        {"net.address", "a host name or address", isnetaddress},
        {"net.code", "4 to 16 of A-Z and 0-9",
         [](std::string_view v) { return net::validcode(v); }},
        {"net.cursors", "letters A-Z, comma-separated",
         [](std::string_view v) {
             uint32_t c = 0;
             return parsecursorletters(v, c);
         }},
        {"net.delay", "auto or 2..12",
         [](std::string_view v) { return v == "auto" || isnumberin(v, 2, 12); }},
    };
    return table;
}

// Null means the name is unknown, which parse turns into a warning and set into a refusal.
const OptionRule* PortOptions::rule(std::string_view name) const {
    for (const OptionRule& o : *known_)
        if (name == o.name) return &o;
    return nullptr;
}

// A bad line costs one warning and never stops the reading of the rest.
PortOptions PortOptions::parse(std::string_view text, std::vector<std::string>& warnings,
                               const std::vector<OptionRule>& known) {
    PortOptions o(known);
    size_t lineno = 0;
    while (!text.empty()) {
        const size_t nl = text.find('\n');
        const std::string_view raw = text.substr(0, nl);
        // The loop ends when nothing is left, so a newline at the very end of the file adds no
        // empty line.
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        ++lineno;
        // The raw text is stored before anything is cut off, with name and value empty until the
        // line proves valid.
        Line line{std::string(raw), {}, {}};
        // A # starts a comment wherever it stands, even inside a value.
        std::string_view body = trim(raw.substr(0, raw.find('#')));
        if (!body.empty()) {
            // The first = divides the line; any later one belongs to the value.
            const size_t eq = body.find('=');
            const std::string where = std::string(OPTIONSNAME) + " line " + std::to_string(lineno);
            if (eq == std::string_view::npos) {
                warnings.push_back(where + ": not a 'name = value' line: " + shown(body));
            } else {
                const std::string_view name = trim(body.substr(0, eq));
                const std::string_view value = trim(body.substr(eq + 1));
                const OptionRule* s = o.rule(name);
                if (s == nullptr) {
                    warnings.push_back(where + ": unknown option " + shown(name));
                } else if (!s->valid(value)) {
                    warnings.push_back(where + ": " + s->name + " takes " + s->values + ", not " +
                                       shown(value));
                } else {
                    // Naming only valid lines keeps a bad one from hiding a good one: after
                    // "window.scale = 2", a line "window.scale = 99" draws a warning and the scale
                    // stays 2.
                    line.name = std::string(name);
                    line.value = std::string(value);
                }
            }
        }
        // Kept whether valid or not, so that writing the file back loses nothing the player typed.
        o.lines_.push_back(std::move(line));
    }
    return o;
}

PortOptions PortOptions::read(const std::string& path, std::vector<std::string>& warnings,
                              const std::vector<OptionRule>& known) {
    // No file is no options: the game plays as the original did.
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) return PortOptions(known);
    ReadResult r = readfile(path, OPTIONSLIMIT);
    if (!r.ok) {
        warnings.push_back(r.error);
        PortOptions unread(known);
        // Only where nothing is found at the end of the path (a link that leads nowhere, a file
        // gone meanwhile) may a write make the file anew; anything else holds what we could not
        // read.
        if (::stat(path.c_str(), &st) == 0 || errno != ENOENT) unread.unread_ = r.error;
        return unread;
    }
    return parse(std::string_view(reinterpret_cast<const char*>(r.bytes.data()), r.bytes.size()),
                 warnings, known);
}

std::string PortOptions::get(std::string_view name, std::string_view fallback) const {
    // The last valid line of an option wins, as when reading a file from top to bottom.
    for (auto it = lines_.rbegin(); it != lines_.rend(); ++it)
        if (it->name == name) return it->value;
    return std::string(fallback);
}

// True only for a line that passed its rule; an option with a refused value counts as absent.
bool PortOptions::has(std::string_view name) const {
    for (const Line& l : lines_)
        if (l.name == name) return true;
    return false;
}

// The fallback serves for a missing option and for a word in place of a number, such as "auto" for
// window.scale.
int PortOptions::getint(std::string_view name, int fallback) const {
    const std::string v = get(name);
    int n = 0;
    const auto [end, err] = std::from_chars(v.data(), v.data() + v.size(), n);
    return v.empty() || err != std::errc() || end != v.data() + v.size() ? fallback : n;
}

bool PortOptions::getbool(std::string_view name, bool fallback) const {
    const std::string v = get(name);
    return v == "yes" ? true : v == "no" ? false : fallback;
}

// False for an unknown name or refused value, with the lines left as they were.
bool PortOptions::set(std::string_view name, std::string_view value) {
    const OptionRule* s = rule(name);
    if (s == nullptr || !s->valid(value)) return false;
    const std::string text = std::string(name) + " = " + std::string(value);
    // Searched from the end because get() takes the last line of a name; changing an earlier
    // duplicate would have no effect. The whole line is replaced, along with any comment that
    // stood on it.
    for (auto it = lines_.rbegin(); it != lines_.rend(); ++it)
        if (it->name == name) {
            *it = {text, std::string(name), std::string(value)};
            return true;
        }
    // Not in the file yet, so the option goes at the end.
    lines_.push_back({text, std::string(name), std::string(value)});
    return true;
}

// Every line gets a newline, including a last one that had none when read.
std::string PortOptions::text() const {
    std::string out;
    for (const Line& l : lines_) out += l.text + "\n";
    return out;
}

bool PortOptions::write(const std::string& path, std::string* error) const {
    if (!unread_.empty()) {
        if (error) *error = excerpt(path, 200) + " is not written over, as it could not be read";
        return false;
    }
    const std::string t = text();
    return replacefile(path, t.data(), t.size(), error);
}

}  // namespace zr
