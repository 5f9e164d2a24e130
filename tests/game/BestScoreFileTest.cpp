// The best-score file: its 8 bytes, what reads as 0, and that a failed write never leaves a torn
// or lost file behind.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/BestScoreFile.h"
#include "tests/support/TempFolder.h"

namespace {

typedef std::vector<unsigned char> Bytes;

class BestScoreFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder.path.empty());
        dir = folder.path;
        file = dir + "/shoot.bst";
    }

    void Put(const std::string& name, const Bytes& bytes) {
        std::ofstream out(name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    Bytes Get(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool Exists(const std::string& name) {
        struct stat st;
        return lstat(name.c_str(), &st) == 0;
    }

    testsupport::TempFolder folder;  // removed with its files when the test ends
    std::string dir;
    std::string file;
};

TEST_F(BestScoreFileTest, WritesTagAndLittleEndianScore) {
    ASSERT_TRUE(WriteBestScoreTo(file.c_str(), 0x01020304));
    EXPECT_EQ(Get(file), (Bytes{'B', 'S', 'T', 0, 0x04, 0x03, 0x02, 0x01}));
    EXPECT_FALSE(Exists(file + ".tmp"));

    // Replacing an existing file keeps exactly 8 bytes.
    ASSERT_TRUE(WriteBestScoreTo(file.c_str(), -2));
    EXPECT_EQ(Get(file), (Bytes{'B', 'S', 'T', 0, 0xFE, 0xFF, 0xFF, 0xFF}));
}

TEST_F(BestScoreFileTest, ReadsWhatWasWritten) {
    for (int32_t score : {0, 1, 3450, 5200, 2147483647, -1}) {
        ASSERT_TRUE(WriteBestScoreTo(file.c_str(), score));
        EXPECT_EQ(ReadBestScoreFrom(file.c_str()), score);
    }
}

TEST_F(BestScoreFileTest, ForeignShortOrMissingFilesReadAsZero) {
    struct Case {
        const char* what;
        Bytes bytes;
        int32_t expected;
    };
    const Case cases[] = {
        {"well formed", {'B', 'S', 'T', 0, 0x7A, 0x0D, 0, 0}, 3450},
        {"longer than 8 bytes", {'B', 'S', 'T', 0, 100, 0, 0, 0, 9, 9}, 100},
        {"tag BSTX", {'B', 'S', 'T', 'X', 100, 0, 0, 0}, 0},
        {"lower-case tag", {'b', 's', 't', 0, 100, 0, 0, 0}, 0},
        {"tag and half a score", {'B', 'S', 'T', 0, 100, 0}, 0},
        {"tag only", {'B', 'S', 'T', 0}, 0},
        {"short tag", {'B', 'S'}, 0},
        {"empty", {}, 0},
    };
    for (const Case& c : cases) {
        Put(file, c.bytes);
        EXPECT_EQ(ReadBestScoreFrom(file.c_str()), c.expected) << c.what;
    }
    std::remove(file.c_str());
    EXPECT_EQ(ReadBestScoreFrom(file.c_str()), 0) << "missing";
    mkdir(file.c_str(), 0700);
    EXPECT_EQ(ReadBestScoreFrom(file.c_str()), 0) << "a folder of that name";
}

// A disk that fills up in the middle of the write: the new bytes go to a device that refuses
// them. The old best score must survive and no temporary file may stay behind.
TEST_F(BestScoreFileTest, FailedWriteLeavesOldFileIntact) {
    ASSERT_TRUE(WriteBestScoreTo(file.c_str(), 777));
    const Bytes before = Get(file);
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    ASSERT_EQ(symlink("/dev/full", (file + ".tmp").c_str()), 0);

    EXPECT_FALSE(WriteBestScoreTo(file.c_str(), 9999));
    EXPECT_EQ(Get(file), before);
    EXPECT_EQ(ReadBestScoreFrom(file.c_str()), 777);
    EXPECT_FALSE(Exists(file + ".tmp"));
}

TEST_F(BestScoreFileTest, UncreatableFileLeavesOldFileIntact) {
    ASSERT_TRUE(WriteBestScoreTo(file.c_str(), 777));
    // The temporary name is taken by a folder, so the new file cannot even be opened.
    ASSERT_EQ(mkdir((file + ".tmp").c_str(), 0700), 0);
    EXPECT_FALSE(WriteBestScoreTo(file.c_str(), 9999));
    EXPECT_EQ(ReadBestScoreFrom(file.c_str()), 777);

    // A name too long for the path buffers is refused the same way.
    std::string longName = dir + "/" + std::string(300, 'x');
    EXPECT_FALSE(WriteBestScoreTo(longName.c_str(), 1));
    EXPECT_EQ(ReadBestScoreFrom(longName.c_str()), 0);
}

// The game's own calls use "shoot.bst" in the current directory.
TEST_F(BestScoreFileTest, GameFileLiesInCurrentDirectory) {
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    EXPECT_EQ(ReadBestScore(), 0);
    WriteBestScore(1234);
    int32_t back = ReadBestScore();
    ASSERT_EQ(chdir(previous), 0);
    EXPECT_EQ(back, 1234);
    EXPECT_EQ(Get(file), (Bytes{'B', 'S', 'T', 0, 0xD2, 0x04, 0, 0}));
}

}  // namespace
