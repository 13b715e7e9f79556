#include "model/file_read.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FileRead ReadRegularFile(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>* out) {
    out->clear();
    // Non-blocking, so opening a FIFO returns at once instead of waiting for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return FileRead::CannotOpen;
    struct stat st {};
    FileRead result = FileRead::Ok;
    if (::fstat(fd, &st) != 0)
        result = FileRead::ReadFailed;
    else if (!S_ISREG(st.st_mode))
        result = FileRead::NotRegular;
    else if (static_cast<std::uint64_t>(st.st_size) > maxBytes)
        result = FileRead::TooLarge;
    if (result != FileRead::Ok) {
        ::close(fd);
        return result;
    }
    // The file may grow meanwhile: read at most one byte past the cap to notice.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.st_size) + 1);
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            result = FileRead::ReadFailed;
            break;
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
        if (got > maxBytes) {
            result = FileRead::TooLarge;
            break;
        }
        if (got == bytes.size() && got <= maxBytes)
            bytes.resize(std::min(maxBytes + 1, bytes.size() * 2)); // it grew: keep reading up to the cap
    }
    ::close(fd);
    if (result != FileRead::Ok)
        return result;
    bytes.resize(got);
    *out = std::move(bytes);
    return FileRead::Ok;
}
