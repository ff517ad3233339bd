/*
 * Checks that a plain and a gzip file give a reader the same bytes, and that failures show up as
 * return values. Each test writes its files into a TempDir, opens them and compares what it reads
 * with the text written. A source is one forward stream: Skip, BytePrefetch and Read each go on
 * where the last one stopped, and Finish is asked after the data is read. ByteLineReader sits on
 * top and splits the stream into lines.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

#include "core/ByteSource.h"
#include "core/FileUtil.h"
#include "tests/support/TestSupport.h"

namespace {

using tv3test::TempDir;

// The lines vary but are the same on every run: i = 0, 1, 2 give 0, 7919 and 5831 (15838 - 10007).
// The product stays within int for n up to about 271,000.
std::string Lines(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += "value " + std::to_string(i * 7919 % 10007) + "\r\n";
    return text;
}

TEST(ByteSource, OnlyRegularFilesOpenAndAFifoNeverBlocksTheOpen) {
    TempDir dir;
    const std::string fifo = dir.File("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ByteSource source;
    EXPECT_FALSE(source.Open(fifo));  // returns at once: nobody writes to the pipe
    EXPECT_FALSE(source.Open(dir.Path()));
    EXPECT_FALSE(source.Open(dir.File("missing.gz")));
    EXPECT_FALSE(source.IsOpen());
    EXPECT_EQ(source.StoredBytes(), -1);
}

// A reader sizes its buffer by the file: a sequence of tiny files costs no megabytes.
TEST(ByteSource, BlockBytesFollowTheFileSize) {
    TempDir dir;
    const std::string tiny = dir.File("tiny.txt"), big = dir.File("big.txt"), packed = dir.File("tiny.txt.gz");
    ASSERT_TRUE(WriteFileFromString(tiny, "1 2 3\n"));
    ASSERT_TRUE(WriteFileFromString(big, Lines(20000)));
    ASSERT_TRUE(WriteFileFromString(packed, "1 2 3\n"));
    ByteSource source;
    ASSERT_TRUE(source.Open(tiny));
    EXPECT_EQ(source.BlockBytes(1 << 20), 7) << "the file and one byte to see its end";
    ASSERT_TRUE(source.Open(big));
    // 20000 lines of at least nine bytes make the file far larger than 4096, so the wanted size
    // stands.
    EXPECT_EQ(source.BlockBytes(4096), 4096);
    ASSERT_TRUE(source.Open(packed));
    EXPECT_EQ(source.BlockBytes(1 << 20), 64 * 1024) << "gzip data may expand: a small block";
    EXPECT_EQ(source.BlockBytes(100), 100);
}

TEST(ByteSource, PlainAndGzipGiveTheSameBytesBlockByBlock) {
    TempDir dir;
    const std::string text = Lines(20000);
    const std::string plain = dir.File("t.txt"), packed = dir.File("t.txt.gz");
    ASSERT_TRUE(WriteFileFromString(plain, text));
    ASSERT_TRUE(WriteFileFromString(packed, text));
    for (const std::string& path : {plain, packed}) {
        SCOPED_TRACE(path);
        ByteSource source;
        ASSERT_TRUE(source.Open(path));
        EXPECT_EQ(source.IsGzip(), path == packed);
        // The 100 spare bytes make the last Read ask for more than is left, so its count shows
        // where the data ended.
        std::string read(text.size() + 100, '\0');
        EXPECT_EQ(source.Skip(10), 10);
        BytePrefetch prefetch;
        prefetch.Start(source, &read[10], 5000);
        // Prefetch and Read share the source's position, so Wait has to come first; the 5000 bytes
        // fill indexes 10 to 5009 and Read goes on at 5010.
        EXPECT_EQ(prefetch.Wait(), 5000);
        EXPECT_EQ(source.Read(&read[5010], static_cast<std::int64_t>(read.size()) - 5010), static_cast<std::int64_t>(text.size()) - 5010);
        EXPECT_EQ(read.substr(10, text.size() - 10), text.substr(10));
        EXPECT_EQ(source.Skip(100), 0);
        EXPECT_TRUE(source.Finish());
    }
    // The bytes as stored, whatever the name.
    ByteSource raw;
    ASSERT_TRUE(raw.Open(packed, ByteSource::Compression::Plain));
    EXPECT_FALSE(raw.IsGzip());
    EXPECT_EQ(raw.StoredBytes(), FileSize(packed));
}

TEST(ByteSource, GzipCutShortReadsWhatItHoldsAndFinishSaysSo) {
    TempDir dir;
    const std::string text = Lines(20000);
    const std::string packed = dir.File("cut.gz");
    ASSERT_TRUE(WriteFileFromString(packed, text));
    const std::string bytes = tv3test::ReadAll(packed);
    // The first half still begins with the gzip header, so Open succeeds and the cut appears only
    // while reading.
    ASSERT_TRUE(tv3test::WriteAll(packed, bytes.substr(0, bytes.size() / 2)));
    ByteSource source;
    ASSERT_TRUE(source.Open(packed));
    std::string read(text.size(), '\0');
    const std::int64_t got = source.Read(&read[0], static_cast<std::int64_t>(read.size()));
    EXPECT_GT(got, 0);
    EXPECT_LT(got, static_cast<std::int64_t>(text.size()));
    EXPECT_EQ(read.substr(0, static_cast<std::size_t>(got)), text.substr(0, static_cast<std::size_t>(got)));
    EXPECT_FALSE(source.Finish());
}

TEST(ByteLineReader, LinesLoseTheirLineEndsAndLongLinesAreCut) {
    TempDir dir;
    const std::string path = dir.File("lines.txt.gz");
    const std::string longLine(100000, 'x');
    ASSERT_TRUE(WriteFileFromString(path, "a b\r\n\r\n" + longLine + "\nlast\r"));
    ByteSource source;
    ASSERT_TRUE(source.Open(path));
    ByteLineReader reader(source, 254);
    std::vector<std::string> lines;
    std::string line;
    while (reader.Next(line)) lines.push_back(line);
    // The rest of the long line is dropped, not returned as further lines, and the final line
    // counts though it ends in a lone carriage return without a newline.
    EXPECT_EQ(lines, (std::vector<std::string>{"a b", "", std::string(254, 'x'), "last"}));
}

}  // namespace
