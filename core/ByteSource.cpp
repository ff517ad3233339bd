/*
 * Reads regular files front to back through a plain descriptor or a zlib handle; a source holds at
 * most one of the two, and its reading methods branch on which. A failed read sets a flag that
 * stops later reads until Close clears it. The prefetcher runs one such read on its own thread,
 * and the line reader cuts blocks into lines. Both only refer to the source, so it must outlive
 * their use of it.
 */
#include "core/ByteSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "core/FileUtil.h"
#include "core/TextUtil.h"

namespace {

constexpr std::int64_t kLargestCall = 1 << 30;
// zlib drops what one call decompressed when it meets damaged data, so gzip is read in
// pieces: a damaged stream keeps everything before the piece that holds the damage.
constexpr std::int64_t kLargestGzCall = 1 << 20;
constexpr std::int64_t kSkipBlock = 1 << 20;
constexpr std::int64_t kLineBlock = 64 * 1024;
// Floor of zlib's buffer: a 100-byte file gets 8 KiB, a 100 KiB file its own size, a larger one at
// most what the caller of Open asked for.
constexpr std::int64_t kSmallestGzBuffer = 8 * 1024;
constexpr std::int64_t kSmallGzipBlock = 64 * 1024;

gzFile Gz(void* handle) { return static_cast<gzFile>(handle); }

std::string OpenProblem(int error) {
    switch (error) {
    case ENOENT: return "there is no such file";
    case ENOTDIR: return "a folder of its path is a file";
    case EACCES: return "permission denied";
    case ENXIO: return "it is a socket or a device without a driver, not a file";
    default: return std::strerror(error);
    }
}

std::string NotRegularProblem(mode_t mode) {
    if (S_ISDIR(mode)) return "it is a folder, not a file";
    if (S_ISFIFO(mode)) return "it is a pipe (FIFO), not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a file";
    if (S_ISSOCK(mode)) return "it is a socket, not a file";
    return "it is not a regular file";
}

}  // namespace

int ByteSource::OpenRegularFile(const std::string& path, std::int64_t* bytes, std::string* problem) {
    // Non-blocking, so that opening a FIFO does not wait for a writer; it is refused below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (problem) *problem = path.empty() ? "no file is named" : OpenProblem(errno);
        return -1;
    }
    struct stat info {};
    const bool stated = ::fstat(fd, &info) == 0;
    if (!stated || !S_ISREG(info.st_mode)) {
        // The text is built before close, which could overwrite errno.
        if (problem) *problem = stated ? NotRegularProblem(info.st_mode) : OpenProblem(errno);
        ::close(fd);
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (bytes) *bytes = static_cast<std::int64_t>(info.st_size);
    return fd;
}

bool ByteSource::Open(const std::string& path, Compression compression, unsigned gzBufferBytes) {
    Close();
    std::int64_t bytes = 0;
    const int fd = OpenRegularFile(path, &bytes);
    if (fd < 0) return false;
    storedBytes_ = bytes;
    if (compression == Compression::Gzip || (compression == Compression::ByExtension && IsGzPath(path))) {
        // On success zlib owns the descriptor and closes it with the handle, so fd_ stays -1; on
        // failure it is still ours to close.
        gzFile file = gzdopen(fd, "rb");
        if (!file) {
            ::close(fd);
            storedBytes_ = -1;
            return false;
        }
        // zlib keeps this much input and twice as much output: a small file needs less.
        gzbuffer(file, static_cast<unsigned>(std::min<std::int64_t>(gzBufferBytes, std::max(kSmallestGzBuffer, bytes))));
        gz_ = file;
        return true;
    }
    fd_ = fd;
#ifdef POSIX_FADV_SEQUENTIAL
    ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
    return true;
}

std::int64_t ByteSource::BlockBytes(std::int64_t most) const {
    // With `most` at 65536 a plain 100-byte file gets 101, and gzip data of 100 stored bytes gets
    // 65536, as its unpacked size is unknown. With nothing open the sum is 0 and the lower bound
    // below gives 1.
    const std::int64_t needed = gz_ ? std::max(kSmallGzipBlock, storedBytes_) : storedBytes_ + 1;
    return std::max<std::int64_t>(1, std::min(most, needed));
}

void ByteSource::Close() {
    if (gz_) gzclose_r(Gz(gz_));
    if (fd_ >= 0) ::close(fd_);
    gz_ = nullptr;
    fd_ = -1;
    storedBytes_ = -1;
    failed_ = false;
}

std::int64_t ByteSource::Read(void* dest, std::int64_t bytes) {
    char* out = static_cast<char*>(dest);
    std::int64_t total = 0;
    // One call may deliver less than asked before the end, so only 0 or an error stops the loop.
    // Bytes that came before an error are still counted.
    while (total < bytes && !failed_) {
        const std::int64_t want = std::min(bytes - total, gz_ ? kLargestGzCall : kLargestCall);
        std::int64_t got = 0;
        if (gz_) {
            got = gzread(Gz(gz_), out + total, static_cast<unsigned>(want));
        } else if (fd_ >= 0) {
            got = ::read(fd_, out + total, static_cast<std::size_t>(want));
            if (got < 0 && errno == EINTR) continue;
        }
        if (got < 0) failed_ = true;
        if (got <= 0) break;
        total += got;
    }
    return total;
}

std::int64_t ByteSource::Skip(std::int64_t bytes) {
    if (bytes <= 0) return 0;
    if (fd_ >= 0) {
        const off_t here = ::lseek(fd_, 0, SEEK_CUR);
        const off_t end = ::lseek(fd_, 0, SEEK_END);
        if (here < 0 || end < 0) {
            failed_ = true;
            return 0;
        }
        // Clamped because seeking past the end would succeed and hide a short file: at 90 of 100
        // bytes a skip of 50 moves 10.
        const std::int64_t step = std::min<std::int64_t>(bytes, std::max<std::int64_t>(0, end - here));
        ::lseek(fd_, here + step, SEEK_SET);
        return step;
    }
    if (!scratch_) scratch_ = std::make_unique<char[]>(kSkipBlock);
    std::int64_t total = 0;
    while (total < bytes) {
        const std::int64_t got = Read(scratch_.get(), std::min(bytes - total, kSkipBlock));
        if (got <= 0) break;
        total += got;
    }
    return total;
}

bool ByteSource::Finish() {
    bool ok = !failed_;
    if (gz_) {
        int error = Z_OK;
        // Asked before gzclose_r, which frees the handle. The close itself reports when the last
        // read ended inside a gzip stream, so it stands before && and runs even if ok is already
        // false.
        gzerror(Gz(gz_), &error);
        ok = ok && error == Z_OK;
        ok = gzclose_r(Gz(gz_)) == Z_OK && ok;
        gz_ = nullptr;
    }
    Close();
    return ok;
}

std::int64_t ByteSource::ReadAt(int fd, void* dest, std::int64_t bytes, std::int64_t offset) {
    char* out = static_cast<char*>(dest);
    std::int64_t total = 0;
    while (total < bytes) {
        const ssize_t got = ::pread(fd, out + total, static_cast<std::size_t>(std::min(bytes - total, kLargestCall)),
                                    static_cast<off_t>(offset + total));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        total += got;
    }
    return total;
}

void BytePrefetch::Start(ByteSource& source, void* dest, std::int64_t bytes) {
    // Assigning to a thread that is still joinable would end the program, so an earlier read is
    // joined first.
    Wait();
    got_ = 0;
    try {
        thread_ = std::thread([this, &source, dest, bytes] { got_ = source.Read(dest, bytes); });
    } catch (const std::system_error&) {
        got_ = source.Read(dest, bytes);
    }
}

std::int64_t BytePrefetch::Wait() {
    // The join makes the thread's write to got_ visible here, so no lock is needed.
    if (thread_.joinable()) thread_.join();
    return got_;
}

bool ByteLineReader::Next(std::string& line) {
    line.clear();
    // Tells a last line without a newline from the end of the data: "a\nb" gives "a", "b", then
    // false, while "a\n" gives no extra empty line.
    bool any = false;
    for (;;) {
        if (at_ >= buffer_.size()) {
            if (ended_) return any;
            const std::int64_t block = source_.BlockBytes(kLineBlock);
            buffer_.resize(static_cast<std::size_t>(block));
            const std::int64_t got = source_.Read(buffer_.data(), block);
            buffer_.resize(static_cast<std::size_t>(std::max<std::int64_t>(got, 0)));
            at_ = 0;
            if (got <= 0) {
                ended_ = true;
                if (any) StripTrailingCR(line);
                return any;
            }
        }
        any = true;
        const char* begin = buffer_.data() + at_;
        const std::size_t left = buffer_.size() - at_;
        const void* lf = std::memchr(begin, '\n', left);
        const std::size_t length = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - begin) : left;
        // With keep_ at 3, "abcdef" is stored as "abc"; at_ still moves past all of it, so the
        // next call starts at the next line.
        if (line.size() < keep_) line.append(begin, std::min(length, keep_ - line.size()));
        at_ += length + (lf ? 1 : 0);
        if (lf) {
            // Done on the assembled line, not per block, so a CR that ends one block is removed
            // even when its LF opens the next.
            StripTrailingCR(line);
            return true;
        }
    }
}
