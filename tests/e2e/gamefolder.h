// A game folder of our own making for whole runs of zr-headless: backdrop, maps, settings.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zr::e2e {

// The 276 bytes of a settings file, built by place and by key.
struct SettingsBytes {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(276, 0);
    void place(int team, int colour, int slot, int cursor);
    void keys(int cursor, int up, int down, int left, int right, int shift);
    void mapnumber(int16_t n);
};
// Cursor A in team row 0 colour 0 on the arrows, B in team row 1 colour 1 on W, S, A, D.
SettingsBytes twoplayers();

struct RunResult {
    int status = -1;
    std::string out, err;
};

// RGB of one palette entry as the screen shows it through a 6-bit colour table.
struct Rgb {
    uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};
static_assert(sizeof(Rgb) == 3);
Rgb shown(uint8_t r8, uint8_t g8, uint8_t b8);  // an 8-bit file colour after >> 2 and back

class GameFolder {
public:
    GameFolder();
    ~GameFolder();
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;

    // A w x h battlefield centred on the picture: walls all round, ground of the given colour
    // inside, one wall square at (2, 2); or walls only.
    void map(const std::string& name, int w, int h, Rgb ground, bool wallsOnly = false);
    void write(const std::string& name, const std::vector<uint8_t>& bytes);
    void settings(const SettingsBytes& s) { write("zrset.dat", s.bytes); }
    std::vector<uint8_t> read(const std::string& name) const;
    uint64_t inode(const std::string& name) const;

    // Runs zr-headless on the script in this folder; `prefix` goes before the command (to run
    // it as another user, for instance).
    RunResult run(const std::string& script, const std::string& prefix = "");
    // A picture taken by `shot NAME`, as 64,000 RGB pixels read by an independent decoder.
    std::vector<Rgb> shot(const std::string& name) const;

    std::filesystem::path path;   // the game folder
    std::filesystem::path shots;  // beside it
private:
    std::filesystem::path root_;
};

constexpr const char* FAREWELL = "X-GLOB vous signale que le fond de l'air est frais.\n";

}  // namespace zr::e2e
