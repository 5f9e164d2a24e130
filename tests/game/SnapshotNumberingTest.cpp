// Which file the next snapshot takes: numbers read from the names present in a real folder.
#include <sys/stat.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/resource/ResourceLoader.h"
#include "game/Snapshot.h"
#include "tests/support/GameWindow.h"

using namespace gametest;

namespace {

struct NameCase {
    const char* name;
    int number;
};

const NameCase nameCases[] = {
    {"snapshot_1.bmp", 1},
    {"snapshot_10.bmp", 10},
    {"snapshot_007.bmp", 7},
    {"snapshot_12", 12},
    {"old_snapshot_4.bmp", 4},         // the prefix may stand anywhere
    {"snapshot_3_snapshot_9.bmp", 3},  // only its first occurrence counts
    {"SNAPSHOT_9.BMP", -1},            // the prefix search is case-sensitive
    {"Snapshot_5.bmp", -1},
    {"snapshot_.bmp", -1},
    {"snapshot_x1.bmp", -1},
    {"snapshot-2.bmp", -1},
    {"snapshot", -1},
    {"", -1},
    {"snapshot_99999999999999999999.bmp", INT_MAX},  // saturates instead of overflowing
};

TEST(SnapshotNumber, ReadFromNames) {
    for (const NameCase& c : nameCases) EXPECT_EQ(SnapshotNumber(c.name), c.number) << c.name;
}

struct FolderCase {
    const char* name;
    std::vector<std::string> files;  // in the snapshot folder; a trailing '/' makes a folder
    bool folderExists;
    const char* next;  // the file name expected, or null for a refusal
};

const FolderCase folderCases[] = {
    {"missing folder", {}, false, "snapshot_1.bmp"},
    {"empty folder", {}, true, "snapshot_1.bmp"},
    {"gaps are not filled", {"snapshot_3.bmp", "snapshot_10.bmp"}, true, "snapshot_11.bmp"},
    {"leading zeros", {"snapshot_007.bmp"}, true, "snapshot_8.bmp"},
    {"upper-case name skipped", {"SNAPSHOT_9.BMP", "snapshot_2.bmp"}, true, "snapshot_3.bmp"},
    {"foreign names skipped", {"notes.txt", "snapshot_x.bmp", "shot_5.bmp"}, true, "snapshot_1.bmp"},
    {"folders skipped", {"snapshot_40/", "snapshot_4.bmp"}, true, "snapshot_5.bmp"},
    {"no number left", {"snapshot_2147483647.bmp"}, true, nullptr},
};

TEST(SnapshotPath, NextFreeNumberInRealFolder) {
    for (const FolderCase& c : folderCases) {
        SCOPED_TRACE(c.name);
        TempFolder base;
        ASSERT_FALSE(base.path.empty());
        const std::string folder = base.path + "/snapshot";
        if (c.folderExists) {
            ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        }
        for (const std::string& file : c.files) {
            if (file.back() == '/') {
                ASSERT_EQ(mkdir((folder + "/" + file).c_str(), 0755), 0);
            } else {
                base.Write("snapshot/" + file);
            }
        }
        ResourceLoader resources((base.path + "/").c_str());
        char path[MAX_PATH] = "";
        bool made = NextSnapshotPath(resources, path, sizeof(path));
        struct stat info;
        EXPECT_EQ(stat(folder.c_str(), &info), 0) << "the folder is made when missing";
        if (!c.next) {
            EXPECT_FALSE(made);
            continue;
        }
        ASSERT_TRUE(made);
        // The path is the folder under the base directory, with either separator before the name.
        std::string got = path;
        ASSERT_GT(got.size(), folder.size());
        EXPECT_EQ(got.substr(0, folder.size()), folder);
        EXPECT_TRUE(got[folder.size()] == '/' || got[folder.size()] == '\\');
        EXPECT_EQ(got.substr(folder.size() + 1), c.next);
    }
}

TEST(SnapshotPath, TooLongBaseDirectoryIsRefused) {
    ResourceLoader resources("/tmp/");
    std::string longBase(MAX_PATH - 5, 'a');
    longBase[0] = '/';
    longBase.back() = '/';
    std::snprintf(resources.baseDirectory, sizeof(resources.baseDirectory), "%s", longBase.c_str());
    char path[MAX_PATH];
    EXPECT_FALSE(NextSnapshotPath(resources, path, sizeof(path)));
    // A result buffer too small for the path.
    TempFolder base;
    ResourceLoader ok((base.path + "/").c_str());
    char small[8];
    EXPECT_FALSE(NextSnapshotPath(ok, small, sizeof(small)));
}

}  // namespace
