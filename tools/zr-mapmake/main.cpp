// zr-mapmake INPUT.txt OUTPUT.pcx: turns a text map into a map picture.
#include <fstream>
#include <iostream>

#include "display/pcxwrite.h"
#include "textmap.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: zr-mapmake INPUT.txt OUTPUT.pcx\n";
        return 2;
    }
    const std::string input = argv[1], output = argv[2];
    std::ifstream in(input, std::ios::binary);
    if (!in) {
        std::cerr << input << ": cannot be read\n";
        return 2;
    }
    zr::mapmake::MapPicture pic;
    try {
        pic = zr::mapmake::readtextmap(in);
    } catch (const zr::mapmake::TextMapError& e) {
        std::cerr << input << ":" << e.line << ": " << e.what << "\n";
        return 2;
    }
    if (!zr::writepcx(output, pic.pixels.data(), pic.palette.data())) {
        std::cerr << output << ": cannot be written\n";
        return 1;
    }
    return 0;
}
