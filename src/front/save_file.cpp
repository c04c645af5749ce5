/*
 * Loads, replaces and sets aside the save at path_ through POSIX calls and std::filesystem. A
 * write creates the new file, fills it, syncs and closes it, and touches path_ only with the
 * closing rename. Failures are returned rather than thrown from the filesystem calls here, which
 * all take an error code.
 */
#include "front/save_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "content/folder.h"
#include "basics/format.h"

namespace cr::front {

namespace fs = std::filesystem;

SaveStore::Read SaveFile::read(std::string& text, std::string& why) {
    std::error_code ec;
    // The link itself is looked at, not its target, so a dangling link goes on to the read instead
    // of counting as Missing.
    if (fs::symlink_status(path_, ec).type() == fs::file_type::not_found) return Read::Missing;
    why = content::read_small_file(path_, kMaxSaveBytes, text);
    return why.empty() ? Read::Found : Read::Unreadable;
}

bool SaveFile::write(const std::string& text, std::string& why) {
    const fs::path fresh = new_path();
    std::error_code ec;
    // A bare file name has no parent to create. The error code goes unread because a folder that
    // is still absent makes the open below fail.
    if (!path_.parent_path().empty()) fs::create_directories(path_.parent_path(), ec);
    const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = basics::format("{}: {}", basics::printable(fresh.string()), std::strerror(errno));
        return false;
    }
    std::size_t done = 0;
    while (done < text.size()) {
        // A write may take only part of the text, so each pass goes on from `done`.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            why = basics::format("{}: {}", basics::printable(fresh.string()), std::strerror(errno));
            ::close(fd);
            fs::remove(fresh, ec);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    // On the disk before the rename makes it the save.
    const bool synced = ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!synced || !closed) {
        why = basics::format("{}: {}", basics::printable(fresh.string()), std::strerror(errno));
        fs::remove(fresh, ec);
        return false;
    }
    if (before_rename && !before_rename()) return true;
    fs::rename(fresh, path_, ec);
    if (ec) {
        why = basics::format("{}: {}", basics::printable(path_.string()), ec.message());
        return false;
    }
    return true;
}

std::string SaveFile::keep_aside() {
    std::error_code ec;
    fs::rename(path_, aside_path(), ec);
    return ec ? std::string() : basics::printable(aside_path().string());
}

}  // namespace cr::front
