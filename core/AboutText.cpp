/*
 * Collects what the process can find out about itself into a plain struct, then formats such a
 * struct as text. The steps are separate so that the caller can fill in the remaining fields
 * between them; the formatter reads nothing but its arguments. Some labels go through the
 * translator, while values and the technical lines stay as they are.
 */
#include "core/AboutText.h"

#include <wx/utils.h>

#include <zlib.h>

#include "core/BuildVariant.h"
#include "core/Platform.h"
#include "core/ThreadCount.h"

AboutFacts CollectAboutFacts() {
    AboutFacts facts;
    facts.programTitle = buildvariant::ProgramTitle();
    facts.osDescription = wxGetOsDescription().utf8_string();
    // A failed query leaves the struct's default of -1, which the composer prints as Unknown.
    if (const auto bytes = platform::AvailableMemoryBytes()) facts.freeMemoryBytes = static_cast<std::int64_t>(*bytes);
    facts.processorCount = ProcessorCount.load();
    facts.zlibVersion = zlibVersion();
    facts.hasHdf5Reader = buildvariant::HasHdf5Reader();
    facts.hdf5Version = buildvariant::Hdf5LibraryVersion();
#if defined(__clang__)
    facts.compilerVersion = "Compiler: clang " __clang_version__;
#elif defined(__GNUC__)
    facts.compilerVersion = "Compiler: GCC " __VERSION__;
#else
    facts.compilerVersion = "Compiler: unknown";
#endif
    return facts;
}

std::string ComposeAboutText(const AboutFacts& facts, const AboutTranslate& translate) {
    // Calling an empty std::function would throw, so without a translator the English text is
    // returned unchanged.
    auto tr = [&translate](const char* english) { return translate ? translate(english) : std::string(english); };
    std::string text;
    text += facts.programTitle + "\n";
    text += tr("Powered by") + " " + facts.toolkitVersion + "\n";
    text += tr("running under") + " " + facts.osDescription + "\n";
    // Whole units of 1048576 bytes, rounded down: 1572864 bytes give 1. A real zero prints as 0,
    // not as Unknown.
    const std::string memory =
        facts.freeMemoryBytes < 0 ? std::string("Unknown") : std::to_string(facts.freeMemoryBytes / 1048576);
    text += tr("free memory") + " " + memory + " MB\n";
    text += "CoreNumber: " + std::to_string(facts.processorCount) + "\n";
    text += "InitializeTimeA:" + std::to_string(facts.initializeTimeA) + "\n";
    text += "InitializeTimeB:" + std::to_string(facts.initializeTimeB) + "\n";
    text += "InitializeTimeC:" + std::to_string(facts.initializeTimeC) + "\n";
    text += "zlib Version:" + facts.zlibVersion + "\n";
    if (facts.hasHdf5Reader) text += "HDF5 Version:" + facts.hdf5Version + "\n";
    text += facts.compilerVersion + "\n";
    if (facts.hungAppTimeout) {
        text += "Registry: HungAppTimeout= " + std::to_string(*facts.hungAppTimeout) + "\n";
        if (*facts.hungAppTimeout == -1) text += tr("!!) Heavy rendering may fails. See Manuals about window timeout.");
    }
    return text;
}
