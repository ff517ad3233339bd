#pragma once
// PDC files written as the format lays them out (big-endian), for the reader's tests.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "data/PDCReader.h"

namespace pdctest {

inline void PutInt32(std::string& out, std::int32_t v) {
    std::uint32_t u;
    std::memcpy(&u, &v, 4);
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((u >> shift) & 0xFF));
}

inline void PutDouble(std::string& out, double v) {
    std::uint64_t u;
    std::memcpy(&u, &v, 8);
    for (int shift = 56; shift >= 0; shift -= 8) out.push_back(static_cast<char>((u >> shift) & 0xFF));
}

struct Attr {
    std::string name;
    std::int32_t type;
    std::vector<double> values;  // as many as the type's data holds (3 per vector)
};

// The file; `countOffsets` (optional) receives where its count words stand: the particle
// and attribute counts, and each attribute's name length and type.
inline std::string MakePdc(std::int32_t particles, const std::vector<Attr>& attrs, std::int32_t version = 1,
                           std::vector<std::size_t>* countOffsets = nullptr) {
    std::string out = "PDC ";
    PutInt32(out, version);
    PutInt32(out, 1);  // byte order word
    PutInt32(out, 0);
    PutInt32(out, 0);
    if (countOffsets) countOffsets->assign({out.size(), out.size() + 4});
    PutInt32(out, particles);
    PutInt32(out, static_cast<std::int32_t>(attrs.size()));
    for (const Attr& a : attrs) {
        if (countOffsets) countOffsets->push_back(out.size());
        PutInt32(out, static_cast<std::int32_t>(a.name.size()));
        out += a.name;
        if (countOffsets) countOffsets->push_back(out.size());
        PutInt32(out, a.type);
        for (double v : a.values) {
            if (a.type == PDC_INTEGER || a.type == PDC_INTEGER_ARRAY) {
                PutInt32(out, static_cast<std::int32_t>(v));
            } else {
                PutDouble(out, v);
            }
        }
    }
    return out;
}

}  // namespace pdctest
