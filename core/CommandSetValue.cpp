/*
 * Writes one stored value through an untyped pointer. Each constructor overload records the tag
 * that matches its pointer's type, and Execute casts back by that tag. Pointer, tag and value
 * member therefore belong together: a new type needs all three and its own case in the switch.
 */
#include "core/CommandSetValue.h"

namespace {

RefreshFlags WidenFlags(std::int32_t flags) {
    // The signed 64-bit step repeats the sign bit upwards: -1 stays all ones, while a positive
    // word gains only zero bits.
    return static_cast<RefreshFlags>(static_cast<std::int64_t>(flags));
}

}  // namespace

CommandSetValue_cls::CommandSetValue_cls(float* target, float value, std::int32_t flags)
    : target_(target), typeTag_(TYPE_FLOAT), floatValue_(value) {
    name = "float";
    refreshFlags = WidenFlags(flags);
}

CommandSetValue_cls::CommandSetValue_cls(double* target, double value, std::int32_t flags)
    : target_(target), typeTag_(TYPE_DOUBLE), doubleValue_(value) {
    name = "double";
    refreshFlags = WidenFlags(flags);
}

CommandSetValue_cls::CommandSetValue_cls(std::int32_t* target, std::int32_t value,
                                         std::int32_t flags)
    : target_(target), typeTag_(TYPE_INT), intValue_(value) {
    // The bool step carries this same name, so the name does not tell the type; the tag does.
    name = "value";
    refreshFlags = WidenFlags(flags);
}

CommandSetValue_cls::CommandSetValue_cls(std::uint32_t* target, std::uint32_t value,
                                         std::int32_t flags)
    : target_(target), typeTag_(TYPE_UINT), uintValue_(value) {
    name = "uint";
    refreshFlags = WidenFlags(flags);
}

CommandSetValue_cls::CommandSetValue_cls(bool* target, bool value, std::int32_t flags)
    : target_(target), typeTag_(TYPE_BOOL), boolValue_(value) {
    name = "value";
    refreshFlags = WidenFlags(flags);
}

CommandSetValue_cls::CommandSetValue_cls(std::string* target, const std::string& value,
                                         std::int32_t flags)
    : target_(target), typeTag_(TYPE_TEXT), textValue_(value) {
    name = "str";
    refreshFlags = WidenFlags(flags);
}

void CommandSetValue_cls::Execute(bool) {
    // A step without a target still reports its refresh, but writes nothing.
    if (target_) {
        // The tag picks both the cast and the value member. A tag that disagreed with the
        // pointer's real type would write the wrong number of bytes into the target.
        switch (typeTag_) {
        case TYPE_FLOAT: *static_cast<float*>(target_) = floatValue_; break;
        case TYPE_DOUBLE: *static_cast<double*>(target_) = doubleValue_; break;
        case TYPE_INT: *static_cast<std::int32_t*>(target_) = intValue_; break;
        case TYPE_UINT: *static_cast<std::uint32_t*>(target_) = uintValue_; break;
        case TYPE_BOOL: *static_cast<bool*>(target_) = boolValue_; break;
        case TYPE_TEXT: {
            auto* text = static_cast<std::string*>(target_);
            if (text != &textValue_) *text = textValue_;
            break;
        }
        default: break;
        }
    }
    AddRefreshFlags(refreshFlags);
}
