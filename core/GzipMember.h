#pragma once
// A gzip file of one member inflated in one call, into memory the caller holds: about 1.7
// times as fast as zlib's stream, but only for data that is whole. Anything else (several
// members, damage, a size other than the one expected) is refused, and the caller reads
// the file through ByteSource, as for any other gzip data.
#include <cstdint>

// Inflates the gzip file open at `fd` (`storedBytes` long) into out[0, size): true only when
// the file is exactly one member whose data is `size` bytes and whose check sums agree.
// On false, out's bytes are undefined.
bool InflateWholeGzipMember(int fd, std::int64_t storedBytes, unsigned char* out, std::int64_t size);
