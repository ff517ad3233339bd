#include "core/GzipMember.h"

#include <libdeflate.h>
#include <sys/mman.h>

#include <cstddef>
#include <memory>

namespace {

struct DecompressorFree {
    void operator()(libdeflate_decompressor* decompressor) const { libdeflate_free_decompressor(decompressor); }
};

}  // namespace

bool InflateWholeGzipMember(int fd, std::int64_t storedBytes, unsigned char* out, std::int64_t size) {
    if (fd < 0 || storedBytes <= 0 || size < 0 || out == nullptr) return false;
    // The file's pages as they lie in the page cache: no copy into fresh memory.
    void* mapped = ::mmap(nullptr, static_cast<std::size_t>(storedBytes), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (mapped == MAP_FAILED) return false;
    bool whole = false;
    const std::unique_ptr<libdeflate_decompressor, DecompressorFree> decompressor(libdeflate_alloc_decompressor());
    if (decompressor) {
        std::size_t in = 0, produced = 0;
        const libdeflate_result result =
            libdeflate_gzip_decompress_ex(decompressor.get(), mapped, static_cast<std::size_t>(storedBytes), out,
                                          static_cast<std::size_t>(size), &in, &produced);
        // Bytes left after the member are a second member (or trailing data): refused.
        whole = result == LIBDEFLATE_SUCCESS && in == static_cast<std::size_t>(storedBytes) &&
                produced == static_cast<std::size_t>(size);
    }
    ::munmap(mapped, static_cast<std::size_t>(storedBytes));
    return whole;
}
