// The port's own options: the file zr.cfg in the game folder, beside the original's files, whose
// formats stay as they are. One `name = value` a line; `#` starts a comment. Lines that name no
// known option, or give a value the option does not take, are reported once and ignored; writing
// the file back keeps every line it does not set, comments and unknown lines included.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zr {

constexpr const char* OPTIONSNAME = "zr.cfg";
constexpr size_t OPTIONSLIMIT = 64 * 1024;  // far more than any real options file

// What a known option accepts; the table of known options is in options.cpp.
struct OptionRule {
    const char* name;
    const char* values;  // for people: what may follow '='
    bool (*valid)(std::string_view value);
};
const std::vector<OptionRule>& knownoptions();

// Checks for the values of the table's options.
bool isyesno(std::string_view v);
bool isnumberin(std::string_view v, int low, int high);

class PortOptions {
public:
    explicit PortOptions(const std::vector<OptionRule>& known = knownoptions()) : known_(&known) {}

    // Reads `path`; a missing file is an empty set of options. Problems (an unreadable or oversized
    // file, unknown names, bad values) are appended to `warnings`, one line each. A file that
    // exists but could not be read gives empty options that are never written over it.
    static PortOptions read(const std::string& path, std::vector<std::string>& warnings,
                            const std::vector<OptionRule>& known = knownoptions());
    // Parses the text of a file, as read() does.
    static PortOptions parse(std::string_view text, std::vector<std::string>& warnings,
                             const std::vector<OptionRule>& known = knownoptions());

    // The value of a known option as the file gives it, or `fallback`.
    std::string get(std::string_view name, std::string_view fallback = {}) const;
    bool has(std::string_view name) const;
    int getint(std::string_view name, int fallback) const;
    bool getbool(std::string_view name, bool fallback) const;

    // Sets a known option (the value must be valid for it): its line is replaced in place, or a
    // new line is added at the end. False, changing nothing, for an unknown name or a bad value.
    bool set(std::string_view name, std::string_view value);

    // The file's text as it would be written.
    std::string text() const;
    // False, writing nothing, when these options stand for a file that could not be read: its
    // contents are not here to be kept.
    bool write(const std::string& path, std::string* error) const;
    // Why the file could not be read, or empty.
    const std::string& unread() const { return unread_; }

private:
    const OptionRule* rule(std::string_view name) const;

    struct Line {
        std::string text;  // the line as read (or as set)
        std::string name;  // a valid option's name, else empty
        std::string value;
    };
    const std::vector<OptionRule>* known_;
    std::vector<Line> lines_;
    std::string unread_;
};

}  // namespace zr
