// Fuzz target of the best-score file: the input as the content of a best-score file is read, the
// score must be exactly what the 8-byte format gives (0 for anything else), and writing that
// score back and reading it again must give it unchanged, with no temporary file left over.
#include <dirent.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/BestScoreFile.h"

namespace {

const std::string& Folder() {
    static const std::string folder = [] {
        // A memory file system where there is one: the target writes a file every input.
        std::string pattern =
            access("/dev/shm", W_OK) == 0 ? "/dev/shm/bestscorefuzz_XXXXXX" : "/tmp/bestscorefuzz_XXXXXX";
        if (!mkdtemp(&pattern[0])) std::abort();
        return pattern;
    }();
    return folder;
}

int EntriesIn(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return -1;
    int count = 0;
    while (dirent* entry = readdir(dir))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) ++count;
    closedir(dir);
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string file = Folder() + "/shoot.bst";
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, out) != size) std::abort();
    std::fclose(out);

    int32_t expected = 0;
    if (size >= 8 && std::memcmp(data, "BST\0", 4) == 0)
        expected = static_cast<int32_t>(static_cast<uint32_t>(data[4]) | static_cast<uint32_t>(data[5]) << 8 |
                                        static_cast<uint32_t>(data[6]) << 16 | static_cast<uint32_t>(data[7]) << 24);
    int32_t score = ReadBestScoreFrom(file.c_str());
    if (score != expected) std::abort();

    if (!WriteBestScoreTo(file.c_str(), score ^ 0x5a5a5a5a)) std::abort();
    if (ReadBestScoreFrom(file.c_str()) != (score ^ 0x5a5a5a5a)) std::abort();
    if (EntriesIn(Folder()) != 1) std::abort();  // the file itself, no temporary beside it
    return 0;
}
