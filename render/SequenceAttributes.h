#pragma once
// The render attributes of the four particle types of a data sequence, and its particle
// drawer. The snapshot model sits below the renderer, so the records are made beside the
// sequence and installed as its text services (the sequence's section writes and reads
// them), and the drawer is handed to the sequence, which owns it.
#include <array>
#include <memory>

#include "data/FrameAttributes.h"
#include "render/GLAttribute.h"
#include "render/ParticleDrawer.h"

class DataSequence_cls;

class SequenceAttributes {
public:
    // Makes the four records under the sequence's number, installs their text form and
    // gives the sequence its drawer.
    explicit SequenceAttributes(DataSequence_cls& sequence);
    // Frees the drawer (its worker reads the records) and takes the services out again
    // before the records go.
    ~SequenceAttributes();
    SequenceAttributes(const SequenceAttributes&) = delete;
    SequenceAttributes& operator=(const SequenceAttributes&) = delete;

    GLAttribute_cls& operator[](int type) { return *records[static_cast<std::size_t>(type & 3)]; }
    // The four records as the drawer's preparation takes them.
    ParticleAttributeSet ForDrawer() const;
    // The sequence's drawer (null once the sequence let it go).
    ParticleDrawer_cls* Drawer() const;

    std::array<std::unique_ptr<GLAttribute_cls>, 4> records;

private:
    DataSequence_cls& sequence_;
};
