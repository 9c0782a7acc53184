// zr-setmake SOURCE.txt OUTPUT: makes a settings file (276 bytes) from its readable text source.
//
// The source is a list of lines (`;` starts a comment):
//   place LETTER TEAM COLOUR SLOT            cursor LETTER in team row 0..5, colour 0..5, slot 0..3
//   keys LETTER UP DOWN LEFT RIGHT SHIFT     its five scan codes, 0..127 (0: never defined)
//   map NUMBER                               the chosen map, 0..32767
// The result keeps what the menus keep: every cursor at most once, every colour in one team row.
// Exit status: 0 done; 2 usage or source error (one line naming the file and line); 1 the output
// cannot be written.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "menus/settings.h"
#include "platform/files.h"

namespace {

// The largest source read: a full source with comments is a few kilobytes.
constexpr size_t SOURCELIMIT = 1024 * 1024;

struct SourceError {
    std::string message;
};

long number(const std::string& word, long low, long high, const char* what) {
    long value = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || end != word.data() + word.size() || value < low || value > high) {
        throw SourceError{std::string(what) + " must be a number " + std::to_string(low) + ".." +
                          std::to_string(high) + ", not \"" + zr::excerpt(word) + "\""};
    }
    return value;
}

int letter(const std::string& word) {
    if (word.size() != 1 || word[0] < 'A' || word[0] > 'Z') {
        throw SourceError{"a cursor is a letter A..Z, not \"" + zr::excerpt(word) + "\""};
    }
    return word[0] - 'A';
}

class Source {
public:
    void line(const std::vector<std::string>& w) {
        if (w[0] == "place") {
            arity(w, 5);
            place(letter(w[1]), number(w[2], 0, 5, "team"), number(w[3], 0, 5, "colour"),
                  number(w[4], 0, 3, "slot"));
        } else if (w[0] == "keys") {
            arity(w, 7);
            keys(letter(w[1]), w);
        } else if (w[0] == "map") {
            arity(w, 2);
            if (mapgiven_) throw SourceError{"the map number is given twice"};
            mapgiven_ = true;
            set_.chosentab = static_cast<int16_t>(number(w[1], 0, 32767, "the map number"));
        } else {
            throw SourceError{"unknown line \"" + zr::excerpt(w[0]) + "\" (place, keys or map)"};
        }
    }

    const zr::Settings& settings() const { return set_; }

private:
    static void arity(const std::vector<std::string>& w, size_t n) {
        if (w.size() != n) {
            throw SourceError{"\"" + zr::excerpt(w[0]) + "\" takes " + std::to_string(n - 1) +
                              " values"};
        }
    }

    void place(int c, long team, long colour, long slot) {
        if (teamofcursor_[c] >= 0) {
            throw SourceError{std::string("cursor ") + char('A' + c) + " is placed twice"};
        }
        uint8_t& at = set_.tabwherecursor[team][colour][slot];
        if (at != 0) throw SourceError{"that place already holds a cursor"};
        // A colour belongs to one team row: the set-up screen could not show it otherwise.
        for (int t = 0; t < 6; t++) {
            for (int s = 0; s < 4; s++) {
                if (t != team && set_.tabwherecursor[t][colour][s] != 0) {
                    throw SourceError{"colour " + std::to_string(colour) +
                                      " already stands in team row " + std::to_string(t)};
                }
            }
        }
        at = static_cast<uint8_t>(c + 1);
        teamofcursor_[c] = static_cast<int>(team);
    }

    void keys(int c, const std::vector<std::string>& w) {
        if (keysgiven_[c]) {
            throw SourceError{std::string("the keys of cursor ") + char('A' + c) +
                              " are given twice"};
        }
        keysgiven_[c] = true;
        static const char* const names[5] = {"up", "down", "left", "right", "shift"};
        uint8_t* fields[5] = {&set_.tabkeycursor[c].up, &set_.tabkeycursor[c].down,
                              &set_.tabkeycursor[c].left, &set_.tabkeycursor[c].right,
                              &set_.tabkeycursor[c].shift};
        for (int k = 0; k < 5; k++) {
            std::string what = std::string("the ") + names[k] + " key";
            *fields[k] = static_cast<uint8_t>(number(w[2 + k], 0, 127, what.c_str()));
        }
    }

    zr::Settings set_;
    int teamofcursor_[26] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                             -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    bool keysgiven_[26] = {};
    bool mapgiven_ = false;
};

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text.substr(0, text.find(';')));
    std::vector<std::string> w;
    for (std::string s; in >> s;) w.push_back(s);
    return w;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: zr-setmake SOURCE.txt OUTPUT\n";
        return 2;
    }
    const zr::ReadResult read = zr::readfile(argv[1], SOURCELIMIT);
    if (!read.ok) {
        std::cerr << read.error << "\n";
        return 2;
    }
    std::istringstream in(std::string(read.bytes.begin(), read.bytes.end()));
    Source settings;
    int lineno = 0;
    for (std::string text; std::getline(in, text);) {
        lineno++;
        std::vector<std::string> w = words(text);
        if (w.empty()) continue;
        try {
            settings.line(w);
        } catch (const SourceError& e) {
            std::cerr << zr::excerpt(argv[1], 200) << ":" << lineno << ": " << e.message << "\n";
            return 2;
        }
    }
    uint8_t image[zr::SETTINGSSIZE];
    zr::encodesettings(settings.settings(), image);
    std::string error;
    if (!zr::replacefile(argv[2], image, sizeof image, &error)) {
        std::cerr << argv[2] << ": cannot be written: " << error << "\n";
        return 1;
    }
    return 0;
}
