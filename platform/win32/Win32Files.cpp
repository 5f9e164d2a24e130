// Files, folders, enumeration and temporary files over POSIX. Every call takes paths with
// slashes or backslashes; paths of MAX_PATH characters or more are refused, as the 8-bit
// Windows calls do.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/Win32Links.h"
#include "platform/win32/Win32Private.h"

using namespace win32;

namespace {

// Gives Win32 file and search handles a POSIX descriptor or a list of matches behind them. Opening
// a file or starting a search builds an object and passes it to the handle table; later calls look
// it up by handle and kind, and the closing calls take it out of the table and delete it. Calls
// that work on names alone, such as moving or deleting, keep no object. Incoming names go through
// PosixPath before they reach the system, and errno values are turned into Win32 error codes for
// SetLastError.
struct FileObject : Object {
    FileObject() : Object(Kind::File), fd(-1) {}
    ~FileObject() override {
        if (fd >= 0) close(fd);
    }
    // Owned by this object and closed by its destructor. It is -1 until a file is open; 0 is a
    // valid descriptor, hence the >= 0 test there.
    int fd;
};

struct FindEntry {
    std::string name;
    bool directory;
    uint64_t size;
    struct timespec modified;
};

struct FindObject : Object {
    FindObject() : Object(Kind::Find), next(0) {}
    std::vector<FindEntry> entries;
    // Index of the entry FindNextFileA hands out next; equal to entries.size() once all are used
    // up.
    size_t next;
};

// Folds ASCII letters only, whatever the locale. The unsigned parameter keeps bytes from 0x80 up
// from turning negative.
int LowerAscii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

// Windows wildcard match without regard to case: '*' any run of characters, '?' any one.
bool WildcardMatch(const char* pattern, const char* name) {
    // The last '*' seen and the place in the name where matching after it was last tried. On a
    // mismatch the star takes one more character and matching restarts behind it. With "*.txt" and
    // "a.b.txt", the first dot matches, 'b' fails against 't', and the retries reach the second
    // dot, from which the rest fits.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name) {
        // Tested before the literal comparison, because a POSIX name may itself contain '*' and
        // would otherwise use up the wildcard as a plain character.
        if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (*pattern == '?' || (*pattern && LowerAscii(*pattern) == LowerAscii(*name))) {
            ++pattern;
            ++name;
        } else if (star) {
            // Only the latest star is retried: whatever an earlier one could take in, this one can
            // take in as well.
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    // The name is used up, so anything left in the pattern other than stars means the name was too
    // short.
    return *pattern == 0;
}

// Names that differ only in case compare as equal, so their order among themselves is not fixed.
bool NameLess(const FindEntry& a, const FindEntry& b) { return strcasecmp(a.name.c_str(), b.name.c_str()) < 0; }

// 11644473600 is the number of seconds from 1601 to 1970. Nanoseconds below a full 100 are cut
// off: 1 second and 250 nanoseconds after 1970 began gives 116444736010000002.
FILETIME ToFileTime(const struct timespec& t) {
    // 100-nanosecond intervals since 1601-01-01.
    uint64_t value =
        (static_cast<uint64_t>(t.tv_sec) + 11644473600ull) * 10000000ull + static_cast<uint64_t>(t.tv_nsec) / 100;
    FILETIME result;
    result.dwLowDateTime = static_cast<DWORD>(value);
    result.dwHighDateTime = static_cast<DWORD>(value >> 32);
    return result;
}

void FillFindData(const FindEntry& entry, LPWIN32_FIND_DATAA data) {
    std::memset(data, 0, sizeof(*data));
    data->dwFileAttributes = entry.directory ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    // All three times are the modification time, the only one FindEntry keeps.
    data->ftCreationTime = data->ftLastAccessTime = data->ftLastWriteTime = ToFileTime(entry.modified);
    data->nFileSizeHigh = static_cast<DWORD>(entry.size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(entry.size);
    // Copies the terminating zero too. The name must be shorter than MAX_PATH to fit;
    // FindFirstFileA skips longer ones.
    std::memcpy(data->cFileName, entry.name.c_str(), entry.name.size() + 1);
}

}  // namespace

namespace win32 {

// On failure the last error is set and out is left as it was, so callers can return at once.
// MAX_PATH counts the terminating zero, so MAX_PATH - 1 characters is the longest path accepted.
bool PosixPath(const char* path, std::string& out) {
    if (!path) {
        SetLastError(ErrorInvalidParameter);
        return false;
    }
    size_t length = std::strlen(path);
    if (length >= MAX_PATH) {
        SetLastError(ErrorFilenameTooLong);
        return false;
    }
    out.assign(path, length);
    std::replace(out.begin(), out.end(), '\\', '/');
    return true;
}

}  // namespace win32

// Unlike PosixPath, this is limited by the caller's buffer instead of MAX_PATH and sets no last
// error. Nothing is written when the result would not fit with its zero.
bool Win32_ToPosixPath(const char* path, char* out, size_t size) {
    if (!path || !out || size == 0) return false;
    size_t length = std::strlen(path);
    if (length >= size) return false;
    for (size_t i = 0; i <= length; ++i) out[i] = path[i] == '\\' ? '/' : path[i];
    return true;
}

HANDLE WINAPI CreateFileA(LPCSTR fileName, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                          DWORD disposition, DWORD flags, HANDLE templateFile) {
    (void)shareMode;
    (void)security;
    (void)flags;
    (void)templateFile;
    std::string path;
    if (!PosixPath(fileName, path)) return INVALID_HANDLE_VALUE;
    int mode;
    if ((access & GENERIC_READ) && (access & GENERIC_WRITE))
        mode = O_RDWR;
    else if (access & GENERIC_WRITE)
        mode = O_WRONLY;
    else
        mode = O_RDONLY;
    // The disposition decides whether a missing file is created and an existing one emptied. For
    // CREATE_NEW, O_EXCL makes the existence check and the creation one step.
    switch (disposition) {
    case CREATE_NEW: mode |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: mode |= O_CREAT | O_TRUNC; break;
    case OPEN_EXISTING: break;
    case OPEN_ALWAYS: mode |= O_CREAT; break;
    case TRUNCATE_EXISTING: mode |= O_TRUNC; break;
    default: SetLastError(ErrorInvalidParameter); return INVALID_HANDLE_VALUE;
    }
    // A file without any write permission is read-only, also for the superuser, whom open()
    // would let write it.
    struct stat existing;
    if ((access & GENERIC_WRITE) && stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) &&
        (existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        SetLastError(ErrorAccessDenied);
        return INVALID_HANDLE_VALUE;
    }
    // The umask reduces 0666 for a new file. O_CLOEXEC keeps the descriptor out of programs
    // started by exec.
    int fd = open(path.c_str(), mode | O_CLOEXEC, 0666);
    if (fd < 0) {
        SetLastError(ErrorFromErrno(errno));
        return INVALID_HANDLE_VALUE;
    }
    struct stat info;
    // A folder can be opened read-only with open(), so it has to be turned away here, after the
    // open.
    if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        close(fd);
        SetLastError(ErrorAccessDenied);
        return INVALID_HANDLE_VALUE;
    }
    FileObject* file = new FileObject;
    file->fd = fd;
    uintptr_t handle = AddHandle(file);
    // Without a handle the object still belongs to this function; deleting it also closes fd. Once
    // a handle exists, CloseHandle is what deletes it.
    if (!handle) {
        delete file;
        return INVALID_HANDLE_VALUE;
    }
    return reinterpret_cast<HANDLE>(handle);
}

DWORD WINAPI GetFileSize(HANDLE file, LPDWORD sizeHigh) {
    FileObject* object = Lookup<FileObject>(file, Kind::File);
    struct stat info;
    if (!object || fstat(object->fd, &info) != 0) {
        SetLastError(ErrorInvalidHandle);
        return INVALID_FILE_SIZE;
    }
    uint64_t size = static_cast<uint64_t>(info.st_size);
    if (sizeHigh) *sizeHigh = static_cast<DWORD>(size >> 32);
    // A low half of 0xFFFFFFFF equals INVALID_FILE_SIZE, as for a file of 0x1FFFFFFFF bytes. The
    // cleared error lets the caller tell such a size from a failure.
    SetLastError(ErrorSuccess);
    return static_cast<DWORD>(size);
}

BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED overlapped) {
    if (read) *read = 0;
    FileObject* object = Lookup<FileObject>(file, Kind::File);
    if (!object || overlapped || (!buffer && toRead)) {
        SetLastError(object ? ErrorInvalidParameter : ErrorInvalidHandle);
        return FALSE;
    }
    DWORD total = 0;
    // One read() may deliver less than asked, so it is repeated until the buffer is full or the
    // file ends. Asking for 300 bytes of a 100-byte file reads 100, then 0, and returns TRUE with
    // a count of 100.
    while (total < toRead) {
        ssize_t n = ::read(object->fd, static_cast<char*>(buffer) + total, toRead - total);
        if (n < 0) {
            // A signal interrupted the call before any data came; the same part is asked for
            // again.
            if (errno == EINTR) continue;
            SetLastError(ErrorFromErrno(errno));
            if (read) *read = total;
            return FALSE;
        }
        if (n == 0) break;
        total += static_cast<DWORD>(n);
    }
    if (read) *read = total;
    return TRUE;
}

BOOL WINAPI WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD written, LPOVERLAPPED overlapped) {
    if (written) *written = 0;
    FileObject* object = Lookup<FileObject>(file, Kind::File);
    if (!object || overlapped || (!buffer && toWrite)) {
        SetLastError(object ? ErrorInvalidParameter : ErrorInvalidHandle);
        return FALSE;
    }
    DWORD total = 0;
    // A write() may take only part of the data; the next one goes on behind the bytes already
    // accepted.
    while (total < toWrite) {
        ssize_t n = ::write(object->fd, static_cast<const char*>(buffer) + total, toWrite - total);
        if (n < 0) {
            if (errno == EINTR) continue;
            SetLastError(ErrorFromErrno(errno));
            // Bytes written before the error are in the file, so the caller is told how many.
            if (written) *written = total;
            return FALSE;
        }
        total += static_cast<DWORD>(n);
    }
    if (written) *written = total;
    return TRUE;
}

BOOL WINAPI FlushFileBuffers(HANDLE file) {
    FileObject* object = Lookup<FileObject>(file, Kind::File);
    if (!object) {
        SetLastError(ErrorInvalidHandle);
        return FALSE;
    }
    if (fsync(object->fd) != 0) {
        SetLastError(ErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

DWORD WINAPI GetFinalPathNameByHandleA(HANDLE file, LPSTR path, DWORD size, DWORD flags) {
    FileObject* object = Lookup<FileObject>(file, Kind::File);
    if (!object || flags != 0) {
        SetLastError(object ? ErrorInvalidParameter : ErrorInvalidHandle);
        return 0;
    }
    char link[64];
    // On Linux this link leads to the path of the open file, so the name follows a rename made
    // since the file was opened.
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", object->fd);
    char target[4096];
    ssize_t length = readlink(link, target, sizeof target);
    // readlink cuts a long path without notice and adds no zero, so a completely filled buffer
    // counts as too long. A target without a leading slash is no file path, as with a pipe.
    if (length <= 0 || static_cast<size_t>(length) >= sizeof target || target[0] != '/') {
        SetLastError(length < 0 ? ErrorFromErrno(errno) : ErrorFilenameTooLong);
        return 0;
    }
    // The size returned here includes the zero, the length returned on success does not: a path of
    // 10 characters gives 11 when size is 10, and 10 when size is 11.
    if (!path || static_cast<DWORD>(length) + 1 > size) return static_cast<DWORD>(length) + 1;
    for (ssize_t i = 0; i < length; ++i) path[i] = target[i] == '/' ? '\\' : target[i];
    path[length] = 0;
    return static_cast<DWORD>(length);
}

// Serves file and timer handles. Search handles are of another kind and are closed with FindClose.
BOOL WINAPI CloseHandle(HANDLE object) {
    Object* file = RemoveHandle(reinterpret_cast<uintptr_t>(object), Kind::File);
    if (!file) file = RemoveHandle(reinterpret_cast<uintptr_t>(object), Kind::Timer);
    if (!file) {
        SetLastError(ErrorInvalidHandle);
        return FALSE;
    }
    delete file;
    return TRUE;
}

// The whole folder is read and matched at once; FindNextFileA walks the matches in order of
// their names without regard to case.
HANDLE WINAPI FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data) {
    std::string path;
    if (!data || !PosixPath(pattern, path)) return INVALID_HANDLE_VALUE;
    size_t slash = path.rfind('/');
    // The folder keeps its slash so that a pattern in the root still names "/". "saves\*.dat"
    // becomes folder "saves/" and mask "*.dat"; the second slash added below does no harm in a
    // POSIX path.
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    std::string mask = slash == std::string::npos ? path : path.substr(slash + 1);
    if (mask.empty()) {
        SetLastError(ErrorFileNotFound);
        return INVALID_HANDLE_VALUE;
    }
    // "*.*" matches every name, also names without a dot.
    if (mask == "*.*") mask = "*";
    DIR* dir = opendir(folder.c_str());
    if (!dir) {
        // ENOENT from opendir means the folder itself is missing, which is reported differently
        // from a folder without matches.
        SetLastError(errno == ENOENT ? ErrorPathNotFound : ErrorFromErrno(errno));
        return INVALID_HANDLE_VALUE;
    }
    FindObject* find = new FindObject;
    // readdir also yields "." and "..", which are matched like other names.
    while (struct dirent* entry = readdir(dir)) {
        size_t length = std::strlen(entry->d_name);
        if (length >= MAX_PATH || !WildcardMatch(mask.c_str(), entry->d_name)) continue;
        FindEntry found;
        found.name = entry->d_name;
        // These values stay when stat fails, for example on a link whose target is gone; the entry
        // is still listed, as an empty file.
        found.directory = false;
        found.size = 0;
        found.modified = timespec();
        struct stat info;
        std::string full = folder + "/" + found.name;
        if (stat(full.c_str(), &info) == 0) {
            found.directory = S_ISDIR(info.st_mode);
            found.size = static_cast<uint64_t>(info.st_size);
            found.modified = info.st_mtim;
        }
        find->entries.push_back(found);
    }
    closedir(dir);
    if (find->entries.empty()) {
        delete find;
        SetLastError(ErrorFileNotFound);
        return INVALID_HANDLE_VALUE;
    }
    std::sort(find->entries.begin(), find->entries.end(), NameLess);
    FillFindData(find->entries[0], data);
    // Entry 0 has just been handed out, so FindNextFileA goes on with entry 1.
    find->next = 1;
    uintptr_t handle = AddHandle(find);
    if (!handle) {
        delete find;
        return INVALID_HANDLE_VALUE;
    }
    return reinterpret_cast<HANDLE>(handle);
}

BOOL WINAPI FindNextFileA(HANDLE find, LPWIN32_FIND_DATAA data) {
    FindObject* object = Lookup<FindObject>(find, Kind::Find);
    if (!object || !data) {
        SetLastError(ErrorInvalidHandle);
        return FALSE;
    }
    // The normal end of a search: ErrorNoMoreFiles sets it apart from a bad handle, and data is
    // left untouched.
    if (object->next >= object->entries.size()) {
        SetLastError(ErrorNoMoreFiles);
        return FALSE;
    }
    FillFindData(object->entries[object->next++], data);
    return TRUE;
}

BOOL WINAPI FindClose(HANDLE find) {
    Object* object = RemoveHandle(reinterpret_cast<uintptr_t>(find), Kind::Find);
    if (!object) {
        SetLastError(ErrorInvalidHandle);
        return FALSE;
    }
    delete object;
    return TRUE;
}

BOOL WINAPI CreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES security) {
    (void)security;
    std::string posix;
    if (!PosixPath(path, posix)) return FALSE;
    // Creates the last folder of the path only; its parents must exist, and an existing folder is
    // a failure. The umask reduces 0777.
    if (mkdir(posix.c_str(), 0777) != 0) {
        SetLastError(ErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

BOOL WINAPI DeleteFileA(LPCSTR fileName) {
    std::string posix;
    if (!PosixPath(fileName, posix)) return FALSE;
    struct stat info;
    // The error unlink gives for a folder differs between systems, so folders are refused first
    // with one fixed code. stat follows links, so a link to a folder is refused too.
    if (stat(posix.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        SetLastError(ErrorAccessDenied);
        return FALSE;
    }
    if (unlink(posix.c_str()) != 0) {
        SetLastError(ErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

namespace {

// fsync of a file or a folder by name; false when it cannot be opened or flushed.
bool SyncPath(const std::string& path, bool folder) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | (folder ? O_DIRECTORY : 0));
    if (fd < 0) return false;
    bool synced = fsync(fd) == 0;
    close(fd);
    return synced;
}

// The folder whose entry for path must be flushed: "a/b" gives "a", "/b" gives "/" and "b" gives
// ".".
std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

// Without MOVEFILE_REPLACE_EXISTING an existing target is refused; with it the target is
// replaced in one step (rename), so a reader sees either the old or the new file.
BOOL WINAPI MoveFileExA(LPCSTR existingName, LPCSTR newName, DWORD flags) {
    std::string from, to;
    if (!PosixPath(existingName, from) || !PosixPath(newName, to)) return FALSE;
    struct stat info;
    // lstat does not follow links, so a link whose target is gone also counts as an existing name.
    if (!(flags & MOVEFILE_REPLACE_EXISTING) && lstat(to.c_str(), &info) == 0) {
        SetLastError(ErrorAlreadyExists);
        return FALSE;
    }
    // Write-through: the data and the name of the file are on the disk before the rename, so
    // that a power cut after it cannot leave the new name on an empty file.
    if ((flags & MOVEFILE_WRITE_THROUGH) && (!SyncPath(from, false) || !SyncPath(FolderOf(from), true))) {
        SetLastError(ErrorFromErrno(errno));
        return FALSE;
    }
    // rename works within one file system only; a move to another one fails here, as there is no
    // copying instead.
    if (rename(from.c_str(), to.c_str()) != 0) {
        SetLastError(ErrorFromErrno(errno));
        return FALSE;
    }
    // The rename changed the target's folder, which needs its own flush before the new name is
    // sure to be on the disk.
    if ((flags & MOVEFILE_WRITE_THROUGH) && !SyncPath(FolderOf(to), true)) {
        // The move is done; only its flush failed.
        SetLastError(ErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

// TMPDIR when it names an absolute folder, else /tmp; with backslashes and a trailing one.
// When the buffer is too small nothing is written and the size needed (with the zero) is
// returned.
DWORD WINAPI GetTempPathA(DWORD size, LPSTR buffer) {
    const char* base = std::getenv("TMPDIR");
    std::string path = (base && base[0] == '/') ? base : "/tmp";
    std::replace(path.begin(), path.end(), '/', '\\');
    if (path.back() != '\\') path += '\\';
    // For "/tmp" the result is "\tmp\": 5 characters, so a size below 6 returns 6, and success
    // returns 5.
    if (!buffer || path.size() + 1 > size) return static_cast<DWORD>(path.size() + 1);
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return static_cast<DWORD>(path.size());
}

// "<path>\<up to three prefix characters><hex number>.TMP". With unique 0 a number is chosen
// and the empty file is created; otherwise only the name is made. tempFileName holds MAX_PATH
// characters; a name that would not fit is refused (result 0).
UINT WINAPI GetTempFileNameA(LPCSTR path, LPCSTR prefix, UINT unique, LPSTR tempFileName) {
    if (!path || !tempFileName) {
        SetLastError(ErrorInvalidParameter);
        return 0;
    }
    std::string folder = path;
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
    std::string start = folder + std::string(prefix ? prefix : "").substr(0, 3);
    auto makeName = [&](UINT number) {
        char hex[16];
        // Only the low 16 bits count, giving one to four digits: folder "\tmp", prefix "abcd" and
        // number 0x1A2B make "\tmp\abc1A2B.TMP".
        std::snprintf(hex, sizeof(hex), "%X.TMP", number & 0xFFFF);
        return start + hex;
    };
    if (unique != 0) {
        std::string name = makeName(unique);
        if (name.size() >= MAX_PATH) {
            SetLastError(ErrorFilenameTooLong);
            return 0;
        }
        std::memcpy(tempFileName, name.c_str(), name.size() + 1);
        return unique & 0xFFFF;
    }
    // Mixing the clock with the process id makes processes running together likely to start at
    // different numbers.
    UINT number = (GetTickCount() ^ static_cast<UINT>(getpid())) & 0xFFFF;
    for (int attempt = 0; attempt < 0x10000; ++attempt, number = (number + 1) & 0xFFFF) {
        // 0 is the failure result, so it cannot be a file's number. The loop steps through all
        // 65536 values once, going from 0xFFFF back to 0.
        if (number == 0) continue;
        std::string name = makeName(number);
        std::string posix;
        if (!PosixPath(name.c_str(), posix)) return 0;
        // O_EXCL checks for the name and creates the file in one step, so two callers cannot be
        // given the same one.
        int fd = open(posix.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            close(fd);
            std::memcpy(tempFileName, name.c_str(), name.size() + 1);
            return number;
        }
        // Only a taken name is worth another number; an error such as a missing folder would come
        // back for each of them.
        if (errno != EEXIST) {
            SetLastError(ErrorFromErrno(errno));
            return 0;
        }
    }
    SetLastError(ErrorFileExists);
    return 0;
}
