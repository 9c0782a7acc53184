#include "platform/headless/script.h"

#include <charconv>
#include <sstream>
#include <vector>

#include "platform/files.h"

namespace zr {

namespace {

// Far more ticks than any session needs (four hours of battle), small enough to expand.
constexpr long MAXFRAMES = 1'000'000;

// Shots and dumps are named in one folder; a name stays far below any file system's limit.
constexpr size_t MAXSHOTNAME = 100;

bool validshotname(const std::string& name) {
    if (name.empty() || name[0] == '.') return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

// The order matters, because the console code is chosen when the letter goes down and Shift must
// already be held by then. 'key A' gives down 42, down 30, tick, up 30, up 42.
void addkey(std::vector<ScriptStep>& steps, const ParsedKeyName& k, bool down) {
    const ScriptKey shift{SCANLSHIFT, false};
    // A capital is its letter with the left Shift held around it.
    if (down) {
        if (k.withShift) steps.push_back({ScriptStep::Down, shift, {}});
        steps.push_back({ScriptStep::Down, k.key, {}});
    } else {
        steps.push_back({ScriptStep::Up, k.key, {}});
        if (k.withShift) steps.push_back({ScriptStep::Up, shift, {}});
    }
}

// A pad command's steps; a tap is a press, one tick and a release.
bool addpadcommand(std::vector<ScriptStep>& steps, const std::string& command,
                   std::istringstream& rest, std::string* error) {
    std::vector<std::string> words{command};
    // Reads at most four words after the command, so a very long line does not build a long list.
    for (std::string w; words.size() <= 4 && rest >> w;) words.push_back(w);
    const auto c = parsepadcommand(words, error);
    if (!c) return false;
    if (c->kind != PadCommand::Tap) {
        steps.push_back({ScriptStep::Pad, {}, {}, *c});
        return true;
    }
    // Both halves are copies of the parsed tap and differ only in kind, so the release names just
    // what the press did.
    PadCommand press = *c, release = *c;
    press.kind = PadCommand::Down;
    release.kind = PadCommand::Up;
    steps.push_back({ScriptStep::Pad, {}, {}, press});
    steps.push_back({ScriptStep::Tick, {}, {}, {}});
    steps.push_back({ScriptStep::Pad, {}, {}, release});
    return true;
}

}  // namespace

ScriptParse parsescript(const std::string& text) {
    ScriptParse out;
    std::istringstream in(text);
    std::string line;
    long total = 0;
    for (int number = 1; std::getline(in, line); ++number) {
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string command, argument, extra;
        if (!(words >> command)) continue;
        const std::string where = "line " + std::to_string(number) + ": ";
        if (ispadcommand(command)) {
            if (!addpadcommand(out.steps, command, words, &out.error)) {
                out.error = where + out.error;
                return out;
            }
            continue;
        }
        if (command != "key" && command != "down" && command != "up" && command != "frames" &&
            command != "shot" && command != "dump") {
            out.error = where + "unknown command '" + excerpt(command) + "'";
            return out;
        }
        if (!(words >> argument) || (words >> extra)) {
            out.error = where + "'" + excerpt(command) + "' takes one argument";
            return out;
        }
        if (command == "key" || command == "down" || command == "up") {
            const auto k = parsekeyname(argument);
            if (!k) {
                out.error = where + "unknown key '" + excerpt(argument) + "'";
                return out;
            }
            if (command != "up") addkey(out.steps, *k, true);
            if (command == "key") out.steps.push_back({ScriptStep::Tick, {}, {}});
            if (command != "down") addkey(out.steps, *k, false);
        } else if (command == "frames") {
            long n = -1;
            const char* last = argument.data() + argument.size();
            const auto [end, err] = std::from_chars(argument.data(), last, n);
            total += n;
            if (err != std::errc() || end != last || n < 0 || total > MAXFRAMES) {
                out.error = where + "frames takes a whole number, at most " +
                            std::to_string(MAXFRAMES) + " in all";
                return out;
            }
            // No line makes more steps than it has bytes, and the ticks are bounded: room for
            // every step to come, made once, so that the list is never copied into one twice as
            // large.
            if (out.steps.capacity() - out.steps.size() < size_t(n))
                out.steps.reserve(out.steps.size() + size_t(MAXFRAMES - (total - n)) + text.size());
            out.steps.insert(out.steps.end(), static_cast<size_t>(n), {ScriptStep::Tick, {}, {}});
        } else {
            // shot or dump
            const std::string what = command == "shot" ? "a shot name" : "a dump name";
            if (argument.size() > MAXSHOTNAME) {
                out.error = where + what + " is too long: " + std::to_string(argument.size()) +
                            " letters, at most " + std::to_string(MAXSHOTNAME);
                return out;
            }
            if (!validshotname(argument)) {
                out.error = where + what + " is letters, digits, '_', '-' and '.'";
                return out;
            }
            out.steps.push_back(
                {command == "shot" ? ScriptStep::Shot : ScriptStep::Dump, {}, argument});
        }
    }
    return out;
}

}  // namespace zr
