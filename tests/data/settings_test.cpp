// The shipped default settings and the tool that makes them from text.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> readbytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string readtext(const fs::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SetMake : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("zr-setmake-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs zr-setmake on `source`; returns its exit status, stderr in err_.
    int run(const std::string& source, const fs::path& output) {
        fs::path in = dir_ / "source.txt";
        std::ofstream(in) << source;
        fs::path errfile = dir_ / "stderr.txt";
        std::string command = std::string(ZR_BIN_DIR) + "/zr-setmake '" + in.string() + "' '" +
                              output.string() + "' 2>'" + errfile.string() + "'";
        int status = std::system(command.c_str());
        err_ = readtext(errfile);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path dir_;
    std::string err_;
};

// Two players: A in team row 0, colour 0 on the arrows with right Shift; B in team row 1,
// colour 1 on W, S, A, D with left Shift; map 0.
TEST(ShippedSettings, AreTheTwoPlayerDefaultsByteForByte) {
    std::vector<uint8_t> expected(276, 0);
    expected[0 * 24 + 0 * 4 + 0] = 1;
    expected[1 * 24 + 1 * 4 + 0] = 2;
    const uint8_t keysA[5] = {72, 80, 75, 77, 54};
    const uint8_t keysB[5] = {17, 31, 30, 32, 42};
    for (int k = 0; k < 5; k++) {
        expected[144 + k] = keysA[k];
        expected[149 + k] = keysB[k];
    }
    EXPECT_EQ(readbytes(fs::path(ZR_DATA_DIR) / "zrset.dat"), expected);
}

TEST_F(SetMake, PlacesKeysAndMapNumberAtTheirOffsets) {
    fs::path out = dir_ / "zrset.dat";
    ASSERT_EQ(run("; trailing comments and blank lines are fine\n\n"
                  "place B 1 2 3   ; B in team 1, colour 2, slot 3\n"
                  "place Z 5 5 0\n"
                  "keys C 17 31 30 32 16\n"
                  "map 258\n",
                  out),
              0)
        << err_;
    std::vector<uint8_t> bytes = readbytes(out);
    ASSERT_EQ(bytes.size(), 276u);
    std::vector<uint8_t> expected(276, 0);
    expected[24 + 8 + 3] = 2;
    expected[5 * 24 + 5 * 4] = 26;
    const uint8_t keysC[5] = {17, 31, 30, 32, 16};
    for (int k = 0; k < 5; k++) expected[154 + k] = keysC[k];
    expected[274] = 2;  // 258 little-endian
    expected[275] = 1;
    EXPECT_EQ(bytes, expected);
}

TEST_F(SetMake, RefusesSourcesTheMenusCouldNeverWrite) {
    struct Case {
        const char* source;
        int line;  // the line the error names
    };
    const Case cases[] = {
        {"place A 6 0 0\n", 1},                         // team row out of range
        {"place A 0 6 0\n", 1},                         // colour out of range
        {"place A 0 0 4\n", 1},                         // slot out of range
        {"place a 0 0 0\n", 1},                         // cursors are capital letters
        {"place A 0 0\n", 1},                           // a value missing
        {"place A 0 0 0\nplace A 1 1 0\n", 2},          // one cursor in two places
        {"place A 0 0 0\nplace B 0 0 0\n", 2},          // two cursors in one place
        {"place A 0 3 0\nplace B 2 3 1\n", 2},          // one colour in two team rows
        {"keys A 72 80 75 77 128\n", 1},                // scan codes end at 127
        {"keys A 72 80 75 77\n", 1},                    // a key missing
        {"keys A 1 2 3 4 5\n\nkeys A 1 2 3 4 5\n", 3},  // keys given twice
        {"map -1\n", 1},
        {"map 32768\n", 1},
        {"map 0\nmap 1\n", 2},
        {"map 1x\n", 1},
        {"colour A 0\n", 1},  // no such line
    };
    for (const Case& c : cases) {
        fs::path out = dir_ / "zrset.dat";
        EXPECT_EQ(run(c.source, out), 2) << c.source;
        EXPECT_NE(err_.find("source.txt:" + std::to_string(c.line) + ":"), std::string::npos)
            << c.source << " gave: " << err_;
        EXPECT_EQ(std::count(err_.begin(), err_.end(), '\n'), 1) << err_;
        EXPECT_FALSE(fs::exists(out)) << c.source;
    }
}

TEST_F(SetMake, AnOutputThatCannotBeWrittenIsStatusOne) {
    EXPECT_EQ(run("map 3\n", dir_ / "missing" / "zrset.dat"), 1);
    EXPECT_NE(err_.find("cannot be written"), std::string::npos) << err_;
    // A folder in the way: the write fails at the last step, and no half-made file is left.
    fs::path blocked = dir_ / "zrset.dat";
    fs::create_directory(blocked);
    ASSERT_EQ(run("map 3\n", blocked), 1);
    EXPECT_TRUE(fs::is_directory(blocked));
    std::set<std::string> left;
    for (const auto& e : fs::directory_iterator(dir_)) left.insert(e.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{"source.txt", "stderr.txt", "zrset.dat"}));
}

}  // namespace
