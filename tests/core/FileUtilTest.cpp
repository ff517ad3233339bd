/*
 * These tests pin down the file helpers: splitting paths, reading whole files plain or gzipped,
 * counting lines, converting text encodings, and writing files so that a failed write keeps the
 * old one. Most tests make a temporary folder, put exact bytes in it, call a helper and compare
 * the result byte for byte. Gzip and SampleText build the input, and WithZero gives the form the
 * whole-file readers return, the content plus one zero byte. Output arguments are often filled
 * with a marker beforehand, so that a test can tell whether a failing call cleared them or left
 * them alone. Two tests change state that outlives a call, the current folder and the gzip size
 * limit, and must put it back at their end.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include "core/FileUtil.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TestSupport.h"

using tv3test::ReadAll;
using tv3test::TempDir;
using tv3test::WriteAll;

namespace {

// Gzip bytes of `data` (a real gzip member with header and trailer).
std::string Gzip(const std::string& data) {
    z_stream zs{};
    // Adding 16 to the window bits of 15 asks zlib for a gzip header and trailer; plain 15 would
    // give a zlib stream, which is not a .gz file.
    EXPECT_EQ(deflateInit2(&zs, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound plus some slack leaves room for the whole result, so one deflate call with
    // Z_FINISH can reach Z_STREAM_END without a loop.
    std::string out(deflateBound(&zs, data.size()) + 32, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(&out[0]);
    zs.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
    // Cuts the unused room off; left in place, its zero bytes would follow the gzip trailer.
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

// Data that does not compress to nothing, so that a cut really loses data.
std::string SampleText(int lines) {
    std::string text;
    // The counter is 64-bit because 299999 * 7919 = 2375692081 does not fit a 32-bit int. The
    // numbers jump about (0, 7919, 5831, ...) and repeat only after 10007 lines, which keeps the
    // text from packing too well.
    for (long long i = 0; i < lines; ++i) text += "line " + std::to_string(i * 7919 % 10007) + "\n";
    return text;
}

// The explicit count of 1 matters: a plain "\0" literal would be taken as an empty C string and
// add nothing.
std::string WithZero(const std::string& s) { return s + std::string(1, '\0'); }

}  // namespace

TEST(FileUtilPaths, ExtensionsAndTheGzTest) {
    struct Case {
        const char* path;
        const char* ext;
        bool gz;
    };
    // The extension is what follows the last dot of the last path component. A dot in a folder
    // name, a dot that starts the name and a dot that ends it all give none. The gzip test
    // compares case, so "GZ" is an extension but not a gzip one.
    const Case cases[] = {
        {"/d/a.txt.gz", "gz", true},   {"/d/a.txt.GZ", "GZ", false}, {"a.gz", "gz", true},
        {"/d.gz/a", "", false},        {"/d/.gz", "", false},        {"/d/a.", "", false},
        {"/d/pic.JPG", "JPG", false},  {"", "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileExtension(c.path), c.ext) << c.path;
        EXPECT_EQ(IsGzPath(c.path), c.gz) << c.path;
    }
}

TEST(FileUtilPaths, ImageExtOfPath) {
    struct Case {
        const char* path;
        const char* format;
    };
    // Extensions match in all lower or all upper case, so "Png" and "Exr" are unknown. Only the
    // last one counts, which makes "b.png.gz" unknown too. The two texts for failures are compared
    // letter for letter, their spelling included.
    const Case cases[] = {
        {"C:\\x\\pic.JPG", "jpeg"}, {"pic.Png", "unknown_format"}, {"pic", "no_extention"},
        {"/a/b.bmp", "bmp"},        {"b.BMP", "bmp"},             {"b.jpeg", "jpeg"},
        {"b.JPEG", "jpeg"},         {"b.jpg", "jpeg"},            {"b.png", "png"},
        {"b.PNG", "png"},           {"b.gif", "gif"},             {"b.GIF", "gif"},
        {"b.tga", "tga"},           {"b.TGA", "tga"},             {"b.tif", "tiff"},
        {"b.tiff", "tiff"},         {"b.TIF", "tiff"},            {"b.TIFF", "tiff"},
        {"b.hdr", "hdr"},           {"b.HDR", "hdr"},             {"b.exr", "exr"},
        {"b.EXR", "exr"},           {"b.Exr", "unknown_format"},  {"b.png.gz", "unknown_format"},
        {"/dir.png/name", "no_extention"},
    };
    for (const Case& c : cases) EXPECT_EQ(ImageExtOfPath(c.path), c.format) << c.path;
}

TEST(FileUtilPaths, FolderOfPath) {
    // The path is cut at its last slash and only that slash goes: "a//b" gives "a/". A slash at
    // the very start is kept, so "/p.kvp" gives "/" and not the empty text that stands for a name
    // without a folder.
    const std::pair<const char*, const char*> cases[] = {
        {"/d/e/p.kvp", "/d/e"}, {"p.kvp", ""}, {"sub/p.kvp", "sub"}, {"/p.kvp", "/"}, {"", ""},
        {"/", "/"},             {"a", ""},     {"a/", "a"},         {"a//b", "a/"}, {"//b", "/"},
        {"./m.obj", "."},       {"../m.obj", ".."},
    };
    for (const auto& c : cases) EXPECT_EQ(FolderOfPath(c.first), c.second) << c.first;
}

// A saved file's relative name: the current folder first, then the saving file's folder.
TEST(FileUtilPaths, RelativeNamesAreFoundBesideTheFolderWhenNotFromTheCurrentOne) {
    tv3test::TempDir here;
    tv3test::TempDir project;
    ASSERT_TRUE(tv3test::WriteAll(here.File("both.bin"), "x"));
    ASSERT_TRUE(tv3test::WriteAll(project.File("both.bin"), "x"));
    ASSERT_TRUE(tv3test::WriteAll(project.File("beside.bin"), "x"));
    std::filesystem::create_directory(project.File("sub"));
    ASSERT_TRUE(tv3test::WriteAll(project.File("sub/deeper.bin"), "x"));
    std::filesystem::create_directory(project.File("folder.bin"));
    // The current folder belongs to the whole process, so it is saved here and restored at the
    // end; otherwise later tests would run inside this test's temporary folder.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(here.Path());
    struct Case {
        std::string name, folder, found;
    };
    // A slash at the end of the folder is not doubled in the result. With no folder given there is
    // no second place to look, and the name comes back as written, as it does for a full path that
    // does not exist.
    const Case cases[] = {
        {"both.bin", project.Path(), "both.bin"},  // the current folder's own file
        {"beside.bin", project.Path(), project.File("beside.bin")},
        {"beside.bin", project.Path() + "/", project.File("beside.bin")},
        {"sub/deeper.bin", project.Path(), project.File("sub/deeper.bin")},
        {"missing.bin", project.Path(), "missing.bin"},  // found nowhere: the name as written
        {"folder.bin", project.Path(), "folder.bin"},    // a folder is no file
        {"beside.bin", "", "beside.bin"},
        {project.File("missing.bin"), here.Path(), project.File("missing.bin")},
        {"", project.Path(), ""},
    };
    // EXPECT rather than ASSERT, because a failed ASSERT would return before the current folder is
    // restored.
    for (const Case& c : cases) EXPECT_EQ(FindBesideFolder(c.name, c.folder), c.found) << c.name << " in " << c.folder;
    std::filesystem::current_path(previous);
}

TEST(FileUtilRead, PlainFileGetsOneZeroByteAppended) {
    TempDir dir;
    const std::string path = dir.File("ten.bin");
    // The literal is split after \0 because "\0567" would be read as the octal escape \056
    // followed by 7. The length of 10 keeps the bytes behind the embedded zero.
    ASSERT_TRUE(WriteAll(path, std::string("0123\0" "567\n9", 10)));

    // The old text shows that a read replaces the string and does not append to it.
    std::string bytes = "old contents";
    ASSERT_TRUE(ReadFileToString(bytes, path));
    ASSERT_EQ(bytes.size(), 11u);
    EXPECT_EQ(bytes, WithZero(std::string("0123\0" "567\n9", 10)));

    std::size_t size = 0;
    std::unique_ptr<char[]> buffer = ReadFileToBuffer(path, size);
    ASSERT_TRUE(buffer);
    EXPECT_EQ(size, 11u);
    EXPECT_EQ(std::string(buffer.get(), size), bytes);

    // Here the size leaves the added zero out: 10 for this file, where the other two readers
    // report 11. The zero is still there, at data[10].
    FileBytes record;
    ASSERT_TRUE(ReadFileBytes(record, path));
    EXPECT_EQ(record.size, 10u);
    EXPECT_EQ(std::string(record.data.get(), 10), std::string("0123\0" "567\n9", 10));
    EXPECT_EQ(record.data[10], '\0');
}

// An empty file is a successful read of just the added zero byte, which sets it apart from a file
// that can't be read.
TEST(FileUtilRead, EmptyFile) {
    TempDir dir;
    const std::string path = dir.File("empty.txt");
    ASSERT_TRUE(WriteAll(path, ""));
    std::string bytes;
    ASSERT_TRUE(ReadFileToString(bytes, path));
    EXPECT_EQ(bytes, std::string(1, '\0'));
    std::size_t size = 99;
    ASSERT_TRUE(ReadFileToBuffer(path, size));
    EXPECT_EQ(size, 1u);
    EXPECT_EQ(CountFileLines(path), 0);
}

TEST(FileUtilRead, GzipChosenByTheExactExtension) {
    TempDir dir;
    const std::string data = SampleText(300000);  // several 512 KiB blocks
    const std::string packed = Gzip(data);
    ASSERT_TRUE(WriteAll(dir.File("a.txt.gz"), packed));
    // The same packed bytes go under both names, so only the case of the extension can make the
    // results differ.
    ASSERT_TRUE(WriteAll(dir.File("a.txt.GZ"), packed));

    std::string bytes;
    ASSERT_TRUE(ReadFileToString(bytes, dir.File("a.txt.gz")));
    // Compared inside EXPECT_TRUE so that a failure prints a size and not megabytes of text.
    EXPECT_TRUE(bytes == WithZero(data)) << bytes.size() << " bytes read";
    ASSERT_TRUE(ReadFileToString(bytes, dir.File("a.txt.GZ")));
    EXPECT_TRUE(bytes == WithZero(packed)) << "upper-case GZ is read as raw bytes";

    std::size_t size = 0;
    std::unique_ptr<char[]> buffer = ReadFileToBuffer(dir.File("a.txt.gz"), size);
    ASSERT_TRUE(buffer);
    ASSERT_EQ(size, data.size() + 1);
    EXPECT_TRUE(std::string(buffer.get(), size) == WithZero(data));

    EXPECT_EQ(CountFileLines(dir.File("a.txt.gz")), 300000);

    FileBytes record;
    ASSERT_TRUE(ReadFileBytes(record, dir.File("a.txt.gz")));
    EXPECT_EQ(record.size, packed.size()) << "ReadFileBytes never decompresses";
}

TEST(FileUtilRead, DamagedGzipIsAFailureNotAShortFile) {
    TempDir dir;
    const std::string packed = Gzip(SampleText(50000));
    std::string bad_crc = packed;
    // A gzip member ends with four CRC bytes and then four length bytes, so the sixth byte from
    // the end is the third of the CRC. XOR with a nonzero value is sure to change it.
    bad_crc[bad_crc.size() - 6] ^= 0x55;  // inside the CRC-32 of the trailer
    std::string bad_data = packed;
    bad_data[packed.size() / 2] ^= 0x5A;

    struct Case {
        const char* name;
        std::string bytes;
    };
    // The first case stops in the middle of the compressed data. The second loses only the length
    // field, with data and CRC complete, and must still fail.
    const Case cases[] = {
        {"truncated.gz", packed.substr(0, packed.size() / 2)},
        {"no-trailer.gz", packed.substr(0, packed.size() - 4)},
        {"bad-crc.gz", bad_crc},
        {"bad-data.gz", bad_data},
    };
    for (const Case& c : cases) {
        const std::string path = dir.File(c.name);
        ASSERT_TRUE(WriteAll(path, c.bytes));
        std::string bytes = "x";
        EXPECT_FALSE(ReadFileToString(bytes, path)) << c.name;
        // On failure the string is emptied, while the size argument of ReadFileToBuffer keeps its
        // old value. Callers can't treat the two readers alike here.
        EXPECT_TRUE(bytes.empty()) << c.name;
        std::size_t size = 7;
        EXPECT_FALSE(ReadFileToBuffer(path, size)) << c.name;
        EXPECT_EQ(size, 7u) << c.name;
        // A damaged file counts 0 lines, the same as an empty one, so the count alone does not
        // reveal the failure.
        EXPECT_EQ(CountFileLines(path), 0) << c.name;
    }
}

TEST(FileUtilRead, UnreadablePathsFailQuietly) {
    TempDir dir;
    // The third path is a folder. POSIX lets a folder be opened read-only and fails only at the
    // read, so a successful open is not enough to accept a path.
    for (const std::string& path : {dir.File("missing.txt"), dir.File("missing.gz"), dir.Path()}) {
        std::string bytes = "x";
        EXPECT_FALSE(ReadFileToString(bytes, path)) << path;
        std::size_t size = 5;
        EXPECT_FALSE(ReadFileToBuffer(path, size)) << path;
        EXPECT_EQ(size, 5u);
        FileBytes record;
        record.size = 3;
        EXPECT_FALSE(ReadFileBytes(record, path)) << path;
        EXPECT_EQ(record.size, 3u) << "the size is not set on failure";
        EXPECT_EQ(CountFileLines(path), 0) << path;
        std::string text = "kept";
        EXPECT_FALSE(ReadTextFileLines(path, text)) << path;
        EXPECT_EQ(text, "kept");
        // -1 marks the failure because 0 is the size of a real empty file.
        EXPECT_EQ(FileSize(path), -1) << path;
        EXPECT_FALSE(CanOpenForReading(path)) << path;
    }
}

// A name used as a format string would make %s and %n reach for arguments that were never passed.
// "p%04d.gz.bin" also shows that .gz in the middle of a name does not make the file gzip.
TEST(FileUtilRead, PathsAreTakenLiterally) {
    TempDir dir;
    // Non-ASCII letters and printf directives are just characters of a name.
    for (const char* name : {"donn\xC3\xA9" "es.bin", "a%s%n%d%.txt", "100%.dat", "p%04d.gz.bin"}) {
        const std::string path = dir.File(name);
        ASSERT_TRUE(WriteAll(path, "xy\n")) << name;
        FileBytes record;
        ASSERT_TRUE(ReadFileBytes(record, path)) << name;
        EXPECT_EQ(record.size, 3u);
        std::string bytes;
        EXPECT_TRUE(ReadFileToString(bytes, path)) << name;
        EXPECT_EQ(CountFileLines(path), 1) << name;
        EXPECT_EQ(FileSize(path), 3) << name;
    }
}

TEST(FileUtilLines, CountTable) {
    TempDir dir;
    struct Case {
        const char* bytes;
        std::int64_t lines;
    };
    // The count is the number of "\n" bytes, plus one when text follows the last of them: "a\nb"
    // has one line end and a rest, so 2. A "\r" before "\n" changes nothing.
    const Case cases[] = {
        {"a\nb\n", 2}, {"a\nb", 2}, {"", 0}, {"\n", 1}, {"\n\n\n", 3}, {"x", 1}, {"a\r\nb\r\n", 2},
    };
    int i = 0;
    for (const Case& c : cases) {
        const std::string plain = dir.File("l" + std::to_string(i) + ".txt");
        const std::string packed = dir.File("l" + std::to_string(i) + ".txt.gz");
        ++i;
        ASSERT_TRUE(WriteAll(plain, c.bytes));
        ASSERT_TRUE(WriteAll(packed, Gzip(c.bytes)));
        EXPECT_EQ(CountFileLines(plain), c.lines) << '"' << c.bytes << '"';
        EXPECT_EQ(CountFileLines(packed), c.lines) << "gz " << '"' << c.bytes << '"';
        EXPECT_EQ(CountGzFileLines(packed), c.lines);
    }
}

TEST(FileUtilLines, SizesAndCountsBeyondTwoGigabytes) {
    TempDir dir;
    const std::string path = dir.File("sparse.bin");
    // 2147483648 + 4096 = 2147487744, which a signed 32-bit offset can't hold.
    const std::int64_t hole = (std::int64_t(1) << 31) + 4096;  // past the 32-bit range
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        const char tail[] = "a\nb\nc";
        // Writing far past the end leaves a hole that reads as zeros and takes hardly any disk
        // space. The result is stored first so that the descriptor is closed before GTEST_SKIP
        // returns from the test.
        const bool written = ::pwrite(fd, tail, 5, hole) == 5;
        ::close(fd);
        if (!written) GTEST_SKIP() << "no room for a sparse file here";
    }
    EXPECT_EQ(FileSize(path), hole + 5);
    // The hole holds no line end, so it belongs to the first line: zeros and "a", then "b", then
    // "c" without a line end make 3.
    EXPECT_EQ(CountFileLines(path), 3);
}

TEST(FileUtilLines, ReadTextFileLinesTable) {
    TempDir dir;
    struct Case {
        std::string bytes;
        std::string appended;
    };
    // Every line gets one "\n", whether it ended in "\r\n", "\r", "\n" or nothing, and one more
    // "\n" closes the text. So "a\nb" and "a\nb\n" give the same result and an empty file gives
    // "\n". A byte order mark decides the encoding and is dropped; without one, valid UTF-8 is
    // kept and other bytes are read as Windows-1252. In the last case D83D DE00 joins to U+1F600,
    // the lone D800 becomes U+FFFD and the odd "x" is dropped.
    const Case cases[] = {
        {"a\nb\n", "a\nb\n\n"},
        {"a\nb", "a\nb\n\n"},
        {"", "\n"},
        {"a\r\nb\r\n", "a\nb\n\n"},
        {"a\rb", "a\nb\n\n"},
        {"\n\nx", "\n\nx\n\n"},
        {"\xEF\xBB\xBFx\n", "x\n\n"},                                   // UTF-8 mark
        {std::string("\xFF\xFEh\0i\0\n\0", 8), "hi\n\n"},               // UTF-16 LE
        {std::string("\xFE\xFF\0h\0\xE9", 6), "h\xC3\xA9\n\n"},         // UTF-16 BE
        {"caf\xC3\xA9\n", "caf\xC3\xA9\n\n"},                           // UTF-8
        {"caf\xE9 \x80\n", "caf\xC3\xA9 \xE2\x82\xAC\n\n"},             // Windows-1252
        {"\x81\xE9\n", "?\xC3\xA9\n\n"},                                 // an unassigned byte
        // A surrogate pair, then a lone surrogate and an odd last byte.
        {std::string("\xFF\xFE\x3D\xD8\x00\xDE\x00\xD8!\0x", 11), "\xF0\x9F\x98\x80\xEF\xBF\xBD!\n\n"},
    };
    int i = 0;
    for (const Case& c : cases) {
        // The increment happens here, so file t0.txt is reported as case 1 in the messages below.
        const std::string path = dir.File("t" + std::to_string(i++) + ".txt");
        ASSERT_TRUE(WriteAll(path, c.bytes));
        std::string text = "kept\n";
        ASSERT_TRUE(ReadTextFileLines(path, text)) << i;
        EXPECT_EQ(text, "kept\n" + c.appended) << "case " << i;
    }
}

TEST(FileUtilText, ToWideString) {
    EXPECT_EQ(ToWideString("abc"), L"abc");
    EXPECT_EQ(ToWideString("caf\xC3\xA9"), L"caf\u00E9");
    // One element for U+1F600 relies on a 32-bit wchar_t; a 16-bit one would need a surrogate
    // pair.
    EXPECT_EQ(ToWideString("\xF0\x9F\x98\x80"), std::wstring(1, static_cast<wchar_t>(0x1F600)));
    EXPECT_EQ(ToWideString(std::string("ab\0cd", 5)), L"ab") << "stops at the zero byte";
    // Invalid input gives an empty result as a whole, not the valid part "caf" before the bad
    // byte.
    EXPECT_EQ(ToWideString("caf\xE9"), L"") << "invalid UTF-8";
    EXPECT_EQ(ToWideString("\xC0\xAF"), L"") << "overlong form";
    EXPECT_EQ(ToWideString("\xED\xA0\x80"), L"") << "surrogate";
    EXPECT_EQ(ToWideString(""), L"");
}

TEST(FileUtilWrite, PlainAndGzipRoundTrip) {
    TempDir dir;
    const std::string data = SampleText(20000);
    for (const char* name : {"out.txt", "out.txt.gz", "100%s%n.txt"}) {
        const std::string path = dir.File(name);
        std::string error;
        ASSERT_TRUE(WriteFileFromString(path, data, &error)) << error;
        std::string back;
        ASSERT_TRUE(ReadFileToString(back, path)) << name;
        // The writer stores the data without a zero byte; the one compared here is added by the
        // read.
        EXPECT_TRUE(back == WithZero(data)) << name << ": " << back.size() << " bytes read";
    }
    EXPECT_NE(ReadAll(dir.File("out.txt.gz")), data) << "the .gz file is compressed";
    // No temporary files are left behind.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 3);
}

TEST(FileUtilWrite, PiecesAreWrittenInOrder) {
    TempDir dir;
    const std::string big = SampleText(20000);
    // No pieces at all must still make a file, and the empty piece in the middle must add nothing.
    // The views point into big, which therefore has to outlive this table.
    const std::vector<std::vector<std::string_view>> cases = {{}, {"one"}, {"head\n", "", big, "tail", big}};
    for (const char* name : {"pieces.txt", "pieces.txt.gz"}) {
        for (const std::vector<std::string_view>& pieces : cases) {
            std::string joined;
            for (std::string_view piece : pieces) joined += piece;
            // Each case writes to the same path again, so a shorter or longer result must fully
            // replace the one before.
            const std::string path = dir.File(name);
            std::string error;
            ASSERT_TRUE(WriteFileFromPieces(path, pieces, &error)) << error;
            std::string back;
            ASSERT_TRUE(ReadFileToString(back, path)) << name;
            EXPECT_TRUE(back == WithZero(joined)) << name << ": " << pieces.size() << " pieces, " << back.size() << " bytes read";
        }
    }
}

// Several threads writing their pieces at their offsets, last piece first, make the file; a
// piece that cannot be written keeps the old file and leaves no temporary one.
TEST(FileUtilWrite, PiecesAtTheirOffsetsFromSeveralThreads) {
    TempDir dir;
    const std::string path = dir.File("out.dat");
    ASSERT_TRUE(WriteAll(path, "old"));
    constexpr int kThreads = 4, kPieces = 16;
    constexpr std::size_t kPiece = 10000;
    std::string expected;
    // Neighbouring pieces have different letters, so a piece at the wrong offset shows up. The
    // letters repeat after 50 pieces: piece 50 is "A" again, like piece 0.
    for (int k = 0; k < kThreads * kPieces; ++k) expected += std::string(kPiece, static_cast<char>('A' + k % 50));
    const auto writeAll = [&](WholeFileWriter& file) {
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                // Thread 1 writes pieces 31 down to 16, so its first write lies beyond its others.
                // The ranges of the threads don't overlap, and expected is only read, so the test
                // needs no lock.
                for (int k = (t + 1) * kPieces - 1; k >= t * kPieces; --k) {
                    file.WriteAt(k * kPiece, expected.data() + k * kPiece, kPiece);
                }
            });
        }
        // Every writer must be done before the caller asks for Failed or Commit; the captured
        // references also end with this call.
        for (std::thread& thread : threads) thread.join();
    };
    {
        WholeFileWriter file(path);
        writeAll(file);
        std::string error;
        ASSERT_TRUE(file.Commit(&error, false)) << error;
    }
    EXPECT_TRUE(ReadAll(path) == expected);

    ASSERT_TRUE(WriteAll(path, "old"));
    {
        // The limit of 4096 bytes is smaller than one piece of 10000, so no piece fits whole. The
        // limit is declared before the writer and so stays in force until the writer is destroyed.
        tv3test::FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.Active());
        WholeFileWriter file(path);
        writeAll(file);
        // The results of the single WriteAt calls are not looked at: a failure on any thread is
        // remembered and comes out here and in Commit.
        EXPECT_TRUE(file.Failed());
        std::string error;
        EXPECT_FALSE(file.Commit(&error));
        // rfind from position 0 can match only at the start, which makes this a test for the
        // prefix; the reason after it is left open.
        EXPECT_EQ(error.rfind("Can't write " + path + ": ", 0), 0u) << error;
    }
    EXPECT_EQ(ReadAll(path), "old");
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) files += entry.is_regular_file();
    EXPECT_EQ(files, 1);
}

TEST(FileUtilWrite, FailedWriteKeepsTheOldFileAndSaysWhy) {
    TempDir dir;
    std::string error;
    // Missing parent folders are not created; the write fails and the error names the path.
    EXPECT_FALSE(WriteFileFromString(dir.File("no/such/folder/x.txt"), "data", &error));
    EXPECT_NE(error.find("no/such/folder"), std::string::npos) << error;

    // A folder in the way of the rename: the write fails and nothing is left over.
    const std::string blocked = dir.File("blocked");
    std::filesystem::create_directory(blocked);
    std::filesystem::create_directory(blocked + "/inside");
    EXPECT_FALSE(WriteFileFromString(blocked, "data", &error));
    EXPECT_TRUE(std::filesystem::is_directory(blocked));

    const std::string kept = dir.File("kept.txt");
    // The error argument may be left out, and a second write replaces the first one's content.
    ASSERT_TRUE(WriteFileFromString(kept, "first"));
    ASSERT_TRUE(WriteFileFromString(kept, "second"));
    EXPECT_EQ(ReadAll(kept), "second");
}

// A few kilobytes of gzip can stand for gigabytes: a whole-file read stops at its limit and
// fails instead of growing until the system kills the program.
TEST(FileUtilRead, GzipExpandingPastTheLimitIsRefused) {
    TempDir dir;
    const std::string zeros(8 * 1024 * 1024, '\0');
    ASSERT_TRUE(WriteAll(dir.File("bomb.dat.gz"), Gzip(zeros)));
    ASSERT_TRUE(WriteAll(dir.File("small.dat.gz"), Gzip("fits")));

    // The limit of 1 MiB lies below the 8 MiB that the packed file expands to. It stays set for
    // later reads, so the checks up to the reset are EXPECTs, which don't return early.
    SetGzWholeFileLimit(1024 * 1024);
    std::string bytes = "old";
    EXPECT_FALSE(ReadFileToString(bytes, dir.File("bomb.dat.gz")));
    EXPECT_TRUE(bytes.empty());
    std::size_t size = 7;
    EXPECT_EQ(ReadFileToBuffer(dir.File("bomb.dat.gz"), size), nullptr);
    EXPECT_EQ(size, 7u);
    EXPECT_TRUE(ReadFileToString(bytes, dir.File("small.dat.gz")));
    EXPECT_EQ(bytes, std::string("fits") + '\0');

    // After setting 0 the same file reads in full: 8388608 zeros and the added one.
    SetGzWholeFileLimit(0);
    EXPECT_TRUE(ReadFileToString(bytes, dir.File("bomb.dat.gz")));
    EXPECT_EQ(bytes.size(), zeros.size() + 1);
}
