// Temporary folders for the tests' files.
#include "tests/support/TempFolder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace testsupport {

// Makes a uniquely named folder for a test and removes it afterwards. mkdtemp replaces the X
// characters in place, hence the writable, null-terminated copy of the pattern.
TempFolder::TempFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/vorelin_test_XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data())) path = buffer.data();
}

TempFolder::~TempFolder() {
    if (path.empty()) return;
    std::error_code ignored;
    // The error_code overload reports failures there instead of throwing a filesystem error out of
    // the destructor.
    std::filesystem::remove_all(path, ignored);
}

void TempFolder::Write(const std::string& name, const std::string& bytes) const {
    std::FILE* file = std::fopen((path + "/" + name).c_str(), "wb");
    // A file that cannot be opened is skipped without any report.
    if (!file) return;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

}  // namespace testsupport
