#pragma once
// Array forms of the configuration items: a count and a fixed store of 16 elements, written
// on one line as the elements separated by single blanks.
//
// The count of a float, double or bool array is set by the last Set with a value (normally
// the registered default: one more than the blanks after its first character, so "1 1 1"
// gives 3) and a line read later fills that many elements. The 64-bit integer array takes
// its count from every line it reads. No array ever holds or reads more than 16 elements.
#include <cstdint>
#include <string>

#include "core/ConfItem.h"

// Mix-in holding the element count of an array item.
class ConfArray_cls {
public:
    static constexpr int kMaxElements = 16;

    // The count as a safe loop bound (a count set by an owner out of range is not trusted).
    int ElementCount() const {
        return count < 0 ? 0 : (count > kMaxElements ? kMaxElements : count);
    }

    std::int32_t count = 0;
};

// Signed 64-bit integers.
class ConfItemINTARRAY_cls : public ConfItem_cls, public ConfArray_cls {
public:
    ConfItemINTARRAY_cls() : ConfItem_cls(CONFITEM_INTARRAY) {}
    void Set(const std::string& newKey, const std::string& text) override;
    // The count becomes the number of integers read (at most 16; reading stops at the first
    // text that is not an integer).
    bool ReadLine(const std::string& line) override;
    // With count 0 the line is the key alone.
    std::string WriteLine() const override;
    std::string ValueText() const override;

    // Key and value text (ConfItem_cls::CopyFrom), then the count and all elements.
    void CopyFrom(const ConfItemINTARRAY_cls& other);

    std::int64_t values[kMaxElements] = {};
};

// 32-bit floats, written "%f".
class ConfItemFLOATARRAY_cls : public ConfItem_cls, public ConfArray_cls {
public:
    ConfItemFLOATARRAY_cls() : ConfItem_cls(CONFITEM_FLOATARRAY) {}
    void Set(const std::string& newKey, const std::string& text) override;
    // Reads up to count elements; elements the line holds no number for keep their value.
    bool ReadLine(const std::string& line) override;
    // Element 0 is always written, also with count 0.
    std::string WriteLine() const override;
    std::string ValueText() const override;

    float values[kMaxElements] = {};
};

// 64-bit floats, written "%g".
class ConfItemDOUBLEARRAY_cls : public ConfItem_cls, public ConfArray_cls {
public:
    ConfItemDOUBLEARRAY_cls() : ConfItem_cls(CONFITEM_DOUBLEARRAY) {}
    void Set(const std::string& newKey, const std::string& text) override;
    bool ReadLine(const std::string& line) override;
    std::string WriteLine() const override;
    std::string ValueText() const override;

    double values[kMaxElements] = {};
};

// Flags, written 0 or 1; reading accepts only 0 and 1.
class ConfItemBOOLARRAY_cls : public ConfItem_cls, public ConfArray_cls {
public:
    ConfItemBOOLARRAY_cls() : ConfItem_cls(CONFITEM_BOOLARRAY) {}
    void Set(const std::string& newKey, const std::string& text) override;
    bool ReadLine(const std::string& line) override;
    std::string WriteLine() const override;
    std::string ValueText() const override;

    bool values[kMaxElements] = {};
};
