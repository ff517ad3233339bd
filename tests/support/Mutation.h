#pragma once
// Seeded damage to a good file, for the mutation tests of the readers: bits flipped, bytes
// overwritten, inserted or dropped, the file cut, and counts edited to extremes (32-bit
// words at known offsets of a binary file, or the numbers of a text). The same seed gives
// the same damaged files, so a failure names the mutant that shows it.
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace tv3test {

// Where mutants are written: memory when the machine has a folder there, as rewriting one
// file on disk thousands of times costs far more than reading it; else TMPDIR.
inline std::string MutantBase() { return ::access("/dev/shm", W_OK | X_OK) == 0 ? "/dev/shm" : std::string(); }

// A 32-bit count of a binary file: its offset and byte order.
struct CountField {
    std::size_t offset = 0;
    bool bigEndian = false;
};

// Bytes written as a gzip file, quickly (no sync to disk): many mutants are written.
inline bool WriteGzip(const std::string& path, const std::string& bytes) {
    gzFile file = gzopen(path.c_str(), "wb1");
    if (!file) return false;
    const bool written = bytes.empty() || gzwrite(file, bytes.data(), static_cast<unsigned>(bytes.size())) > 0;
    return gzclose(file) == Z_OK && written;
}

class Mutator {
public:
    explicit Mutator(std::uint64_t seed) : random_(seed) {}

    // One to three kinds of damage to `good`. `counts`: the count words of a binary file;
    // `text`: the file is text and its numbers are counts.
    std::string Damage(const std::string& good, const std::vector<CountField>& counts = {}, bool text = false) {
        std::string bytes = good;
        const int rounds = 1 + static_cast<int>(Below(3));
        for (int r = 0; r < rounds; ++r) {
            switch (Below(6)) {
                case 0: FlipBits(bytes); break;
                case 1: Overwrite(bytes); break;
                case 2: Cut(bytes); break;
                case 3: InsertOrDrop(bytes); break;
                default:
                    if (text) {
                        EditTextNumber(bytes);
                    } else if (!counts.empty()) {
                        EditCount(bytes, counts[Below(counts.size())]);
                    } else {
                        FlipBits(bytes);
                    }
                    break;
            }
        }
        return bytes;
    }

    std::uint64_t Below(std::uint64_t n) { return n == 0 ? 0 : random_() % n; }

private:
    void FlipBits(std::string& bytes) {
        if (bytes.empty()) return;
        for (int k = 1 + static_cast<int>(Below(8)); k > 0; --k) {
            bytes[Below(bytes.size())] ^= static_cast<char>(1u << Below(8));
        }
    }
    void Overwrite(std::string& bytes) {
        if (bytes.empty()) return;
        const std::size_t at = Below(bytes.size());
        for (std::size_t k = 0, n = 1 + Below(8); k < n && at + k < bytes.size(); ++k) {
            bytes[at + k] = static_cast<char>(random_());
        }
    }
    void Cut(std::string& bytes) { bytes.resize(Below(bytes.size() + 1)); }
    void InsertOrDrop(std::string& bytes) {
        const std::size_t at = Below(bytes.size() + 1);
        if (Below(2) == 0 && at < bytes.size()) {
            bytes.erase(at, 1 + Below(16));
        } else {
            std::string piece(1 + Below(16), '\0');
            for (char& c : piece) c = static_cast<char>(random_());
            bytes.insert(at, piece);
        }
    }
    void EditCount(std::string& bytes, const CountField& field) {
        if (field.offset + 4 > bytes.size()) return;
        const std::uint32_t extremes[] = {0u,          1u,          0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u,
                                          0x7FFF0000u, 0x00010000u, static_cast<std::uint32_t>(bytes.size()),
                                          static_cast<std::uint32_t>(bytes.size() * 1000)};
        const std::uint32_t value = extremes[Below(sizeof extremes / sizeof extremes[0])];
        unsigned char word[4];
        for (int i = 0; i < 4; ++i) {
            const int shift = field.bigEndian ? 24 - 8 * i : 8 * i;
            word[i] = static_cast<unsigned char>((value >> shift) & 0xFFu);
        }
        std::memcpy(&bytes[field.offset], word, 4);
    }
    void EditTextNumber(std::string& bytes) {
        std::vector<std::size_t> starts;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const bool digit = bytes[i] >= '0' && bytes[i] <= '9';
            if (digit && (i == 0 || !(bytes[i - 1] >= '0' && bytes[i - 1] <= '9'))) starts.push_back(i);
        }
        if (starts.empty()) return;
        const std::size_t at = starts[Below(starts.size())];
        std::size_t end = at;
        while (end < bytes.size() && bytes[end] >= '0' && bytes[end] <= '9') ++end;
        const char* const extremes[] = {"0",          "-1",         "2147483647", "2147483648", "-2147483648",
                                        "4294967296", "99999999999999999999999",  "1e308",      "-1e-320",
                                        "nan",        "-inf",       "1e9"};
        bytes.replace(at, end - at, extremes[Below(sizeof extremes / sizeof extremes[0])]);
    }

    std::mt19937_64 random_;
};

}  // namespace tv3test
