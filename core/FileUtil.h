#pragma once
// Whole-file readers and writers shared by the snapshot readers, the configuration and
// project files, the mesh readers and the shader loader. A path whose extension is
// exactly "gz" (case-sensitive) is read or written through zlib; every other path as
// plain bytes. Paths are UTF-8 and go to the C library as they stand.
//
// Failures are values: a file that cannot be opened, is not a regular file, or cannot be
// read to its end gives false / null / 0. Nothing here shows a message or throws.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The extension of the path's file name without its dot ("" when it has none; a name
// that only begins with a dot, such as ".gz", has none).
std::string FileExtension(const std::string& path);

// True when FileExtension(path) is exactly "gz".
bool IsGzPath(const std::string& path);

// Size in bytes of a regular file, or -1 when it is missing or not a regular file.
std::int64_t FileSize(const std::string& path);

// True when the path names a regular file that can be opened for reading.
bool CanOpenForReading(const std::string& path);
// What keeps the file from being read ("there is no such file", "it is a folder, not a
// file", "it is a pipe (FIFO), not a file", ...), or "" when it can be. Never waits.
std::string FileReadProblem(const std::string& path);

// True when anything (a file, a folder, a pipe) is at the path. Never waits.
bool PathIsThere(const std::string& path);

// The form a path read from a file has when a Windows program wrote it: every backslash a
// slash, and every line feed "/n" (a text value reads a backslash before an "n" as a line
// feed, so a Windows "data\new" arrives as "data", a line feed and "ew").
std::string SlashedPathForm(const std::string& stored);

// The path to open for a path read from a file. A backslash is a legal character of a name
// here, so the path is used as written when `isThere` holds for it; only when it does not,
// and holds for the slashed form (a file made on Windows), that form is used. The default
// test is PathIsThere; callers that look in a folder of their own, or at the files of a
// numbered pattern, pass theirs. Nothing is looked at for a path with neither backslash
// nor line feed.
std::string PathToOpen(const std::string& stored);
std::string PathToOpen(const std::string& stored, const std::function<bool(const std::string&)>& isThere);
// The path to write a file to, for a path read from a file: as written when the folder it
// names is there; otherwise the slashed form when the folder that form names is there (a
// file made on Windows: "rad\scene.rad" goes into rad/); as written when neither is. A name
// without a slash names no folder of its own as written. `isThere` tests a folder, as
// PathToOpen's tests a path (the default is PathIsThere; a caller whose relative names live
// in a folder of their own passes its test).
std::string PathToWrite(const std::string& stored);
std::string PathToWrite(const std::string& stored, const std::function<bool(const std::string&)>& isThere);

// A file named by a saved file (a project naming its data): a relative `name` that names
// no readable file from the current folder but does inside `folder` becomes that file's
// path; any other name comes back unchanged. `isReadable` says whether a name names a
// readable file; a caller whose name stands for files (a numbered pattern) passes its own.
std::string FindBesideFolder(const std::string& name, const std::string& folder,
                             const std::function<bool(const std::string&)>& isReadable = CanOpenForReading);
// The folder part of a path: what stands before its last "/" ("" for a bare file name,
// "/" for one at the root).
std::string FolderOfPath(const std::string& path);

// Appends every line of a text file to `text`, each followed by "\n", then one more "\n"
// (the end marker the line readers look for). The encoding is found from the bytes: a
// byte-order mark (UTF-8, UTF-16), else UTF-8, else Windows-1252; the result is UTF-8.
// Lines end at "\n", "\r\n" or a lone "\r". False (text unchanged) when unreadable.
bool ReadTextFileLines(const std::string& path, std::string& text);

// Bytes of a text as UTF-8, the encoding found as ReadTextFileLines finds it; line ends
// are left as they are.
std::string DecodeTextToUtf8(const char* bytes, std::size_t size);
// The text ReadTextFileLines appends for a file of these bytes.
std::string TextFileLinesOf(const char* bytes, std::size_t size);

// Most bytes a whole-file read of gzip data may decompress before it gives up (a small
// file can expand without bound). 0, the default, means half of the memory available at
// the time of the read.
void SetGzWholeFileLimit(std::uint64_t bytes);

// Whole file into `bytes` (replacing it) with one zero byte appended, which counts in
// the length. Gzip by extension. On failure `bytes` is left empty.
bool ReadFileToString(std::string& bytes, const std::string& path);
bool ReadGzFileToString(std::string& bytes, const std::string& path);

// Whole file as a new array of `size` bytes, the last of which is an appended zero
// (size = data length + 1). Gzip by extension. Null on failure (size then unchanged).
std::unique_ptr<char[]> ReadFileToBuffer(const std::string& path, std::size_t& size);
std::unique_ptr<char[]> ReadGzFileToBuffer(const std::string& path, std::size_t& size);

// Raw bytes of a file, never decompressed: `size` is the file's length and `data` holds
// size + 1 bytes (the extra one zero).
struct FileBytes {
    std::uint64_t size = 0;
    std::unique_ptr<char[]> data;
};
// False (record unchanged) on failure.
bool ReadFileBytes(FileBytes& record, const std::string& path);

// Lines of a file: the "\n" bytes, plus one for an unterminated last line. An empty file
// has 0 lines; so has a file that cannot be opened or read. Gzip by extension.
std::int64_t CountFileLines(const std::string& path);
std::int64_t CountGzFileLines(const std::string& path);

// The UTF-8 bytes up to the first zero byte as a wide (UTF-32) string; invalid UTF-8
// gives an empty string.
std::wstring ToWideString(const std::string& bytes);

// The image format of a file name by its extension: "bmp", "jpeg", "png", "gif", "tga",
// "tiff", "hdr", "exr"; "no_extention" without an extension, "unknown_format" for anything
// else (the comparison is case-sensitive: "PNG" and "png" are known, "Png" is not).
std::string ImageExtOfPath(const std::string& path);

// Writes the bytes as the whole file (gzip by extension). The data goes to a temporary
// file in the same folder that replaces the target only when everything was written, so a
// failed write never destroys the old file. `error` (optional) receives a message.
// `gzipLevel` 1..9 sets the compression of a gzip file; any other value means 6.
// `syncToDisk` false leaves the flush to the system: a partly written file still never
// replaces the old one, but after a power cut the new file may be lost. For outputs that
// are written in long series and can be written again (exported frames), where waiting
// for the disk on every file would hold the program up.
bool WriteFileFromString(const std::string& path, const std::string& bytes,
                         std::string* error = nullptr, int gzipLevel = -1, bool syncToDisk = true);
// The same for a file made of pieces, written one after the other without being joined
// (a gzip file joins them to compress them).
bool WriteFileFromPieces(const std::string& path, const std::vector<std::string_view>& pieces,
                         std::string* error = nullptr, int gzipLevel = -1, bool syncToDisk = true);

// The plain file of WriteFileFromString written piece by piece at the pieces' offsets, from
// several threads at once if need be, so that a large file need not first be made whole in
// memory. The temporary file replaces the target at Commit only when every piece was
// written; a writer destroyed uncommitted removes it.
class WholeFileWriter {
public:
    explicit WholeFileWriter(const std::string& path);
    ~WholeFileWriter();
    WholeFileWriter(const WholeFileWriter&) = delete;
    WholeFileWriter& operator=(const WholeFileWriter&) = delete;

    // Writes the bytes at `offset`; pieces that do not overlap may be written at the same
    // time. A failure is kept for Commit.
    void WriteAt(std::uint64_t offset, const char* data, std::size_t size);
    // Marks the file as failed with the errno `code` (a piece that could not be made).
    void Fail(int code);
    // True once the file could not be created or a piece failed: more pieces are wasted.
    bool Failed() const;
    // Closes the file and renames it over the target when nothing failed; false otherwise,
    // with `error` "Can't create PATH: why" or "Can't write PATH: why".
    bool Commit(std::string* error = nullptr, bool syncToDisk = true);

private:
    std::string path_;
    std::string tempPath_;
    int fd_ = -1;
    int createError_ = 0;
    std::atomic<int> writeError_{0};
};
