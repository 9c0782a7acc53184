// zr-backdrop OUTPUT.pcx: paints the backdrop shown while a battle is set up. A dusk sky over two
// ranges of mountains, and in front a plain of squares running to the horizon on which six armies
// in the six colours of men close in on one point. The picture has a palette of its own:
//
//     0..47    sky, night blue at the top to the glow of the horizon
//     48..63   the sun and the stars, deep orange to white
//     64..95   far mountains, dark to lit
//     96..127  near hills, dark to lit
//     128..159 the plain, far (dark) to near (lit)
//     160..255 men: 16 shades for each of the six colours, dark to bright
//
// Exit status: 0 done; 2 usage; 1 the picture cannot be written.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <vector>

#include "display/pcxwrite.h"
#include "display/vga.h"

namespace {

using zr::SCREENH;
using zr::SCREENW;

constexpr int SKY = 0, SKYN = 48;
constexpr int SUN = 48, SUNN = 16;
constexpr int FAR = 64, NEAR = 96, PLAIN = 128, RAMPN = 32;
constexpr int MEN = 160, MENN = 16;
constexpr int HORIZON = 128;  // row where the plain meets the sky

// The six colours of men as the game shows them, at full brightness.
constexpr std::array<std::array<int, 3>, 6> ARMY = {
    {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {255, 0, 255}, {0, 255, 255}}};

struct Rgb {
    double r, g, b;
};

Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

class Picture {
public:
    Picture() : pixels_(zr::PAGESIZE, 0), palette_(768, 0) {}

    void ramp(int first, int count, Rgb from, Rgb to) {
        for (int i = 0; i < count; i++) {
            Rgb c = mix(from, to, count > 1 ? double(i) / (count - 1) : 0.0);
            uint8_t* p = &palette_[3 * (first + i)];
            p[0] = uint8_t(std::clamp(c.r, 0.0, 255.0));
            p[1] = uint8_t(std::clamp(c.g, 0.0, 255.0));
            p[2] = uint8_t(std::clamp(c.b, 0.0, 255.0));
        }
    }

    void put(int x, int y, int colour) {
        if (x >= 0 && x < SCREENW && y >= 0 && y < SCREENH) {
            pixels_[y * SCREENW + x] = uint8_t(colour);
        }
    }
    int at(int x, int y) const { return pixels_[y * SCREENW + x]; }

    const uint8_t* pixels() const { return pixels_.data(); }
    const uint8_t* palette() const { return palette_.data(); }

private:
    std::vector<uint8_t> pixels_;
    std::vector<uint8_t> palette_;
};

// A fixed pseudo-random value in [0, 1) for a lattice point; the picture is the same on every run.
double hash01(int x, int y, int seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return h / 4294967296.0;
}

double noise1(double x, int seed) {
    int i = int(std::floor(x));
    double t = x - i;
    t = t * t * (3 - 2 * t);
    return hash01(i, 0, seed) + (hash01(i + 1, 0, seed) - hash01(i, 0, seed)) * t;
}

double ridge(double x, double scale, int seed) {
    double total = 0, weight = 1, norm = 0;
    for (int o = 0; o < 5; o++) {
        total += weight * noise1(x / scale, seed + 17 * o);
        norm += weight;
        weight *= 0.5;
        scale /= 2;
    }
    return total / norm;
}

// Ordered dithering: blends two neighbouring entries of a ramp without banding.
constexpr int BAYER[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

int dither(double level, int count, int x, int y) {
    double v = std::clamp(level, 0.0, 1.0) * (count - 1);
    int base = int(v);
    if (base < count - 1 && (v - base) * 16 > BAYER[y & 3][x & 3] + 0.5) base++;
    return base;
}

void palette(Picture& pic) {
    pic.ramp(SKY, 24, {10, 12, 40}, {70, 48, 110});
    pic.ramp(SKY + 24, 24, {78, 50, 112}, {250, 150, 96});
    pic.ramp(SUN, SUNN, {240, 110, 50}, {255, 250, 220});
    pic.ramp(FAR, RAMPN, {40, 34, 78}, {120, 92, 140});
    pic.ramp(NEAR, RAMPN, {16, 26, 34}, {56, 84, 78});
    pic.ramp(PLAIN, RAMPN / 2, {30, 34, 40}, {58, 70, 62});
    pic.ramp(PLAIN + RAMPN / 2, RAMPN / 2, {62, 74, 64}, {112, 128, 96});
    for (int k = 0; k < 6; k++) {
        Rgb full{double(ARMY[k][0]), double(ARMY[k][1]), double(ARMY[k][2])};
        pic.ramp(MEN + MENN * k, MENN, mix({0, 0, 0}, full, 0.25), full);
    }
}

constexpr double SUNX = 226, SUNY = 74, SUNR = 26;

void sky(Picture& pic) {
    for (int y = 0; y < HORIZON; y++) {
        for (int x = 0; x < SCREENW; x++) {
            double level = double(y) / HORIZON;
            // The sky brightens toward the sun.
            double d = std::hypot(x - SUNX, (y - SUNY) * 1.4);
            level += 0.35 * std::exp(-d / 60.0);
            pic.put(x, y, SKY + dither(level * level * 0.6 + level * 0.4, SKYN, x, y));
        }
    }
    for (int i = 0; i < 90; i++) {
        int x = int(hash01(i, 1, 7) * SCREENW), y = int(hash01(i, 2, 7) * 60);
        pic.put(x, y, SUN + 8 + int(hash01(i, 3, 7) * 8));
    }
    // The sun, cut by bands that thicken toward its lower edge.
    for (int y = int(SUNY - SUNR); y <= int(SUNY + SUNR); y++) {
        double below = (y - (SUNY - SUNR * 0.2)) / (SUNR * 1.2);
        if (below > 0 && std::fmod(y - SUNY, 6.0 - 3.0 * below) < 1.0 + 2.2 * below) continue;
        for (int x = int(SUNX - SUNR); x <= int(SUNX + SUNR); x++) {
            double d = std::hypot(x - SUNX, y - SUNY);
            if (d <= SUNR)
                pic.put(x, y, SUN + dither(1.0 - (y - SUNY + SUNR) / (3 * SUNR), SUNN, x, y));
        }
    }
}

// A range of mountains: peaks of different heights whose sunward faces catch the light, hazier
// toward the foot.
void range(Picture& pic, int ramp, double base, double height, int peaks, int seed) {
    std::vector<double> crest(SCREENW, base);
    for (int p = 0; p < peaks; p++) {
        double px = -20 + hash01(p, 0, seed) * (SCREENW + 40);
        double h = height * (0.45 + 0.55 * hash01(p, 1, seed));
        double w = h * (1.2 + 0.8 * hash01(p, 2, seed));
        for (int x = 0; x < SCREENW; x++) {
            double top = base - h * (1.0 - std::abs(x - px) / w);
            crest[x] = std::min(crest[x], top + 3.0 * (ridge(x, 12, seed) - 0.5));
        }
    }
    for (int x = 0; x < SCREENW; x++) {
        double left = crest[std::max(0, x - 1)], right = crest[std::min(SCREENW - 1, x + 1)];
        bool sunward = (x < SUNX) ? right < left : left < right;
        for (int y = std::max(0, int(crest[x])); y < HORIZON + 4; y++) {
            double light = (sunward ? 0.62 : 0.30) + 0.35 * (y - crest[x]) / (base - crest[x] + 8);
            if (y - crest[x] < 1.5) light += 0.25;  // the rim against the sky
            pic.put(x, y, ramp + dither(light, RAMPN, x, y));
        }
    }
}

// The plain: squares in perspective, lit near the viewer, the grid lines a shade darker. A point
// of the plain is (wx, z): across, and depth from the eye; one square is GRID wide.
constexpr double EYE = 72.0, GRID = 0.2;

int rowof(double z) { return HORIZON + int(EYE / z); }
double colof(double wx, double z) { return SCREENW / 2.0 + wx * EYE / z; }

void plain(Picture& pic) {
    for (int y = HORIZON; y < SCREENH; y++) {
        double z = EYE / (y - HORIZON + 0.5);
        double across = z / EYE;  // world width of one pixel at this depth
        for (int x = 0; x < SCREENW; x++) {
            double wx = (x - SCREENW / 2.0) * across;
            double gx = wx / GRID, gz = z / GRID;
            double near = 1.0 - std::min(1.0, (z - 1.0) / 12.0);
            double fx = gx - std::floor(gx), fz = gz - std::floor(gz);
            double lx = across / GRID, lz = (z * z / EYE) / GRID;  // one pixel, in squares
            bool line = fx < std::max(0.06, lx) || fz < std::max(0.06, lz);
            double level = near * 0.85 + 0.1 * hash01(int(std::floor(gx)), int(std::floor(gz)), 5);
            if (line) level -= 0.18;
            pic.put(x, y, PLAIN + dither(level, RAMPN, x, y));
        }
    }
}

struct Man {
    double wx, z;
    int colour, shade;
};

// Six armies flowing toward a point in the middle of the plain, each a crowd with leaders running
// ahead, drawn from the far ones to the near ones.
void armies(Picture& pic) {
    const double meetx = 0.0, meetz = 3.2;
    std::vector<Man> men;
    for (int k = 0; k < 6; k++) {
        double angle = (k + 0.5) * M_PI / 6.0;
        double cx = meetx + std::cos(angle) * 2.6;
        double cz = meetz - std::sin(angle) * 1.6 + 0.2;
        for (int i = 0; i < 220; i++) {
            double a = hash01(i, k, 41) * 2 * M_PI;
            double r = std::sqrt(hash01(i, k, 42)) * 0.55;
            double wx = cx + std::cos(a) * r;
            double wz = cz + std::sin(a) * r * 0.8;
            double ahead = hash01(i, k, 43);
            if (ahead > 0.75) {
                double t = (ahead - 0.75) * 2.4;
                wx += (meetx - cx) * t;
                wz += (meetz - cz) * t;
            }
            // Men stand on the squares of the plain, one to a square.
            wx = (std::floor(wx / GRID) + 0.5) * GRID;
            wz = (std::floor(wz / GRID) + 0.5) * GRID;
            if (wz < 1.1) continue;
            men.push_back({wx, wz, k, 5 + int(hash01(i, k, 44) * 11)});
        }
    }
    std::sort(men.begin(), men.end(), [](const Man& a, const Man& b) { return a.z > b.z; });
    for (const Man& m : men) {
        int size = std::max(1, int(std::lround(GRID * 0.7 * EYE / m.z)));
        int bottom = rowof(m.z), left = int(colof(m.wx, m.z)) - size / 2;
        for (int y = bottom - size; y < bottom; y++) {
            for (int x = left; x < left + size; x++) {
                // The upper left of each man catches the light.
                int lit = (y == bottom - size || x == left) ? 0 : -4;
                pic.put(x, y, MEN + MENN * m.colour + std::clamp(m.shade + lit, 0, MENN - 1));
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    // A name that starts like an option is taken for one (--help above all), never for the
    // picture to write.
    if (argc != 2 || argv[1][0] == '\0' || argv[1][0] == '-') {
        const bool help = argc == 2 && std::strcmp(argv[1], "--help") == 0;
        (help ? std::cout : std::cerr) << "usage: zr-backdrop OUTPUT.pcx\n";
        return help ? 0 : 2;
    }
    Picture pic;
    palette(pic);
    sky(pic);
    range(pic, FAR, 116, 58, 9, 3);
    range(pic, NEAR, 128, 26, 14, 9);
    plain(pic);
    armies(pic);
    if (!zr::writepcx(argv[1], pic.pixels(), pic.palette())) {
        std::cerr << argv[1] << ": cannot be written\n";
        return 1;
    }
    return 0;
}
