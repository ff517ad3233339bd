#pragma once
// The particle list of the Filtering and Info filters: "start", "start-end" and
// "start-step-end" fields separated by ",". The list is kept as its ranges, never as a
// byte per key: a list naming "1000000000000" must not allocate a terabyte. Parsed when
// its text changes; the GUI thread and the next-frame thread both read it, so the parse
// happens under the parser's lock and readers keep the parsed list they were handed.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// One parsed list.
class ParticleList {
public:
    struct Range {
        std::int64_t start = 0;
        std::int64_t step = 1;
        std::int64_t end = 0;  // inclusive
    };

    // The list text parsed. With `allowAll` the exact text "all" lists every key; numbers
    // are read as 32-bit integers with `thirtyTwoBit`, else as 64-bit ones.
    static ParticleList Parse(const std::string& text, bool allowAll, bool thirtyTwoBit);

    // True when the key is named ("all" names every key, a list no negative one).
    bool IsListed(std::int64_t key) const;

    bool all = false;
    // One past the largest end: no key at or above it is listed (the mask size of a list
    // read by ID).
    std::int64_t top = 0;
    // Step-1 fields merged into disjoint runs in ascending order, and the stepped fields.
    std::vector<Range> runs;
    std::vector<Range> stepped;
};

// The parser part of the Filtering and Info filters: the list last parsed and its text.
class ParserNumeric_cls {
public:
    // The list of `text`, parsed again only when the text differs from the last one.
    std::shared_ptr<const ParticleList> Current(const std::string& text, bool allowAll, bool thirtyTwoBit);
    // How many times a text was parsed.
    int ParseCount() const;

private:
    mutable std::mutex mutex_;
    std::string lastText_;
    bool parsed_ = false;
    int parseCount_ = 0;
    std::shared_ptr<const ParticleList> list_;
};
