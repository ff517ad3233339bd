/*
 * Reads whole files into strings, arrays or line counts, decodes text of unknown encoding to
 * UTF-8, chooses between a stored path and its slashed form, and replaces files by way of a
 * temporary one. A plain file's size is known once it is open, so it goes into one allocation;
 * gzip data is gathered in chunks first and then copied once to its final place. Text passes from
 * the plain reader through the decoder to the line splitter. A write creates the temporary file,
 * fills it by offset and must end in Commit, which renames it over the target.
 */
#include "core/FileUtil.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <libdeflate.h>
#include <wx/encconv.h>
#include <wx/strconv.h>
#include <wx/string.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include "core/ByteSource.h"
#include "core/UniqueFd.h"
#include "core/NumberFormat.h"
#include "core/ParallelFor.h"
#include "core/Platform.h"
#include "core/TextUtil.h"

namespace {

constexpr std::size_t kPlainBlock = 64 * 1024;
constexpr unsigned kGzBuffer = 512 * 1024;          // zlib's input buffer
constexpr std::size_t kGzStringBlock = 512 * 1024;  // read size of the string reader
constexpr std::size_t kGzBufferBlock = 8192;        // read size of the buffer reader
constexpr std::size_t kGzChunk = 512 * 1024;        // collected blocks, copied once
// At this size each of the four pieces is at least 4 MiB, so every counting worker has four or
// more full blocks to read.
constexpr std::uint64_t kParallelReadBytes = 16 << 20;  // whole plain files from here on
constexpr int kParallelReadPieces = 4;                   // are read by this many workers
constexpr std::int64_t kParallelCountBlock = 1 << 20;    // each in blocks of this size

// The whole plain file + `extra` zero bytes. Null on any failure, a file that shrank
// while read included.
std::unique_ptr<char[]> ReadPlainWhole(const std::string& path, std::size_t extra,
                                       std::uint64_t& length) {
    ByteSource source;
    if (!source.Open(path, ByteSource::Compression::Plain)) return nullptr;
    const std::uint64_t bytes = static_cast<std::uint64_t>(source.StoredBytes());
    // Written as a subtraction so that bytes + extra cannot wrap around. A negative stored size
    // becomes a huge unsigned number in the cast and is refused here too.
    if (bytes > static_cast<std::uint64_t>(PTRDIFF_MAX) - extra) return nullptr;
    // The array is not zeroed: clearing it would touch all its pages on this one thread before the
    // workers below could share that cost. The nothrow form turns a lack of memory into the null
    // result.
    std::unique_ptr<char[]> data(new (std::nothrow) char[bytes + extra]);
    if (!data) return nullptr;
    platform::AdviseHugePages(data.get(), bytes);
    const int fd = source.PlainDescriptor();
    if (bytes < kParallelReadBytes || fd < 0) {
        if (source.Read(data.get(), static_cast<std::int64_t>(bytes)) != static_cast<std::int64_t>(bytes)) return nullptr;
    } else {
        // The first write to fresh memory is slow here: a large file is read in pieces by
        // several workers, so its page faults spread over them.
        std::atomic<bool> whole{true};
        RunWorkers(kParallelReadPieces, [&](int w) {
            // Each piece ends exactly where the next begins, so rounding leaves no gap or overlap.
            // For 16777219 bytes the bounds are 0, 4194304, 8388609, 12582914 and 16777219.
            const std::uint64_t begin = bytes * static_cast<std::uint64_t>(w) / kParallelReadPieces;
            const std::uint64_t end = bytes * static_cast<std::uint64_t>(w + 1) / kParallelReadPieces;
            const auto n = static_cast<std::int64_t>(end - begin);
            // Workers only ever store false, so the order in which they finish does not matter;
            // the flag is looked at after all pieces are done.
            if (ByteSource::ReadAt(fd, data.get() + begin, n, static_cast<std::int64_t>(begin)) != n) whole = false;
        });
        if (!whole) return nullptr;
    }
    std::fill(data.get() + bytes, data.get() + bytes + extra, '\0');
    // Set only on success, which lets the callers leave their own size untouched when null comes
    // back.
    length = bytes;
    return data;
}

// Decompressed data collected in fixed chunks, so that data of unknown size is read in
// one pass and copied once into a single allocation.
struct GzChunks {
    // Every chunk has room for kGzChunk bytes and all but the last are full; CopyTo depends on
    // this to find the data from the total alone.
    std::vector<std::unique_ptr<char[]>> chunks;
    std::uint64_t total = 0;

    // The destination needs room for `total` bytes. With 1200000 bytes the three chunks give
    // 524288, 524288 and 151424. Data that ends exactly on a chunk boundary leaves an empty last
    // chunk, for which n is 0.
    void CopyTo(char* dest) const {
        std::uint64_t left = total;
        for (const auto& chunk : chunks) {
            const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, kGzChunk));
            std::memcpy(dest, chunk.get(), n);
            dest += n;
            left -= n;
        }
    }
};

// How much decompressed data a whole-file read may collect: the callers copy it once more,
// so half of the memory available now. A small file can expand without bound, and on
// Linux an allocation rarely fails: without a limit the process would be killed instead.
std::atomic<std::uint64_t> gzWholeFileLimit{0};

// A set limit wins over the measured one. With 8 GiB available the default is 4 GiB; when the
// system gives no figure there is no limit.
std::uint64_t GzReadLimit() {
    const std::uint64_t set = gzWholeFileLimit.load();
    if (set != 0) return set;
    const std::optional<std::uint64_t> available = platform::AvailableMemoryBytes();
    return available ? *available / 2 : UINT64_MAX;
}

}  // namespace

// The value is loaded once at the start of a gzip read, so a change affects later reads and not
// one already running.
void SetGzWholeFileLimit(std::uint64_t bytes) { gzWholeFileLimit = bytes; }

namespace {

// False on a read error, damaged or truncated data (a broken file is not a short file),
// and when the data does not fit in memory.
bool ReadGzChunks(const std::string& path, std::size_t read_block, GzChunks& out) {
    ByteSource source;
    if (!source.Open(path, ByteSource::Compression::Gzip, kGzBuffer)) return false;
    const std::uint64_t limit = GzReadLimit();
    // Starting as if a chunk had just been filled makes the first pass allocate one, with no
    // special case for an empty list.
    std::size_t used = kGzChunk;  // bytes used in the last chunk
    try {
        for (;;) {
            // Tested before each read, so the total can pass the limit by less than one read
            // block, and data that just reaches the limit is refused because its end has not been
            // seen yet.
            if (out.total >= limit) {
                out = GzChunks();
                return false;
            }
            if (used == kGzChunk) {
                out.chunks.emplace_back(new char[kGzChunk]);
                used = 0;
            }
            // A read never crosses a chunk's end, which keeps the chunks full and lets the data go
            // straight into its place without a buffer in between.
            const std::size_t want = std::min(read_block, kGzChunk - used);
            const std::int64_t got = source.Read(out.chunks.back().get() + used, static_cast<std::int64_t>(want));
            // Asked before `got` is used, so a count returned along with an error never reaches
            // the total.
            if (source.Failed()) return false;
            if (got == 0) break;
            used += static_cast<std::size_t>(got);
            out.total += static_cast<std::uint64_t>(got);
        }
    } catch (const std::bad_alloc&) {
        out = GzChunks();
        return false;
    }
    // Reaching the end of the data is not yet success: the source has the last word on whether the
    // stream was complete.
    return source.Finish();
}

// Lines of a byte stream, counted block by block.
class LineCounter {
public:
    // Keeps the last byte seen across blocks, since a line may run over a block boundary. An empty
    // block must return early, or data[n - 1] would read before the array.
    void Add(const char* data, std::size_t n) {
        if (n == 0) return;
        lines_ += std::count(data, data + n, '\n');
        last_ = data[n - 1];
        any_ = true;
    }
    // "a\nb" has one line feed and an open last line, so it gives 2; "a\n" gives 1, and no data at
    // all gives 0.
    std::int64_t Lines() const { return lines_ + ((any_ && last_ != '\n') ? 1 : 0); }

private:
    std::int64_t lines_ = 0;
    char last_ = '\0';
    bool any_ = false;
};

// Line feeds of a large plain file, its pieces counted by several workers; -1 when a
// piece cannot be read whole.
std::int64_t CountLineFeedsParallel(int fd, std::int64_t bytes) {
    std::atomic<std::int64_t> feeds{0};
    std::atomic<bool> whole{true};
    RunWorkers(kParallelReadPieces, [&](int w) {
        // Each worker reads into a block of its own, so none can overwrite the bytes another is
        // counting.
        std::unique_ptr<char[]> block(new (std::nothrow) char[kParallelCountBlock]);
        if (!block) {
            whole = false;
            return;
        }
        const std::int64_t end = bytes * (w + 1) / kParallelReadPieces;
        std::int64_t mine = 0;
        for (std::int64_t at = bytes * w / kParallelReadPieces; at < end;) {
            const std::int64_t want = std::min<std::int64_t>(kParallelCountBlock, end - at);
            if (ByteSource::ReadAt(fd, block.get(), want, at) != want) {
                whole = false;
                return;
            }
            mine += std::count(block.get(), block.get() + want, '\n');
            at += want;
        }
        // The shared counter is touched once per worker instead of once per block, which keeps the
        // workers from contending for it.
        feeds += mine;
    });
    // A failed worker adds nothing, so the sum would be too small; it is given up for -1 and never
    // passed on as a count.
    return whole ? feeds.load() : -1;
}

// Lines of a whole file; 0 when it cannot be opened or read to its end.
std::int64_t CountLinesOf(const std::string& path, ByteSource::Compression compression) {
    ByteSource source;
    if (!source.Open(path, compression, kGzBuffer)) return 0;
    const std::int64_t stored = source.StoredBytes();
    if (source.PlainDescriptor() >= 0 && stored >= static_cast<std::int64_t>(kParallelReadBytes)) {
        const std::int64_t feeds = CountLineFeedsParallel(source.PlainDescriptor(), stored);
        char last = '\n';
        // The workers count only line feeds, so the file's last byte is fetched separately to see
        // whether the last line is open. The offset is valid because this branch needs at least
        // kParallelReadBytes of data.
        if (feeds < 0 || ByteSource::ReadAt(source.PlainDescriptor(), &last, 1, stored - 1) != 1) return 0;
        return feeds + (last != '\n' ? 1 : 0);
    }
    std::unique_ptr<char[]> block(new (std::nothrow) char[kPlainBlock]);
    if (!block) return 0;
    LineCounter counter;
    for (;;) {
        const std::int64_t got = source.Read(block.get(), static_cast<std::int64_t>(kPlainBlock));
        if (source.Failed()) return 0;
        if (got == 0) break;
        counter.Add(block.get(), static_cast<std::size_t>(got));
    }
    // The count is given only when the stream also ends properly; a partial count would look like
    // a shorter file.
    return source.Finish() ? counter.Lines() : 0;
}

// ---- text decoding for ReadTextFileLines ----

std::string Utf8Of(const wxString& text) {
    // The length is taken from the buffer and not by searching for a zero, so zero characters
    // inside the text survive.
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return std::string(utf8.data(), utf8.length());
}

// UTF-16 by the converter; a surrogate without its partner becomes U+FFFD first (the
// converter refuses the whole text otherwise) and an odd last byte is dropped.
std::string Utf16ToUtf8(const char* s, std::size_t n, bool bigEndian) {
    // Clearing the lowest bit rounds down to whole units: 5 bytes become 4.
    std::string units(s, n & ~std::size_t{1});
    const auto unit = [&](std::size_t i) -> unsigned {
        const unsigned char a = static_cast<unsigned char>(units[i]);
        const unsigned char b = static_cast<unsigned char>(units[i + 1]);
        return bigEndian ? (a << 8 | b) : (b << 8 | a);
    };
    const auto replace = [&](std::size_t i) {
        units[i] = static_cast<char>(bigEndian ? 0xFF : 0xFD);
        units[i + 1] = static_cast<char>(bigEndian ? 0xFD : 0xFF);
    };
    // In little-endian order the bytes 3D D8 00 DE read as D83D and DE00, a pair, and both stay.
    // If D83D is followed by an ordinary letter, D83D alone becomes FFFD and the letter is looked
    // at on the next pass.
    for (std::size_t i = 0; i < units.size(); i += 2) {
        const unsigned u = unit(i);
        const bool high = u >= 0xD800 && u <= 0xDBFF;
        const bool low = u >= 0xDC00 && u <= 0xDFFF;
        // The bound on i + 3 makes sure that the whole next unit exists before it is read; a high
        // surrogate at the very end counts as alone.
        if (high && i + 3 < units.size() && unit(i + 2) >= 0xDC00 && unit(i + 2) <= 0xDFFF) {
            i += 2;  // a whole pair
        } else if (high || low) {
            replace(i);
        }
    }
    // A file that holds a byte-order mark and at most one more byte ends here.
    if (units.empty()) return std::string();
    const wxMBConvUTF16LE little;
    const wxMBConvUTF16BE big;
    const wxMBConv& conv = bigEndian ? static_cast<const wxMBConv&>(big) : static_cast<const wxMBConv&>(little);
    return Utf8Of(wxString(units.data(), conv, units.size()));
}

// Windows-1252, the single-byte code page of files made on Windows in the West; its five
// unassigned bytes read as "?".
std::string Cp1252ToUtf8(const char* s, std::size_t n) {
    wxEncodingConverter converter;
    if (!converter.Init(wxFONTENCODING_CP1252, wxFONTENCODING_UNICODE)) return std::string(s, n);
    // One wide character per byte, so a piece goes back at the offset it was taken from. The
    // initial fill already supplies the zeros that the loop skips.
    std::wstring wide(n, L'\0');
    const std::string bytes(s, n);  // the converter stops at a zero byte: convert piecewise
    std::size_t at = 0;
    while (at < n) {
        const std::size_t zero = bytes.find('\0', at);
        const std::size_t end = zero == std::string::npos ? n : zero;
        if (end > at) {
            // The extra element holds the terminating zero the converter writes after the text.
            // For "a", zero, "b" the loop converts "a" at 0, steps over the zero, then converts
            // "b" at 2.
            std::wstring piece(end - at + 1, L'\0');
            converter.Convert(bytes.substr(at, end - at).c_str(), &piece[0]);
            std::copy_n(piece.begin(), end - at, wide.begin() + static_cast<std::ptrdiff_t>(at));
        }
        at = end + 1;
    }
    return Utf8Of(wxString(wide));
}

// A mark decides before the content does, since UTF-16 text would otherwise be judged as single
// bytes. Without a mark, plain ASCII passes the UTF-8 test and is kept byte for byte, while "caf"
// followed by the lone byte E9 fails it and is read as Windows-1252. Bytes after a UTF-8 mark are
// still checked and fall back the same way, with the mark removed.
std::string DecodeText(const char* s, std::size_t n) {
    auto starts = [&](const char* mark, std::size_t len) {
        return n >= len && std::memcmp(s, mark, len) == 0;
    };
    if (starts("\xEF\xBB\xBF", 3)) {
        s += 3, n -= 3;
        return IsValidUtf8(s, n) ? std::string(s, n) : Cp1252ToUtf8(s, n);
    }
    if (starts("\xFF\xFE", 2)) return Utf16ToUtf8(s + 2, n - 2, false);
    if (starts("\xFE\xFF", 2)) return Utf16ToUtf8(s + 2, n - 2, true);
    return IsValidUtf8(s, n) ? std::string(s, n) : Cp1252ToUtf8(s, n);
}

}  // namespace

std::string DecodeTextToUtf8(const char* bytes, std::size_t size) { return DecodeText(bytes, size); }

std::string FileExtension(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t name_begin = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = path.rfind('.');
    // The dot has to stand after the first character of the file name: in "a.b/file" it belongs to
    // the folder, and in "x/.gz" it opens the name. "a.tar.gz" gives "gz".
    if (dot == std::string::npos || dot <= name_begin) return std::string();
    return path.substr(dot + 1);
}

bool IsGzPath(const std::string& path) { return FileExtension(path) == "gz"; }

std::int64_t FileSize(const std::string& path) {
    struct stat info {};
    // stat follows symbolic links, so a link to a regular file gives the size of the file it
    // points to.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
    return static_cast<std::int64_t>(info.st_size);
}

bool CanOpenForReading(const std::string& path) { return FileReadProblem(path).empty(); }

std::string FileReadProblem(const std::string& path) {
    std::string problem;
    // Opening the file is itself the test, so permissions count as well as existence.
    const int fd = ByteSource::OpenRegularFile(path, nullptr, &problem);
    // A failed open must never give an empty text, because CanOpenForReading takes empty to mean
    // readable.
    if (fd < 0) return problem.empty() ? "it cannot be opened" : problem;
    ::close(fd);
    return std::string();
}

bool PathIsThere(const std::string& path) {
    struct stat info;
    return !path.empty() && ::stat(path.c_str(), &info) == 0;
}

std::string SlashedPathForm(const std::string& stored) {
    std::string slashed;
    slashed.reserve(stored.size());
    for (const char c : stored) {
        if (c == '\n') {
            slashed += "/n";
        } else {
            slashed += c == '\\' ? '/' : c;
        }
    }
    return slashed;
}

std::string PathToOpen(const std::string& stored) { return PathToOpen(stored, PathIsThere); }

std::string PathToOpen(const std::string& stored, const std::function<bool(const std::string&)>& isThere) {
    if (stored.find_first_of("\\\n") == std::string::npos) return stored;
    const std::string slashed = SlashedPathForm(stored);
    // The path as written is tested first and wins even if both forms exist. When neither does, it
    // comes back unchanged, so a later error names the path the user knows.
    return !isThere(stored) && isThere(slashed) ? slashed : stored;
}

std::string PathToWrite(const std::string& stored) { return PathToWrite(stored, PathIsThere); }

std::string PathToWrite(const std::string& stored, const std::function<bool(const std::string&)>& isThere) {
    // Reuses PathToOpen's choice but asks about the folder of each candidate, as the file to be
    // written need not exist yet. For "rad\scene.rad" the written form has no folder and fails,
    // then "rad" is tested for "rad/scene.rad".
    return PathToOpen(stored, [&isThere](const std::string& candidate) {
        const std::string folder = FolderOfPath(candidate);
        return !folder.empty() && isThere(folder);
    });
}

std::string FindBesideFolder(const std::string& name, const std::string& folder,
                             const std::function<bool(const std::string&)>& isReadable) {
    // Empty and absolute names never get the folder put before them, and a name readable from the
    // current folder takes precedence over one of the same name beside the project.
    if (name.empty() || folder.empty() || name.front() == '/' || isReadable(name)) return name;
    const std::string beside = folder.back() == '/' ? folder + name : folder + "/" + name;
    return isReadable(beside) ? beside : name;
}

std::string FolderOfPath(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return std::string();
    // For "/file" the cut would give an empty string, which callers read as no folder at all, so
    // the root is spelled out.
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string TextFileLinesOf(const char* bytes, std::size_t size) {
    const std::string decoded = DecodeText(bytes, size);
    std::string lines;
    // Line ends never grow, so two more bytes cover the worst case: the line feed of an
    // unterminated last line and the end marker.
    lines.reserve(decoded.size() + 2);
    std::size_t begin = 0;
    const std::size_t n = decoded.size();
    while (begin < n) {
        std::size_t end = begin;
        while (end < n && decoded[end] != '\n' && decoded[end] != '\r') ++end;
        lines.append(decoded, begin, end - begin);
        lines += '\n';
        // Steps over the second half of "\r\n" so that it does not count as an empty line.
        // "a\r\nb\rc" becomes "a\nb\nc\n" plus the marker, and an empty file gives the marker
        // alone.
        if (end < n && decoded[end] == '\r' && end + 1 < n && decoded[end + 1] == '\n') ++end;
        begin = end + 1;
    }
    lines += '\n';
    return lines;
}

bool ReadTextFileLines(const std::string& path, std::string& text) {
    std::uint64_t length = 0;
    // The extension is not looked at here, so a path ending in ".gz" is read as plain bytes too.
    // No extra zero is requested because the decoder works from the length.
    std::unique_ptr<char[]> data = ReadPlainWhole(path, 0, length);
    if (!data) return false;
    try {
        // The lines are complete before anything is appended, so running out of memory leaves
        // `text` as it was.
        text += TextFileLinesOf(data.get(), static_cast<std::size_t>(length));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool ReadFileToString(std::string& bytes, const std::string& path) {
    if (IsGzPath(path)) return ReadGzFileToString(bytes, path);
    bytes.clear();
    ByteSource source;
    if (!source.Open(path, ByteSource::Compression::Plain)) return false;
    const std::int64_t size = source.StoredBytes();
    try {
        // The read below overwrites all but the last byte, which stays as the appended zero. A
        // size the string cannot hold throws length_error and not bad_alloc, hence the wider
        // catch.
        bytes.resize(static_cast<std::size_t>(size) + 1);  // zero-filled, last byte included
    } catch (const std::exception&) {
        bytes.clear();
        return false;
    }
    if (source.Read(&bytes[0], size) != size) {
        bytes.clear();
        return false;
    }
    return true;
}

bool ReadGzFileToString(std::string& bytes, const std::string& path) {
    bytes.clear();
    GzChunks chunks;
    if (!ReadGzChunks(path, kGzStringBlock, chunks)) return false;
    try {
        // The chunks are still held while the string is allocated, so for a moment the data is in
        // memory twice; the default limit of half the available memory allows for that.
        bytes.resize(static_cast<std::size_t>(chunks.total) + 1);
    } catch (const std::exception&) {
        bytes.clear();
        return false;
    }
    chunks.CopyTo(&bytes[0]);
    return true;
}

std::unique_ptr<char[]> ReadFileToBuffer(const std::string& path, std::size_t& size) {
    if (IsGzPath(path)) return ReadGzFileToBuffer(path, size);
    std::uint64_t length = 0;
    std::unique_ptr<char[]> data = ReadPlainWhole(path, 1, length);
    // The size counts the appended zero, and is written only when there is an array to go with it.
    if (data) size = static_cast<std::size_t>(length) + 1;
    return data;
}

std::unique_ptr<char[]> ReadGzFileToBuffer(const std::string& path, std::size_t& size) {
    GzChunks chunks;
    if (!ReadGzChunks(path, kGzBufferBlock, chunks)) return nullptr;
    std::unique_ptr<char[]> data(new (std::nothrow) char[chunks.total + 1]);
    if (!data) return nullptr;
    chunks.CopyTo(data.get());
    data[chunks.total] = '\0';
    size = static_cast<std::size_t>(chunks.total) + 1;
    return data;
}

bool ReadFileBytes(FileBytes& record, const std::string& path) {
    std::uint64_t length = 0;
    std::unique_ptr<char[]> data = ReadPlainWhole(path, 1, length);
    if (!data) return false;
    // Unlike ReadFileToBuffer, the size here leaves out the appended zero. The record is touched
    // only after the read has succeeded, so a failure keeps its former contents.
    record.size = length;
    record.data = std::move(data);
    return true;
}

std::int64_t CountFileLines(const std::string& path) {
    if (IsGzPath(path)) return CountGzFileLines(path);
    return CountLinesOf(path, ByteSource::Compression::Plain);
}

std::int64_t CountGzFileLines(const std::string& path) {
    return CountLinesOf(path, ByteSource::Compression::Gzip);
}

std::wstring ToWideString(const std::string& bytes) {
    // Strings from ReadFileToString carry an appended zero that counts in their size; cutting at
    // the first zero keeps it out of the result.
    const std::size_t n = std::min(bytes.size(), std::strlen(bytes.c_str()));
    std::wstring wide;
    wide.reserve(n);
    std::uint32_t code = 0;
    for (std::size_t i = 0; i < n;) {
        const std::size_t len = Utf8SequenceAt(bytes.data(), n, i, &code);
        if (len == 0) return std::wstring();
        // One wchar_t takes a whole code point, which needs the 32-bit wchar_t of Linux; with a
        // 16-bit one, characters above U+FFFF would be cut.
        wide += static_cast<wchar_t>(code);
        i += len;
    }
    return wide;
}

std::string ImageExtOfPath(const std::string& path) {
    const std::string ext = FileExtension(path);
    if (ext.empty()) return "no_extention";
    struct Known {
        const char* ext;
        const char* format;
    };
    // The match is exact, so each spelling needs its own row; a new format has to be added in
    // lower and upper case.
    static const Known kKnown[] = {
        {"bmp", "bmp"},   {"BMP", "bmp"},   {"jpeg", "jpeg"}, {"jpg", "jpeg"},
        {"JPEG", "jpeg"}, {"JPG", "jpeg"},  {"png", "png"},   {"PNG", "png"},
        {"gif", "gif"},   {"GIF", "gif"},   {"tga", "tga"},   {"TGA", "tga"},
        {"tiff", "tiff"}, {"tif", "tiff"},  {"TIFF", "tiff"}, {"TIF", "tiff"},
        {"hdr", "hdr"},   {"HDR", "hdr"},   {"exr", "exr"},   {"EXR", "exr"},
    };
    for (const Known& k : kKnown) {
        if (ext == k.ext) return k.format;
    }
    return "unknown_format";
}

namespace {

std::string ErrnoText(const char* what, const std::string& path, int code) {
    return std::string(what) + " " + path + ": " + std::strerror(code);
}

// A new file beside the target, created exclusively (the umask applies as usual).
int CreateTempBeside(const std::string& path, std::string& temp_path) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The process id separates programs writing the same target and the counter separates
        // writers within this one. Staying in the target's folder keeps both on one file system,
        // which the rename in Commit requires.
        temp_path = path + ".tmp" + numfmt::Int(static_cast<long long>(::getpid())) + "_" +
                    numfmt::Int(counter.fetch_add(1));
        const int fd = ::open(temp_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a name already taken is worth another try. Any other error goes back at once with
        // errno intact for the constructor to keep.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// One gzip member of the bytes at `level` (1..9); false when memory runs out.
bool GzipInMemory(std::string_view bytes, int level, std::string& packed) {
    struct CompressorFree {
        void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
    };
    const std::unique_ptr<libdeflate_compressor, CompressorFree> compressor(libdeflate_alloc_compressor(level));
    if (!compressor) return false;
    try {
        // The bound is the largest size the compressor can need for this input, so one call is
        // enough and the string is only cut down afterwards.
        packed.resize(libdeflate_gzip_compress_bound(compressor.get(), bytes.size()));
    } catch (const std::bad_alloc&) {
        return false;
    }
    const std::size_t size =
        libdeflate_gzip_compress(compressor.get(), bytes.data(), bytes.size(), &packed[0], packed.size());
    if (size == 0) return false;
    packed.resize(size);
    return true;
}

}  // namespace

WholeFileWriter::WholeFileWriter(const std::string& path) : path_(path) {
    fd_ = CreateTempBeside(path, tempPath_);
    if (fd_ < 0) {
        // Never left at zero, so that Commit always has a reason to report.
        createError_ = errno ? errno : EIO;
        return;
    }
    // Keep the permissions of a file being replaced.
    struct stat old_info {};
    // Done on the descriptor before any data is written. fchmod ignores the umask, so a target
    // with mode 0640 is replaced by a file with exactly 0640.
    if (::stat(path.c_str(), &old_info) == 0 && S_ISREG(old_info.st_mode)) ::fchmod(fd_, old_info.st_mode & 07777);
}

// Commit sets the descriptor to -1 whether it succeeds or not, so this cleans up only after a
// writer that was never committed.
WholeFileWriter::~WholeFileWriter() {
    if (fd_ >= 0) {
        ::close(fd_);
        ::unlink(tempPath_.c_str());
    }
}

void WholeFileWriter::Fail(int code) {
    int none = 0;
    // The exchange succeeds only while no error is stored, so the first failure is the one
    // reported even when several threads fail together. A code of 0 becomes EIO, since 0 would
    // mean success.
    writeError_.compare_exchange_strong(none, code ? code : EIO);
}

// The descriptor does not change between the constructor and Commit, so writing threads can read
// it without a lock; Commit must therefore wait until all of them have finished.
bool WholeFileWriter::Failed() const { return fd_ < 0 || writeError_.load() != 0; }

void WholeFileWriter::WriteAt(std::uint64_t offset, const char* data, std::size_t size) {
    // Goes on after a short write from where it stopped. A failure in any thread ends the loop in
    // the others as well, because the file can no longer be committed.
    while (size > 0 && !Failed()) {
        // pwrite takes its own offset, so threads share no file position. One call asks for at
        // most 1 GiB; a 2.5 GiB piece needs at least three.
        const ssize_t put = ::pwrite(fd_, data, std::min<std::size_t>(size, 1u << 30), static_cast<off_t>(offset));
        if (put < 0) {
            if (errno != EINTR) Fail(errno);
            continue;
        }
        data += put;
        size -= static_cast<std::size_t>(put);
        offset += static_cast<std::uint64_t>(put);
    }
}

bool WholeFileWriter::Commit(std::string* error, bool syncToDisk) {
    if (fd_ < 0) {
        // The file the user named, not the temporary one beside it.
        if (error) *error = ErrnoText("Can't create", path_, createError_);
        return false;
    }
    // The data must reach the disk before the rename, or a power cut could leave the new name on
    // an incomplete file. EINVAL is let through because it means that this kind of file cannot be
    // synced.
    if (!Failed() && syncToDisk && ::fsync(fd_) != 0 && errno != EINVAL) Fail(errno);
    // Some file systems report a failed write only at close, so its result counts too and is
    // checked before the old file is replaced.
    if (::close(fd_) != 0) Fail(errno);
    fd_ = -1;
    // Tests the stored error directly: the descriptor is -1 by now, so Failed would be true even
    // when all went well.
    if (writeError_.load() == 0 && ::rename(tempPath_.c_str(), path_.c_str()) != 0) Fail(errno);
    if (writeError_.load() == 0) return true;
    ::unlink(tempPath_.c_str());
    if (error) *error = ErrnoText("Can't write", path_, writeError_.load());
    return false;
}

bool WriteFileFromPieces(const std::string& path, const std::vector<std::string_view>& pieces, std::string* error,
                         int gzipLevel, bool syncToDisk) {
    WholeFileWriter file(path);
    // When the temporary file could not be made, compression is skipped; the other branch then
    // writes nothing and Commit reports the creation error.
    if (!file.Failed() && IsGzPath(path)) {
        // A gzip file is compressed in memory in one call and then written like any other.
        std::string joined;
        std::string packed;
        try {
            // A single piece is compressed where it lies, without a copy. Several are joined
            // first, and `joined` has to outlive the view set to it; with no pieces an empty view
            // is compressed.
            std::string_view bytes = pieces.size() == 1 ? pieces[0] : std::string_view();
            if (pieces.size() > 1) {
                for (std::string_view piece : pieces) joined += piece;
                bytes = joined;
            }
            if (GzipInMemory(bytes, gzipLevel >= 1 && gzipLevel <= 9 ? gzipLevel : 6, packed)) {
                file.WriteAt(0, packed.data(), packed.size());
            } else {
                // Marking the writer as failed is enough: Commit then removes the temporary file,
                // keeps the old target and reports the lack of memory.
                file.Fail(ENOMEM);
            }
        } catch (const std::bad_alloc&) {
            file.Fail(ENOMEM);
        }
    } else {
        std::uint64_t offset = 0;
        for (std::string_view piece : pieces) {
            file.WriteAt(offset, piece.data(), piece.size());
            offset += piece.size();
        }
    }
    return file.Commit(error, syncToDisk);
}

bool WriteFileFromString(const std::string& path, const std::string& bytes, std::string* error, int gzipLevel,
                         bool syncToDisk) {
    return WriteFileFromPieces(path, {std::string_view(bytes)}, error, gzipLevel, syncToDisk);
}
