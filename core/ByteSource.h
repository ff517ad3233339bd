#pragma once
// The one way the program reads the bytes of a file front to back, plain or gzip: the
// whole-file readers, the snapshot readers, the external position file and the line
// readers of text formats all read through it.
//
// Only regular files open: directories, pipes and devices are refused (their sizes mean
// nothing and reading them may never end), and the open itself never waits on one. Reads
// report what they really did, so a short file is seen and never overrun; a read error or
// damaged gzip data marks the source failed instead of passing for the end of the file.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

class ByteSource {
public:
    enum class Compression {
        ByExtension,  // gzip when the extension is exactly "gz"
        Plain,        // the bytes as stored, whatever the name
        Gzip,         // through zlib, whatever the name (data that is not gzip passes as is)
    };
    static constexpr unsigned kDefaultGzBuffer = 512 * 1024;

    // A descriptor of the regular file at `path` open for reading (close-on-exec), or -1
    // when it is missing, unreadable or no regular file; the open never waits on a FIFO.
    // `bytes` (optional) receives the file's size; `problem` (optional) what is wrong when
    // it gives -1, for a message ("there is no such file", "it is a folder", ...).
    static int OpenRegularFile(const std::string& path, std::int64_t* bytes = nullptr,
                               std::string* problem = nullptr);

    ByteSource() = default;
    ~ByteSource() { Close(); }
    ByteSource(const ByteSource&) = delete;
    ByteSource& operator=(const ByteSource&) = delete;

    // False when the path is missing, not a regular file or cannot be opened.
    bool Open(const std::string& path, Compression compression = Compression::ByExtension,
              unsigned gzBufferBytes = kDefaultGzBuffer);
    void Close();
    bool IsOpen() const { return fd_ >= 0 || gz_ != nullptr; }
    bool IsGzip() const { return gz_ != nullptr; }
    // Bytes of the file as stored (compressed for gzip); -1 when nothing is open.
    std::int64_t StoredBytes() const { return storedBytes_; }
    // The size of a buffer for reading this source in blocks of at most `most` bytes: a
    // small plain file needs no more than its own size (plus one byte to see its end),
    // small gzip data no more than its stored size or 64 KiB, whichever is larger.
    std::int64_t BlockBytes(std::int64_t most) const;

    // Bytes read into dest: fewer only at the end of the data or on a failure.
    std::int64_t Read(void* dest, std::int64_t bytes);
    // Bytes passed over: fewer only at the end of the data or on a failure.
    std::int64_t Skip(std::int64_t bytes);
    // A read failed (damaged gzip data included). Gzip data cut short reads as a short
    // file here; Finish tells it apart.
    bool Failed() const { return failed_; }
    // Closes the source; true when nothing failed on the way and gzip data was whole.
    bool Finish();

    // The descriptor of a plain file (-1 for gzip): workers read their own ranges from it.
    int PlainDescriptor() const { return gz_ ? -1 : fd_; }
    // Bytes of a plain descriptor at an offset, with no shared file position; fewer only
    // at its end or on an error.
    static std::int64_t ReadAt(int fd, void* dest, std::int64_t bytes, std::int64_t offset);

private:
    int fd_ = -1;
    void* gz_ = nullptr;  // gzFile: zlib's header stays out of the includers
    std::int64_t storedBytes_ = -1;
    bool failed_ = false;
    std::unique_ptr<char[]> scratch_;
};

// Reads the next block of a source on a thread of its own while the caller works on the
// previous one; the source is used by one thread at a time. When no thread can be had the
// read happens on the caller's thread.
class BytePrefetch {
public:
    ~BytePrefetch() { Wait(); }
    void Start(ByteSource& source, void* dest, std::int64_t bytes);
    // The bytes the started read delivered.
    std::int64_t Wait();

private:
    std::thread thread_;
    std::int64_t got_ = 0;
};

// Lines of a source, one at a time, without their "\n" and "\r"; a line longer than
// `keep` characters is cut there (the rest is passed over).
class ByteLineReader {
public:
    explicit ByteLineReader(ByteSource& source, std::size_t keep = static_cast<std::size_t>(-1))
        : source_(source), keep_(keep) {}
    // False at the end of the data.
    bool Next(std::string& line);

private:
    ByteSource& source_;
    std::size_t keep_;
    std::string buffer_;
    std::size_t at_ = 0;
    bool ended_ = false;
};
