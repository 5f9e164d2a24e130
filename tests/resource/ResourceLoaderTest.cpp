// The loader over real files: names against the base directory, absolute forms, separators,
// whole-file loads, enumeration, and names that do not fit the path buffer.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>

#include "engine/resource/ResourceLoader.h"
#include "tests/support/TempFolder.h"

namespace {

// Checks how a loader turns names into backslash paths, reads whole files and lists folders. The
// first tests need no files of their own: they compare paths, try lengths around the buffer limit
// and load an icon from the program's folder. The later ones run on a small temporary tree built
// by a fixture. Buffers from Load go back through ResourceLoader::Free. An enumeration keeps its
// search in the loader: a pattern starts it and a null pattern continues it, so one loader runs
// one search at a time.
TEST(ResourceLoaderTest, MakePathJoinsRelativeNamesAndKeepsAbsoluteOnes) {
    ResourceLoader loader("\\base\\dir\\");
    struct Case {
        const char* name;
        const char* path;
    } cases[] = {
        {"data/image/vesk.jpg", "\\base\\dir\\data\\image\\vesk.jpg"},
        {"data\\font/a.fnt", "\\base\\dir\\data\\font\\a.fnt"},
        {"/abs/x.png", "\\abs\\x.png"},
        {"\\abs\\y.png", "\\abs\\y.png"},
        {"C:/games/z.bst", "C:\\games\\z.bst"},
        {"shoot.bst", "\\base\\dir\\shoot.bst"},
        {"", "\\base\\dir\\"},
    };
    for (const Case& c : cases) {
        const char* path = loader.MakePath(c.name);
        ASSERT_NE(path, nullptr) << c.name;
        EXPECT_STREQ(path, c.path) << c.name;
    }
    EXPECT_EQ(loader.MakePath(nullptr), nullptr);
}

TEST(ResourceLoaderTest, NamesThatDoNotFitThePathBufferAreRefused) {
    std::string base = "\\b\\";  // 3 characters
    ResourceLoader loader(base.c_str());
    // With MAX_PATH at 260 and a base of 3, 256 letters give a path of 259 characters, which fills
    // the buffer together with the terminator. One letter more, as in tooLong, does not fit.
    std::string fits(MAX_PATH - 1 - base.size(), 'f');
    std::string tooLong(MAX_PATH - base.size(), 'g');
    ASSERT_NE(loader.MakePath(fits.c_str()), nullptr);
    EXPECT_EQ(std::string(loader.MakePath(fits.c_str())).size(), MAX_PATH - 1u);
    EXPECT_EQ(loader.MakePath(tooLong.c_str()), nullptr);
    EXPECT_EQ(loader.Load(tooLong.c_str(), nullptr), nullptr);
    EXPECT_EQ(loader.EnumerateFiles(tooLong.c_str()), nullptr);
    // 260 characters with the slash: one too many even though no base is put in front.
    std::string absolute = "/" + std::string(MAX_PATH - 1, 'a');
    EXPECT_EQ(loader.MakePath(absolute.c_str()), nullptr);

    // A base directory that does not fit is not used at all; absolute names still work.
    std::string hugeBase(300, 'h');
    ResourceLoader refused(hugeBase.c_str());
    // The name itself is short; it is refused because there is no base to join it to, rather than
    // being joined to a cut-off one.
    EXPECT_EQ(refused.MakePath("a.png"), nullptr);
    EXPECT_STREQ(refused.MakePath("/x"), "\\x");
}

TEST(ResourceLoaderTest, DefaultBaseIsTheProgramsFolderWhateverTheCurrentFolder) {
    ResourceLoader loader(nullptr);
    std::string base = loader.baseDirectory;
    ASSERT_FALSE(base.empty());
    EXPECT_EQ(base.back(), '\\');
    char self[4096];
    // readlink writes no terminator, so one byte is kept free for the zero added below.
    ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    ASSERT_GT(n, 0);
    self[n] = 0;
    // Keeps everything up to and including the last slash: "/opt/app/tests" gives "/opt/app/".
    std::string folder(self, std::string(self).rfind('/') + 1);
    std::replace(folder.begin(), folder.end(), '/', '\\');
    EXPECT_EQ(base, folder);

    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
    // From the root folder, a name resolved against the current folder would not find the data, so
    // a successful load shows that the base was used.
    ASSERT_EQ(chdir("/"), 0);
    uint32_t size = 0, again = 0;
    void* icon = loader.Load("data/icon/vorelin.ico", &size);
    void* same = loader.Load("data\\icon\\vorelin.ico", &again);
    // Restored before the pointers are checked, because a failed ASSERT returns at once and would
    // leave later tests in the root folder.
    ASSERT_EQ(chdir(cwd), 0);
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(same, nullptr);
    EXPECT_GT(size, 6u);
    EXPECT_EQ(size, again);
    // An icon file begins with a reserved zero word and then type 1, low byte first. memcmp is
    // needed since a string comparison would stop at the first zero.
    EXPECT_EQ(std::memcmp(icon, "\0\0\1\0", 4), 0);
    ResourceLoader::Free(icon);
    ResourceLoader::Free(same);
    ResourceLoader::Free(nullptr);
}

// Builds the same small tree anew for each test: three files, one of them empty, and three
// folders, one with a folder inside. `dir` keeps forward slashes for the system calls, while
// `base` is the same folder with backslashes and a trailing separator for the loader.
class LoaderFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder.path.empty());
        dir = folder.path;
        base = dir + "/";
        std::replace(base.begin(), base.end(), '/', '\\');
        std::ofstream(dir + "/empty.bin", std::ios::binary);
        // The explicit length keeps the zero byte and what follows it; from the bare literal only
        // "ab" would be written.
        std::ofstream(dir + "/data.bin", std::ios::binary) << std::string("ab\0cd", 5);
        std::ofstream(dir + "/b.txt") << "b";
        mkdir((dir + "/sub1").c_str(), 0777);
        mkdir((dir + "/Sub2").c_str(), 0777);
        mkdir((dir + "/only").c_str(), 0777);
        mkdir((dir + "/only/inner").c_str(), 0777);
    }
    // Runs one enumeration to its end, the first call with the pattern and the later ones with
    // null. Collecting into a set makes the result independent of the order in which the file
    // system lists names.
    std::set<std::string> All(ResourceLoader& loader, const char* pattern, bool folders) {
        std::set<std::string> names;
        for (const char* n = folders ? loader.EnumerateFolders(pattern) : loader.EnumerateFiles(pattern); n;
             n = folders ? loader.EnumerateFolders(nullptr) : loader.EnumerateFiles(nullptr))
            names.insert(n);
        return names;
    }
    testsupport::TempFolder folder;  // removed with its files when the test ends
    std::string dir;
    std::string base;
};

TEST_F(LoaderFilesTest, LoadsWholeFilesAndRefusesWhatCannotBeRead) {
    ResourceLoader loader(base.c_str());
    // Starts at a value no file here has, so the 0 below must have been written by Load.
    uint32_t size = 99;
    void* empty = loader.Load("empty.bin", &size);
    ASSERT_NE(empty, nullptr);  // an empty file is a buffer of size 0, not a failure
    EXPECT_EQ(size, 0u);
    ResourceLoader::Free(empty);

    void* data = loader.Load("data.bin", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(std::memcmp(data, "ab\0cd", 5), 0);
    ResourceLoader::Free(data);
    data = loader.Load((dir + "/data.bin").c_str(), nullptr);  // absolute, no size wanted
    EXPECT_NE(data, nullptr);
    ResourceLoader::Free(data);

    size = 77;
    EXPECT_EQ(loader.Load("missing.bin", &size), nullptr);
    // A failed load leaves the caller's size as it was.
    EXPECT_EQ(size, 77u);
    EXPECT_EQ(loader.Load("sub1", &size), nullptr);  // a folder
    EXPECT_EQ(loader.Load(nullptr, &size), nullptr);
}

TEST_F(LoaderFilesTest, EnumerationsSeparateFilesFromFoldersAndSkipDots) {
    ResourceLoader loader(base.c_str());
    EXPECT_EQ(loader.EnumerateFiles(nullptr), nullptr);  // before any search
    EXPECT_EQ(All(loader, "*", false), (std::set<std::string>{"b.txt", "data.bin", "empty.bin"}));
    EXPECT_EQ(loader.EnumerateFiles(nullptr), nullptr);  // after the end
    // Reaching the end also closes the search, not just returns null.
    EXPECT_EQ(loader.searchHandle, INVALID_HANDLE_VALUE);
    EXPECT_EQ(All(loader, "*.BIN", false), (std::set<std::string>{"data.bin", "empty.bin"}));
    EXPECT_EQ(All(loader, "*", true), (std::set<std::string>{"sub1", "Sub2", "only"}));
    // The lower-case pattern has to match "Sub2" as well: case is ignored in patterns.
    EXPECT_EQ(All(loader, "sub*", true), (std::set<std::string>{"sub1", "Sub2"}));
    // A folder of folders has no files; "." and ".." come first there and are skipped.
    EXPECT_EQ(loader.EnumerateFiles("only\\*"), nullptr);
    EXPECT_EQ(All(loader, "only/*", true), (std::set<std::string>{"inner"}));
    // Without wildcards: an existence test.
    EXPECT_STREQ(loader.EnumerateFolders("sub1"), "sub1");
    EXPECT_EQ(loader.EnumerateFolders("missing"), nullptr);
    // The name exists but is a file, so the folder search passes over it.
    EXPECT_EQ(loader.EnumerateFolders("b.txt"), nullptr);
    // A new pattern ends the search before it.
    ASSERT_NE(loader.EnumerateFiles("*"), nullptr);
    EXPECT_STREQ(loader.EnumerateFolders("only"), "only");
    // Had the "*" search still been open, this call could have gone on to its remaining entries,
    // such as sub1.
    EXPECT_EQ(loader.EnumerateFolders(nullptr), nullptr);
}

}  // namespace
