#pragma once
// The generic value step: writes one stored value into a variable through a pointer,
// so any setting held in a plain variable can be edited undoably without a step class
// of its own. The do step holds the new value, the undo step (a second instance on the
// same target) the old one. The target must outlive every step that points at it.
#include <cstdint>
#include <string>

#include "core/CommandItem.h"

class CommandSetValue_cls : public CommandItem_cls {
public:
    // Type tags; the values are part of the step's identity and stay as they are.
    enum ValueType : std::int32_t {
        TYPE_FLOAT = 0,
        TYPE_DOUBLE = 1,
        TYPE_INT = 2,
        TYPE_UINT = 3,
        TYPE_BOOL = 4,
        TYPE_TEXT = 10,
    };

    // The flags are a signed word widened with its sign, so -1 asks for everything.
    CommandSetValue_cls(float* target, float value, std::int32_t flags);
    CommandSetValue_cls(double* target, double value, std::int32_t flags);
    CommandSetValue_cls(std::int32_t* target, std::int32_t value, std::int32_t flags);
    CommandSetValue_cls(std::uint32_t* target, std::uint32_t value, std::int32_t flags);
    CommandSetValue_cls(bool* target, bool value, std::int32_t flags);
    CommandSetValue_cls(std::string* target, const std::string& value, std::int32_t flags);

    // Writes the stored value (the same for do and undo) and adds the refresh flags.
    void Execute(bool undo) override;

    std::int32_t TypeTag() const { return typeTag_; }
    const void* Target() const { return target_; }

private:
    void* target_ = nullptr;
    std::int32_t typeTag_ = -1;
    bool boolValue_ = false;
    float floatValue_ = 0.0f;
    double doubleValue_ = 0.0;
    std::uint32_t uintValue_ = 0;
    std::int32_t intValue_ = 0;
    std::string textValue_;
};
