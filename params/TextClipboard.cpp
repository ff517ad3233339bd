/*
 * Keeps the two accessors in function-local statics, built on first use, so Install, Read and
 * Write work whatever the construction order of other static objects; an empty accessor gives
 * false.
 */
#include "params/TextClipboard.h"

#include <utility>

namespace textclipboard {
namespace {

Reader& TheReader() {
    static Reader reader;
    return reader;
}

Writer& TheWriter() {
    static Writer writer;
    return writer;
}

}  // namespace

void Install(Reader reader, Writer writer) {
    TheReader() = std::move(reader);
    TheWriter() = std::move(writer);
}

bool Read(std::string& text) {
    return TheReader() ? TheReader()(text) : false;
}

bool Write(const std::string& text) {
    return TheWriter() ? TheWriter()(text) : false;
}

}  // namespace textclipboard
