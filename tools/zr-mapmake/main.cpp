// zr-mapmake INPUT.txt OUTPUT.pcx: turns a text map into a map picture.
#include <iostream>
#include <sstream>
#include <string_view>

#include "display/pcxwrite.h"
#include "platform/files.h"
#include "textmap.h"

// Exit status: 0 for a picture written, help or version; 2 for wrong arguments or a text that
// cannot be read or parsed; 1 when only the output failed.
int main(int argc, char** argv) {
    const char* const usage = "usage: zr-mapmake INPUT.txt OUTPUT.pcx\n";
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::cout << usage
                  << "Turns a map drawn as text, one character per square, into a map picture "
                     "for the game folder.\n";
        return 0;
    }
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        std::cout << "zr-mapmake " << ZR_VERSION << "\n";
        return 0;
    }
    // Help and version count only as the sole argument; with two arguments, both are taken as file
    // names.
    if (argc != 3) {
        std::cerr << usage;
        return 2;
    }
    if (argv[1][0] == '\0' || argv[2][0] == '\0') {
        std::cerr << "zr-mapmake: an empty file name\n" << usage;
        return 2;
    }
    const std::string input = argv[1], output = argv[2];
    const zr::ReadResult read = zr::readfile(input, zr::mapmake::TEXTMAPLIMIT);
    if (!read.ok) {
        std::cerr << read.error << "\n";
        return 2;
    }
    std::istringstream in(std::string(read.bytes.begin(), read.bytes.end()));
    zr::mapmake::MapPicture pic;
    // A fault leaves the output untouched, since nothing has been written yet. It is reported as
    // file:line: message, the line counted from 1.
    try {
        pic = zr::mapmake::readtextmap(in);
    } catch (const zr::mapmake::TextMapError& e) {
        std::cerr << zr::excerpt(input, 200) << ":" << e.line << ": " << e.what << "\n";
        return 2;
    }
    // The whole picture is encoded in memory before the output file is touched.
    const std::vector<uint8_t> picture = zr::encodepcx(pic.pixels.data(), pic.palette.data());
    std::string error;
    if (!zr::replacefile(output, picture, &error)) {
        std::cerr << error << "\n";
        return 1;
    }
    return 0;
}
