#pragma once
// The body of the program's About box: versions, memory, processors, start-up timings,
// library versions and the desktop's hung-application timeout.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

struct AboutFacts {
    std::string programTitle;     // "Tessevar 3 HDF5 ver 1.09"
    std::string toolkitVersion;   // the toolkit library really linked ("wxWidgets 3.2.2")
    std::string osDescription;
    std::int64_t freeMemoryBytes = -1;  // -1: could not be read
    int processorCount = 0;
    std::int32_t initializeTimeA = 0;   // start-up timings in ms
    std::int32_t initializeTimeB = 0;
    std::int32_t initializeTimeC = 0;
    std::string zlibVersion;
    bool hasHdf5Reader = false;
    std::string hdf5Version;      // "major.minor.release" of the linked library
    std::string compilerVersion;
    // The desktop's hung-application timeout: none where the system has no such setting
    // (its line is left out), -1 where it has one that could not be read.
    std::optional<std::int32_t> hungAppTimeout;
};

// What the process itself can tell: title, system, free memory, processors and library
// versions. The toolkit's version (its GUI library says it), the core's timings and the
// timeout are the caller's to fill.
AboutFacts CollectAboutFacts();

// English text -> text in the user's language (identity when empty).
using AboutTranslate = std::function<std::string(const std::string&)>;

// The box's lines, each ending in a newline; with the timeout unreadable a warning line
// without a newline ends it.
std::string ComposeAboutText(const AboutFacts& facts, const AboutTranslate& translate = AboutTranslate());
