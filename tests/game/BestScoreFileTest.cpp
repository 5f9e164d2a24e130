// The best-score file: its 8 bytes, what reads as 0, that a failed write never leaves a torn or
// lost file behind, how a save treats what the player made of the file (read-only, a link) and
// what earlier saves left beside it, and saves killed at random moments.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "game/BestScoreFile.h"
#include "tests/support/TempFolder.h"

namespace {

typedef std::vector<unsigned char> Bytes;

class BestScoreFileTest : public ::testing::Test {
protected:
    void SetUp() override { Fresh(); }

    // A new empty folder in place of the last one, for each case of a table.
    void Fresh() {
        folder.reset(new testsupport::TempFolder);
        ASSERT_FALSE(folder->path.empty());
        dir = folder->path;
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
    // The names in a folder, "." and ".." left out.
    std::vector<std::string> Entries(const std::string& folder) {
        std::vector<std::string> names;
        if (DIR* d = opendir(folder.c_str())) {
            while (dirent* e = readdir(d))
                if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
            closedir(d);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::unique_ptr<testsupport::TempFolder> folder;  // removed with its files when the test ends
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

// A disk that fills up in the middle of the write: a child process may write no byte to any
// file (its file size limit is 0, which fails writes as a full disk does). The old best score
// must survive and no temporary file may stay behind.
TEST_F(BestScoreFileTest, FailedWriteLeavesOldFileIntact) {
    ASSERT_TRUE(WriteBestScoreTo(file.c_str(), 777));
    const Bytes before = Get(file);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {0, 0};
        setrlimit(RLIMIT_FSIZE, &limit);
        _exit(WriteBestScoreTo(file.c_str(), 9999) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the write reported success";
    EXPECT_EQ(Get(file), before);
    EXPECT_EQ(ReadBestScoreFrom(file.c_str()), 777);
    EXPECT_EQ(Entries(dir), std::vector<std::string>{"shoot.bst"});
}

TEST_F(BestScoreFileTest, NameTooLongIsRefused) {
    std::string longName = dir + "/" + std::string(300, 'x');
    EXPECT_FALSE(WriteBestScoreTo(longName.c_str(), 1));
    EXPECT_EQ(ReadBestScoreFrom(longName.c_str()), 0);
    EXPECT_TRUE(Entries(dir).empty());
}

// What the player made of the file and what earlier saves left beside it, through the real
// function: whether the save succeeds, the score read afterwards, and what the folder holds.
TEST_F(BestScoreFileTest, SaveHonoursThePlayersFileAndLeftovers) {
    struct Case {
        const char* what;
        void (*prepare)(const std::string& dir);
        bool saves;
        int32_t readBack;  // through shoot.bst
        std::vector<std::string> entries;
    };
    const Case cases[] = {
        {"no file yet", [](const std::string&) {}, true, 4242, {"shoot.bst"}},
        {"read-only file left alone",
         [](const std::string& d) {
             ASSERT_TRUE(WriteBestScoreTo((d + "/shoot.bst").c_str(), 777));
             ASSERT_EQ(chmod((d + "/shoot.bst").c_str(), 0444), 0);
         },
         false,
         777,
         {"shoot.bst"}},
        {"leftover shoot.bst.tmp folder does not stop the save",
         [](const std::string& d) { ASSERT_EQ(mkdir((d + "/shoot.bst.tmp").c_str(), 0700), 0); },
         true,
         4242,
         {"shoot.bst", "shoot.bst.tmp"}},
        {"leftover shoot.bst.tmp file (a link to a full disk) removed",
         [](const std::string& d) { ASSERT_EQ(symlink("/dev/full", (d + "/shoot.bst.tmp").c_str()), 0); },
         true,
         4242,
         {"shoot.bst"}},
        {"leftovers of killed saves removed",
         [](const std::string& d) {
             std::ofstream(d + "/shoot.bst.0badf00d.tmp") << "BST";
             std::ofstream(d + "/shoot.bst.12345678.tmp");
         },
         true,
         4242,
         {"shoot.bst"}},
        {"other files of the folder stay",
         [](const std::string& d) {
             std::ofstream(d + "/shoot.bst.bak") << "x";
             std::ofstream(d + "/shoot.tmp") << "x";
         },
         true,
         4242,
         {"shoot.bst", "shoot.bst.bak", "shoot.tmp"}},
        {"a folder named shoot.bst left alone",
         [](const std::string& d) { ASSERT_EQ(mkdir((d + "/shoot.bst").c_str(), 0700), 0); },
         false,
         0,
         {"shoot.bst"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        c.prepare(dir);
        EXPECT_EQ(WriteBestScoreTo(file.c_str(), 4242), c.saves);
        EXPECT_EQ(ReadBestScoreFrom(file.c_str()), c.readBack);
        EXPECT_EQ(Entries(dir), c.entries);
    }
    // The read-only file keeps its mode.
    Fresh();
    ASSERT_TRUE(WriteBestScoreTo(file.c_str(), 777));
    ASSERT_EQ(chmod(file.c_str(), 0444), 0);
    EXPECT_FALSE(WriteBestScoreTo(file.c_str(), 4242));
    struct stat st;
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
}

// A shoot.bst that is a symbolic link into another folder: the save writes the link's target
// (the new file made beside it), and the link stays a link.
TEST_F(BestScoreFileTest, SymbolicLinkIsWrittenThrough) {
    const std::string elsewhere = dir + "/elsewhere";
    ASSERT_EQ(mkdir(elsewhere.c_str(), 0700), 0);
    const std::string real = elsewhere + "/scores.bst";
    ASSERT_TRUE(WriteBestScoreTo(real.c_str(), 777));
    ASSERT_EQ(symlink("elsewhere/scores.bst", file.c_str()), 0);

    ASSERT_TRUE(WriteBestScoreTo(file.c_str(), 4242));
    struct stat st;
    ASSERT_EQ(lstat(file.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced by a file";
    EXPECT_EQ(ReadBestScoreFrom(real.c_str()), 4242);
    EXPECT_EQ(ReadBestScoreFrom(file.c_str()), 4242);
    EXPECT_EQ(Entries(elsewhere), std::vector<std::string>{"scores.bst"});
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{"elsewhere", "shoot.bst"}));
}

// Saves killed at random moments: a child process saves rising scores without end and is
// killed after a random time. After every kill shoot.bst is a whole best-score file of a score
// the child saved; after the next successful save no temporary file is left.
TEST_F(BestScoreFileTest, KilledSavesLeaveAValidFile) {
    ASSERT_TRUE(WriteBestScoreTo(file.c_str(), 1));
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delay(0, 3000);  // microseconds
    const int kills = 150;
    bool leftoverSeen = false;
    for (int i = 0; i < kills; ++i) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int32_t score = 2;; ++score) WriteBestScoreTo(file.c_str(), score);
        }
        // A random moment in the child's run, not a wait for a condition.
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        const Bytes bytes = Get(file);
        ASSERT_EQ(bytes.size(), 8u) << "after kill " << i;
        ASSERT_EQ(Bytes(bytes.begin(), bytes.begin() + 4), (Bytes{'B', 'S', 'T', 0})) << "after kill " << i;
        ASSERT_GE(ReadBestScoreFrom(file.c_str()), 1) << "after kill " << i;
        leftoverSeen = leftoverSeen || Entries(dir).size() > 1;
    }
    ASSERT_TRUE(WriteBestScoreTo(file.c_str(), 99));
    EXPECT_EQ(Entries(dir), std::vector<std::string>{"shoot.bst"});
    EXPECT_EQ(ReadBestScoreFrom(file.c_str()), 99);
    RecordProperty("leftover_seen", leftoverSeen ? "yes" : "no");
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
