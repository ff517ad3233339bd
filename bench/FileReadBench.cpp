// Whole-file read throughput (plain and gzip) and the fast decimal parser.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/FileUtil.h"
#include "core/NumberFormat.h"
#include "core/TextUtil.h"

namespace {

// An ASCII snapshot-like table: seven columns of decimals per line.
std::string MakeTable(std::size_t bytes) {
    // The generator starts from the same number on every call, so each call with the same size
    // returns identical text and runs can be compared. Length is tested only between lines, so the
    // text ends with a complete line and can pass the requested size. A field takes at most 12
    // characters with its separator ("-1000.00000" is the longest), a line at most 84, so the 128
    // spare bytes prevent a reallocation.
    std::string text;
    text.reserve(bytes + 128);
    unsigned state = 12345;
    while (text.size() < bytes) {
        for (int col = 0; col < 7; ++col) {
            state = state * 1103515245u + 12345u;
            // The unsigned product wraps, and the shift drops the low bits, which repeat soonest
            // in such a generator. Results run from -1000 to 999.999: a remainder of 1234567
            // becomes 234.567 and is written as "234.56700".
            text += numfmt::Format("%.5f", (state >> 8) % 2000000 / 1000.0 - 1000.0);
            text += col < 6 ? ' ' : '\n';
        }
    }
    return text;
}

// Files written once per process and removed at exit.
class BenchFiles {
public:
    BenchFiles() {
        const char* tmp = std::getenv("TMPDIR");
        std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/tv3bench-XXXXXX";
        // mkdtemp overwrites the X characters in place, hence the writable buffer. On failure
        // folder_ stays empty, which makes ok_ false below before either write is tried.
        if (mkdtemp(dir.data())) folder_ = dir;
        const std::string table = MakeTable(32u << 20);
        plain_ = folder_ + "/table.txt";
        packed_ = folder_ + "/table.txt.gz";
        ok_ = !folder_.empty() && WriteFileFromString(plain_, table) && WriteFileFromString(packed_, table);
        bytes_ = table.size();
    }
    ~BenchFiles() {
        ::unlink(plain_.c_str());
        ::unlink(packed_.c_str());
        // rmdir removes only an empty folder, so both files have to be unlinked first.
        if (!folder_.empty()) ::rmdir(folder_.c_str());
    }
    bool Ok() const { return ok_; }
    const std::string& Plain() const { return plain_; }
    const std::string& Packed() const { return packed_; }
    std::size_t Bytes() const { return bytes_; }

private:
    std::string folder_, plain_, packed_;
    std::size_t bytes_ = 0;
    bool ok_ = false;
};

// The local static is built on the first call, so the tables are written only if a benchmark asks
// for them, and its destructor runs at normal process exit.
BenchFiles& Files() {
    static BenchFiles files;
    return files;
}

void ReadWhole(benchmark::State& state, const std::string& path) {
    if (!Files().Ok()) {
        state.SkipWithError("could not write the benchmark files");
        return;
    }
    for (auto _ : state) {
        // A new string for each pass keeps the cost of allocating the buffer in the measurement.
        std::string bytes;
        if (!ReadFileToString(bytes, path)) {
            state.SkipWithError("read failed");
            // SkipWithError does not leave the loop by itself, so the break is required.
            break;
        }
        benchmark::DoNotOptimize(bytes.data());
    }
    // Uncompressed bytes delivered per second.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Files().Bytes()));
}

void BM_ReadPlainFile(benchmark::State& state) { ReadWhole(state, Files().Plain()); }
void BM_ReadGzipFile(benchmark::State& state) { ReadWhole(state, Files().Packed()); }

void BM_CountLinesPlain(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(CountFileLines(Files().Plain()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Files().Bytes()));
}

// Values per second, walking fields the way the table readers do.
void BM_FastAtof(benchmark::State& state) {
    const std::string table = MakeTable(4u << 20);
    // The pointers lead into table, which must stay alive and unchanged. Each field ends at a
    // space or newline, not at a terminating zero.
    std::vector<const char*> fields;
    for (std::size_t i = 0; i < table.size();) {
        fields.push_back(table.c_str() + i);
        const std::size_t next = table.find_first_of(" \n", i);
        if (next == std::string::npos) break;
        // For "1.50000 2.00000\n" the starts are 0 and 8; the newline at 15 moves i to 16, the
        // size, and the loop ends.
        i = next + 1;
    }
    for (auto _ : state) {
        float sum = 0;
        for (const char* field : fields) sum += FastAtof(field);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(fields.size()));
}

// The same fields through the full "C" parser, for comparison.
void BM_ParseDouble(benchmark::State& state) {
    const std::string table = MakeTable(4u << 20);
    std::vector<const char*> fields;
    for (std::size_t i = 0; i < table.size();) {
        fields.push_back(table.c_str() + i);
        const std::size_t next = table.find_first_of(" \n", i);
        if (next == std::string::npos) break;
        i = next + 1;
    }
    for (auto _ : state) {
        double sum = 0;
        for (const char* field : fields) {
            // Reset for each field, so a parse that left it untouched would add zero and not the
            // previous value.
            double value = 0;
            numfmt::ParseDouble(field, value);
            sum += value;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(fields.size()));
}

// Each pass overwrites the floats it has read, so later passes convert the output of earlier ones.
// An item is one value taken both ways, not one conversion.
void BM_HalvesRoundTrip(benchmark::State& state) {
    std::vector<float> floats(1 << 20);
    for (std::size_t i = 0; i < floats.size(); ++i) floats[i] = static_cast<float>(i) * 0.37f - 1000.0f;
    std::vector<std::uint16_t> halves(floats.size());
    for (auto _ : state) {
        FloatsToHalves(halves.data(), floats.data(), floats.size());
        HalvesToFloats(floats.data(), halves.data(), halves.size());
        benchmark::DoNotOptimize(floats.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(floats.size()));
}

}  // namespace

BENCHMARK(BM_ReadPlainFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadGzipFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountLinesPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FastAtof)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseDouble)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HalvesRoundTrip)->Unit(benchmark::kMillisecond);
