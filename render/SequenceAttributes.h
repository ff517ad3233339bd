#pragma once
// The render attributes of the four particle types of a data sequence. The snapshot model
// sits below the renderer, so the records are made beside the sequence and installed as
// its text services: the sequence's section writes and reads them.
#include <array>
#include <memory>

#include "data/FrameAttributes.h"
#include "render/GLAttribute.h"

class DataSequence_cls;

class SequenceAttributes {
public:
    // Makes the four records under the sequence's number and installs their text form.
    explicit SequenceAttributes(DataSequence_cls& sequence);
    // Takes the services out again before the records go.
    ~SequenceAttributes();
    SequenceAttributes(const SequenceAttributes&) = delete;
    SequenceAttributes& operator=(const SequenceAttributes&) = delete;

    GLAttribute_cls& operator[](int type) { return *records[static_cast<std::size_t>(type & 3)]; }
    // The four records as a frame build reads them.
    FrameAttributes ForFrames() const;

    std::array<std::unique_ptr<GLAttribute_cls>, 4> records;

private:
    DataSequence_cls& sequence_;
};
