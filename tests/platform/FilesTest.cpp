// Kernel calls over POSIX: files with either separator, wildcard enumeration, moving and
// deleting, temporary files, the program's path, dynamic libraries, clocks, critical sections.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/Windows.h"
#include "tests/support/TempFolder.h"

namespace {

// Works on its own copy, so the caller keeps the original spelling: "/tmp/a" comes back as
// "\tmp\a".
std::string Backslashed(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// Write and Read go through standard streams, not through the calls under test, so a wrong file
// call cannot hide itself by being used for the check as well.
class FilesTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running. With an empty dir the paths would
    // start at the root, as in "/out.bin".
    void SetUp() override {
        ASSERT_FALSE(folder.path.empty());
        dir = folder.path;
    }
    // The stream is a temporary: the file is flushed and closed when the statement ends, before
    // the next call looks for it. An existing file of that name is emptied first.
    void Write(const std::string& name, const std::string& content) {
        std::ofstream(dir + "/" + name, std::ios::binary) << content;
    }
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    std::string Read(const std::string& name) {
        std::ifstream in(dir + "/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Every name that FindFirstFileA/FindNextFileA give for a pattern, "/" marking folders.
    std::vector<std::string> Find(const std::string& pattern) {
        std::vector<std::string> names;
        WIN32_FIND_DATAA data;
        HANDLE find = FindFirstFileA(Backslashed(dir + "/" + pattern).c_str(), &data);
        // No match is an ordinary result here, an empty list; the handle checks below need a
        // search that was opened.
        if (find == INVALID_HANDLE_VALUE) return names;
        // FindFirstFileA has already filled data with the first match, so it is stored before the
        // next one is asked for.
        do {
            // This local hides the fixture's folder member inside the loop.
            bool folder = data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
            names.push_back(std::string(data.cFileName) + (folder ? "/" : ""));
        } while (FindNextFileA(find, &data));
        // Read straight after the loop, before FindClose or another call can replace the last
        // error.
        EXPECT_EQ(GetLastError(), 18u);  // no more files
        EXPECT_TRUE(FindClose(find));
        // The first close ends the handle's life, so closing it again has to fail.
        EXPECT_FALSE(FindClose(find));
        return names;
    }
    testsupport::TempFolder folder;  // removed with its files when the test ends
    // Kept with forward slashes; tests pass it through Backslashed where the other separator is
    // wanted.
    std::string dir;
};

TEST_F(FilesTest, WildcardsMatchWithoutRegardToCase) {
    Write("Alpha.TXT", "a");
    Write("beta.txt", "bb");
    Write("gamma.dat", "");
    Write("noext", "");
    ASSERT_EQ(mkdir((dir + "/Sub").c_str(), 0777), 0);
    typedef std::vector<std::string> Names;
    // The patterns cover the rules that are easy to lose: "*.*" also takes "noext", which has no
    // dot, "x*" does not find the x inside "noext", and "*a*a*" skips "beta.txt", which has a
    // single a.
    struct Case {
        const char* pattern;
        Names names;
    } cases[] = {
        {"*.txt", {"Alpha.TXT", "beta.txt"}},
        {"?ETA.*", {"beta.txt"}},
        {"*", {"./", "../", "Alpha.TXT", "beta.txt", "gamma.dat", "noext", "Sub/"}},
        {"*.*", {"./", "../", "Alpha.TXT", "beta.txt", "gamma.dat", "noext", "Sub/"}},
        {"sub", {"Sub/"}},
        {"*a*a*", {"Alpha.TXT", "gamma.dat"}},
        {"x*", {}},
    };
    // The lists are compared in order too. The dot entries come first, then names sorted without
    // regard to case: "noext" stands before "Sub/", although S comes before n in ASCII.
    for (const Case& c : cases) EXPECT_EQ(Find(c.pattern), c.names) << c.pattern;

    WIN32_FIND_DATAA data;
    // A full name without wildcards, this time with forward slashes, finds just that file.
    HANDLE find = FindFirstFileA((dir + "/beta.txt").c_str(), &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.nFileSizeLow, 2u);
    FindClose(find);
    EXPECT_EQ(FindFirstFileA((dir + "/missing/*").c_str(), &data), INVALID_HANDLE_VALUE);
}

TEST_F(FilesTest, CreateReadWriteWithEitherSeparator) {
    // Written under the backslashed path and opened again below under the slashed one: both
    // spellings must reach the same file.
    std::string path = Backslashed(dir + "/out.bin");
    HANDLE out = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(out, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    // The zero in the middle counts: 5 + 1 + 5 = 11 bytes. A call that took the buffer for a C
    // string would stop after 5.
    EXPECT_TRUE(WriteFile(out, "hello\0world", 11, &written, nullptr));
    EXPECT_EQ(written, 11u);
    EXPECT_TRUE(CloseHandle(out));
    EXPECT_FALSE(CloseHandle(out));

    HANDLE in = CreateFileA((dir + "/out.bin").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_RANDOM_ACCESS, nullptr);
    ASSERT_NE(in, INVALID_HANDLE_VALUE);
    // Starts at a value other than 0, so the check below proves that GetFileSize stored the high
    // half.
    DWORD high = 99;
    EXPECT_EQ(GetFileSize(in, &high), 11u);
    EXPECT_EQ(high, 0u);
    char buffer[32] = {};
    DWORD read = 0;
    // Asks for 32 bytes of an 11 byte file: a short read at the end of the file is a success, and
    // read tells how much came.
    EXPECT_TRUE(ReadFile(in, buffer, sizeof(buffer), &read, nullptr));
    EXPECT_EQ(read, 11u);
    EXPECT_EQ(std::memcmp(buffer, "hello\0world", 11), 0);
    // Writing through a read handle fails and reports nothing written.
    EXPECT_FALSE(WriteFile(in, "x", 1, &written, nullptr));
    // written still held 11 from the first handle, so 0 shows that the failing call reset it.
    EXPECT_EQ(written, 0u);
    CloseHandle(in);
    EXPECT_FALSE(ReadFile(in, buffer, 1, &read, nullptr));

    EXPECT_EQ(CreateFileA((dir + "/none").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    // 2 is ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(GetLastError(), 2u);
    // A folder is not a file.
    EXPECT_EQ(CreateFileA(dir.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
}

TEST_F(FilesTest, PathsOfMaxPathCharactersAreRefused) {
    // The last part of the path alone has MAX_PATH characters, so the whole is too long whatever
    // the temporary folder is called.
    std::string longName = dir + "/" + std::string(MAX_PATH, 'n');
    WIN32_FIND_DATAA data;
    EXPECT_EQ(CreateFileA(longName.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(FindFirstFileA(longName.c_str(), &data), INVALID_HANDLE_VALUE);
    EXPECT_FALSE(CreateDirectoryA(longName.c_str(), nullptr));
    EXPECT_FALSE(DeleteFileA(longName.c_str()));
}

TEST_F(FilesTest, MoveReplacesOnlyWhenAskedAndDeleteLeavesFolders) {
    Write("new", "new");
    Write("old", "old");
    std::string from = Backslashed(dir + "/new"), to = Backslashed(dir + "/old");
    // Without the flag an existing target makes the move fail. The source must survive this too,
    // as the next move needs it.
    EXPECT_FALSE(MoveFileExA(from.c_str(), to.c_str(), 0));
    EXPECT_EQ(Read("old"), "old");
    EXPECT_TRUE(MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(Read("old"), "new");
    // The old name is gone: the file was moved, not copied.
    EXPECT_NE(access((dir + "/new").c_str(), F_OK), 0);

    std::string folder = Backslashed(dir + "/made");
    EXPECT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    EXPECT_FALSE(CreateDirectoryA(folder.c_str(), nullptr));
    EXPECT_EQ(GetLastError(), 183u);  // already exists
    // Deleting a file must not remove a folder, not even an empty one.
    EXPECT_FALSE(DeleteFileA(folder.c_str()));
    EXPECT_TRUE(DeleteFileA(to.c_str()));
    EXPECT_FALSE(DeleteFileA(to.c_str()));
}

TEST_F(FilesTest, TemporaryFilesAreUniqueAndCreatedEmpty) {
    char folder[MAX_PATH];
    DWORD length = GetTempPathA(MAX_PATH, folder);
    ASSERT_GT(length, 0u);
    EXPECT_EQ(std::strlen(folder), length);
    EXPECT_EQ(folder[length - 1], '\\');
    char tiny[2] = {'x', 'y'};
    // Success returns the length without the terminating zero, a buffer that is too small returns
    // the size needed with it. That is how a caller tells the two apart.
    EXPECT_EQ(GetTempPathA(sizeof(tiny), tiny), length + 1);  // size needed, nothing written
    EXPECT_EQ(tiny[0], 'x');

    std::string base = Backslashed(dir);
    char first[MAX_PATH], second[MAX_PATH];
    // The number 0 asks the call to pick a unique name and to create the file, which is why both
    // files can be opened below.
    UINT a = GetTempFileNameA(base.c_str(), "ico_", 0, first);
    UINT b = GetTempFileNameA(base.c_str(), "ico_", 0, second);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_STRNE(first, second);
    for (const char* name : {first, second}) {
        std::string text = name;
        // Only three characters of the prefix are used, so "ico_" becomes "ico". rfind from
        // position 0 tests for the start of the text alone.
        EXPECT_EQ(text.rfind(base + "\\ico", 0), 0u) << text;
        EXPECT_EQ(text.substr(text.size() - 4), ".TMP");
        HANDLE h = CreateFileA(name, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetFileSize(h, nullptr), 0u);
        CloseHandle(h);
    }
    // 255 characters of folder, a backslash, "ico" and ".TMP" make 263 before the number is added,
    // more than out can hold.
    std::string deep = std::string(MAX_PATH - 5, 'd');
    char out[MAX_PATH];
    EXPECT_EQ(GetTempFileNameA(deep.c_str(), "ico_", 0, out), 0u);
}

TEST(SystemTest, ModuleFileNameIsTheProgramWithBackslashes) {
    char expected[4096];
    // readlink writes no terminating zero: one byte is kept free for the one set below.
    ssize_t n = readlink("/proc/self/exe", expected, sizeof(expected) - 1);
    ASSERT_GT(n, 0);
    expected[n] = 0;
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    // A result equal to the buffer size would mean a path cut short, as the small buffer below
    // shows.
    ASSERT_LT(length, static_cast<DWORD>(MAX_PATH));
    EXPECT_EQ(std::string(path), Backslashed(expected));
    char cut[8];
    // Filled with something other than zero, so that the zero found in cut[7] must come from the
    // call.
    std::memset(cut, 'z', sizeof(cut));
    EXPECT_EQ(GetModuleFileNameA(nullptr, cut, sizeof(cut)), sizeof(cut));
    EXPECT_EQ(cut[7], 0);

    OSVERSIONINFOA version = {};
    EXPECT_FALSE(GetVersionExA(&version));  // the size field must be set
    version.dwOSVersionInfoSize = sizeof(version);
    ASSERT_TRUE(GetVersionExA(&version));
    // 5.1 is the version number of Windows XP.
    EXPECT_EQ(version.dwMajorVersion, 5u);
    EXPECT_EQ(version.dwMinorVersion, 1u);
}

TEST(SystemTest, DllNameOpensTheSharedLibraryBesideIt) {
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder = path;
    // The + 1 keeps the last backslash, so a file name can be appended directly: "\a\prog" gives
    // "\a\".
    folder = folder.substr(0, folder.rfind('\\') + 1);
    HMODULE library = LoadLibraryExA((folder + "w32probe.dll").c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    ASSERT_NE(library, nullptr);
    typedef int (*Probe)();
    typedef void (*AnyFunction)();
    // The step through a void function without parameters avoids the compiler's warning about
    // casting between unlike function types.
    Probe probe = reinterpret_cast<Probe>(reinterpret_cast<AnyFunction>(GetProcAddress(library, "ProbeValue")));
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe(), 42);
    EXPECT_EQ(GetProcAddress(library, "NoSuchExport"), nullptr);
    EXPECT_TRUE(FreeLibrary(library));
    EXPECT_FALSE(FreeLibrary(library));
    // A handle that was freed must be refused, not used to look into the unloaded library.
    EXPECT_EQ(GetProcAddress(library, "ProbeValue"), nullptr);
    EXPECT_EQ(LoadLibraryExA((folder + "missing.dll").c_str(), nullptr, 0), nullptr);
}

TEST(SystemTest, ClocksAndTheRecursiveCriticalSection) {
    LARGE_INTEGER frequency, before, after;
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    EXPECT_GT(frequency.QuadPart, 0);
    QueryPerformanceCounter(&before);
    DWORD tick = GetTickCount();
    Sleep(20);
    QueryPerformanceCounter(&after);
    // A fiftieth of a second is the 20 ms slept, in counter ticks: at a frequency of 1000000000
    // that is 20000000.
    EXPECT_GE(after.QuadPart - before.QuadPart, frequency.QuadPart / 50);
    EXPECT_GT(tick, 1000u);  // milliseconds since boot
    // Unsigned subtraction gives the right distance even if the tick count wraps round to 0 in
    // between.
    EXPECT_GE(GetTickCount() - tick, 20u);

    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    EnterCriticalSection(&section);
    EnterCriticalSection(&section);  // the owner may enter again
    // Atomic because this thread reads it while the other may be writing it, outside the section.
    std::atomic<bool> entered(false);
    std::thread other([&] {
        EnterCriticalSection(&section);
        entered = true;
        LeaveCriticalSection(&section);
    });
    // Two entries need two leaves: this one brings the count from two to one.
    LeaveCriticalSection(&section);
    // Gives the other thread time to get in, should the first leave have released the section too
    // early.
    Sleep(30);
    EXPECT_FALSE(entered);  // still held once
    LeaveCriticalSection(&section);
    // After the join the other thread has left the section, so the flag is final and the section
    // can be deleted.
    other.join();
    EXPECT_TRUE(entered);
    DeleteCriticalSection(&section);
}

}  // namespace
