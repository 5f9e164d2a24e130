// Practice settings files of any content: read as settings the set-up can use (at least one row
// of the chart, a known script and romaji style), or as the defaults; whatever is read is
// written back and read again unchanged.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/BoardRules.h"
#include "game/PracticeSettings.h"

namespace {

// One file of this process under the temporary folder, made on the first call.
const std::string& FileName() {
    static std::string name = [] {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/practice_fuzz_XXXXXX";
        int fd = mkstemp(&pattern[0]);
        if (fd >= 0) close(fd);
        return pattern;
    }();
    return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* name = FileName().c_str();
    std::FILE* file = std::fopen(name, "wb");
    if (!file) return 0;
    if (size > 0) std::fwrite(data, 1, size, file);
    std::fclose(file);

    PracticeSettings read = ReadPracticeSettingsFrom(name);
    if (read.rows == 0 || read.rows >= (1u << 10) || read.script < 0 || read.script >= PracticeScripts ||
        read.romajiStyle < 0 || read.romajiStyle >= RomajiStyles) {
        std::abort();
    }
    if (!WritePracticeSettingsTo(name, read)) std::abort();
    PracticeSettings again = ReadPracticeSettingsFrom(name);
    if (again.rows != read.rows || again.script != read.script || again.romajiStyle != read.romajiStyle) {
        std::abort();
    }
    std::remove(name);
    return 0;
}
