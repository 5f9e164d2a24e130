// A fresh empty folder for a test's files, removed with everything in it when the object goes.
#pragma once

#include <string>

namespace testsupport {

// Made under TMPDIR, or /tmp when that is not set; path is empty when the folder could not be
// made.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // A file of the folder with the given bytes.
    void Write(const std::string& name, const std::string& bytes = "x") const;

    std::string path;
};

}  // namespace testsupport
