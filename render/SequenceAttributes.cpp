/*
 * Ties four attribute records and a particle drawer to one data sequence. The constructor installs
 * callbacks that capture this object, and the destructor resets the drawer and those callbacks, so
 * the sequence must outlive the object.
 */
#include "render/SequenceAttributes.h"

#include "data/DataSequence.h"

SequenceAttributes::SequenceAttributes(DataSequence_cls& sequence) : sequence_(sequence) {
    for (int t = 0; t < 4; ++t) {
        records[static_cast<std::size_t>(t)] = std::make_unique<GLAttribute_cls>(&sequence, sequence.SequenceNumber, t);
    }
    sequence.services.renderAttributesText = [this] {
        std::string text;
        for (const auto& record : records) record->ToText(text);
        return text;
    };
    // Lines of other types or sequences match nothing, as every key carries the prefix.
    sequence.services.renderAttributesFromText = [this](std::istream& in, const std::string& line) {
        // Each record is offered the line, with no stop at a match.
        for (const auto& record : records) record->FromText(in, line);
    };
    sequence.drawer = std::make_unique<ParticleDrawer_cls>();
}

SequenceAttributes::~SequenceAttributes() {
    sequence_.drawer.reset();
    sequence_.services.renderAttributesText = nullptr;
    sequence_.services.renderAttributesFromText = nullptr;
}

ParticleAttributeSet SequenceAttributes::ForDrawer() const {
    ParticleAttributeSet pointers{};
    for (std::size_t t = 0; t < 4; ++t) pointers[t] = records[t].get();
    return pointers;
}

ParticleDrawer_cls* SequenceAttributes::Drawer() const {
    // Null also when the sequence holds a drawer of another type.
    return dynamic_cast<ParticleDrawer_cls*>(sequence_.drawer.get());
}
