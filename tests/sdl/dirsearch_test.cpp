/*
 * Checks the wildcard match by itself, then findfirst and findnext over real files. The search
 * patterns carry no folder, so the fixture moves the process into a scratch folder and back again
 * afterwards. One ffblk carries a search from findfirst through the findnext calls; a result of 0
 * means another match, and anything else ends the walk.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace zr {
namespace {

TEST(NameMatches, MapPattern) {
    struct Case {
        const char* name;
        bool matches;
    };
    // The three question marks take at most three characters: "123" fits, "1234" is one too many,
    // and ZRTAB.PCX gives them none.
    const Case cases[] = {
        {"zrtab1.pcx", true},  {"ZRTAB.PCX", true},      {"zrtab123.pcx", true},
        {"ZrTaB12.pCx", true}, {"zrtab1234.pcx", false}, {"zrtab1.pcx.bak", false},
        {"zrtab1.pc", false},  {"zrtab1.pcxx", false},   {"zrtab1", false},
        {"zrta.pcx", false},   {"xzrtab1.pcx", false},   {"zrtab1.bmp", false},
    };
    for (const Case& c : cases) EXPECT_EQ(namematches("zrtab???.pcx", c.name), c.matches) << c.name;
}

TEST(NameMatches, QuestionMarkMayBeEmptyOnlyAtTheEndOfItsPart) {
    EXPECT_TRUE(namematches("a?c.txt", "abc.txt"));
    EXPECT_FALSE(namematches("a?c.txt", "ac.txt"));
    EXPECT_TRUE(namematches("abc.t??", "abc.t"));
    EXPECT_TRUE(namematches("*.pcx", "zrpic.pcx"));
    EXPECT_FALSE(namematches("*.pcx", "zrpic.dat"));
}

// A scratch folder made current for the test, the previous one restored afterwards.
class DirSearch : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        dir_ =
            std::filesystem::temp_directory_path() / ("zr-dirsearch-" + std::to_string(::getpid()));
        // A folder left by an earlier process with the same id would add its files to the results.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        std::filesystem::current_path(dir_);
    }
    void TearDown() override {
        // Leave the folder before deleting it, or the process would stand in a removed directory.
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(dir_);
    }
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // search starts.
    static void touch(const char* name) { std::ofstream(name) << "x"; }

    static std::vector<std::string> all(const char* pattern) {
        std::vector<std::string> names;
        ffblk block;
        for (int r = findfirst(pattern, &block); r == 0; r = findnext(&block))
            names.push_back(block.ff_name);
        return names;
    }

    std::filesystem::path previous_, dir_;
};

TEST_F(DirSearch, OrdinaryMatchingFilesInCaseBlindNameOrder) {
    for (const char* name : {"zrtab3.pcx", "ZRTAB.PCX", "zrtab10.pcx", "Zrtab2.pcx",
                             "zrtab1234.pcx", "zrtab1.pcx.bak", "zrpic.pcx", ".zrtab9.pcx"})
        touch(name);
    // This folder and the dangling link below both fit the pattern by name, so their kind alone
    // must keep them out.
    std::filesystem::create_directory("zrtab2b.pcx");
    std::filesystem::create_symlink("/nonexistent", "zrtab4.pcx");

    // Names compare character by character without case: '.' comes before '1', and "10" before
    // "2".
    EXPECT_EQ(all("zrtab???.pcx"),
              (std::vector<std::string>{"ZRTAB.PCX", "zrtab10.pcx", "Zrtab2.pcx", "zrtab3.pcx"}));
}

TEST_F(DirSearch, NoMatchFailsAndLeavesNoName) {
    touch("zrpic.pcx");
    ffblk block;
    EXPECT_NE(findfirst("zrtab???.pcx", &block), 0);
    EXPECT_NE(findnext(&block), 0);
    EXPECT_EQ(block.ff_name, "");
}

TEST_F(DirSearch, ContinuingPastTheLastMatchFailsAndKeepsTheLastName) {
    touch("zrtab1.pcx");
    ffblk block;
    ASSERT_EQ(findfirst("zrtab???.pcx", &block), 0);
    EXPECT_NE(findnext(&block), 0);
    EXPECT_NE(findnext(&block), 0);
    EXPECT_EQ(block.ff_name, "zrtab1.pcx");
}

}  // namespace
}  // namespace zr
