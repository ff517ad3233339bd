#pragma once
// Typed configuration items: one setting with its key, its value text and its typed value.
// An item reads one line of a configuration or project text and writes itself back as one
// line: the key (which ends in "=") immediately followed by the value.
//
// Owners keep items as members, register them in a ConfItemGroup (core/ConfItemGroup.h)
// and read or write the typed value (`value`, or `count`/`values` of the array forms in
// core/ConfItemArray.h) directly; every line is written from the typed value, so code that
// changes it need not touch the value text (text items excepted: their value is the text).
//
// Every number is written and read in the classic "C" convention, whatever the locale.
#include <cstddef>
#include <cstdint>
#include <string>

// Where `line` holds `key` as its own key: the first occurrence, when it stands before the
// line's first "=" (a key after that is part of another key's value: a script, a path or a
// tag that names it); npos when the line does not hold it. Every reader that looks for a
// key in a line asks this, so text values never pass for keys.
std::size_t OwnKeyPosition(const std::string& line, const std::string& key);
inline bool LineHoldsKey(const std::string& line, const std::string& key) {
    return OwnKeyPosition(line, key) != std::string::npos;
}

// Type code of an item; CopyValues copies by it, so the codes are part of the contract.
enum ConfItemType : std::int32_t {
    CONFITEM_STR = 1,
    CONFITEM_INT = 2,
    CONFITEM_INTARRAY = 3,  // 64-bit integers
    CONFITEM_UINT = 4,
    CONFITEM_RESERVED = 5,  // no class uses it
    CONFITEM_FLOAT = 6,
    CONFITEM_FLOATARRAY = 7,
    CONFITEM_DOUBLE = 8,
    CONFITEM_DOUBLEARRAY = 9,
    CONFITEM_BOOL = 10,
    CONFITEM_BOOLARRAY = 11,
};

class ConfItem_cls {
public:
    virtual ~ConfItem_cls() = default;

    // Sets the key; a non-empty value text also becomes the new value (typed value parsed).
    virtual void Set(const std::string& newKey, const std::string& text) = 0;
    // Takes the value from the line when the line holds the key as its own (see TakeValue).
    virtual bool ReadLine(const std::string& line) = 0;
    // The item's line ending in one "\n", or "" when the item writes nothing.
    virtual std::string WriteLine() const = 0;
    // The value alone, formatted as in the line.
    virtual std::string ValueText() const = 0;

    // The key search behind every ReadLine: when the line holds the key (OwnKeyPosition:
    // case-sensitive, anywhere before the line's first "=", so prefixed keys like
    // "SEQ0TYPE1DrawType=" also match their suffix, while a key inside another key's value
    // is only text) the value text becomes the line from the position equal to the key's
    // length on (for a line indented by hand, with only blanks before the key, the text
    // after the key), with every backslash-n turned into a line feed.
    bool TakeValue(const std::string& line);

    // Copies key and value text (not the typed value). The type code stays: it names this
    // object's class, and CopyValues relies on that.
    void CopyFrom(const ConfItem_cls& other);

    // Fixed by the class: code and class always agree.
    ConfItemType TypeCode() const { return typeCode_; }

    std::string key = "NONE";
    std::string valueText = "NONE";  // last value given or read, un-escaped

protected:
    explicit ConfItem_cls(ConfItemType code) : typeCode_(code) {}
    ConfItem_cls(const ConfItem_cls&) = default;
    ConfItem_cls& operator=(const ConfItem_cls&) = default;

private:
    ConfItemType typeCode_;
};

// Text item: the value text is the value. Line feeds are written as backslash-n; a value
// of exactly "!!SKIP!!" writes no line at all.
class ConfItemSTR_cls : public ConfItem_cls {
public:
    ConfItemSTR_cls() : ConfItem_cls(CONFITEM_STR) {}
    void Set(const std::string& newKey, const std::string& text) override;
    bool ReadLine(const std::string& line) override;
    std::string WriteLine() const override;
    std::string ValueText() const override;
};

// A file or folder path, read and written as a text item: kept as written, so a backslash
// (a legal character of a name here) reads back as saved. Files made on Windows separate
// folders with backslashes: where the path is opened, PathToOpen finds which form names
// what is there.
class ConfItemPATH_cls : public ConfItemSTR_cls {
public:
    // PathToOpen of the value, for a plain file or folder.
    std::string ToOpen() const;
};

// Signed 32-bit, written "%d".
class ConfItemINT_cls : public ConfItem_cls {
public:
    ConfItemINT_cls() : ConfItem_cls(CONFITEM_INT) {}
    // Key, and the default as value text and integer when not empty.
    ConfItemINT_cls(const std::string& newKey, const std::string& defaultText);
    void Set(const std::string& newKey, const std::string& text) override;
    bool ReadLine(const std::string& line) override;
    std::string WriteLine() const override;
    std::string ValueText() const override;

    std::int32_t value = 0;
};

// Unsigned 32-bit, written "%u". "-1" reads as the largest value.
class ConfItemUINT_cls : public ConfItem_cls {
public:
    ConfItemUINT_cls() : ConfItem_cls(CONFITEM_UINT) {}
    void Set(const std::string& newKey, const std::string& text) override;
    bool ReadLine(const std::string& line) override;
    std::string WriteLine() const override;
    std::string ValueText() const override;

    std::uint32_t value = 0;
};

// 32-bit float, written "%f" (six decimals: 1e-7 writes and reads back as 0).
class ConfItemFLOAT_cls : public ConfItem_cls {
public:
    ConfItemFLOAT_cls() : ConfItem_cls(CONFITEM_FLOAT) {}
    void Set(const std::string& newKey, const std::string& text) override;
    bool ReadLine(const std::string& line) override;
    std::string WriteLine() const override;
    std::string ValueText() const override;

    float value = 0.0f;
};

// 64-bit float, written "%g" (six significant digits).
class ConfItemDOUBLE_cls : public ConfItem_cls {
public:
    ConfItemDOUBLE_cls() : ConfItem_cls(CONFITEM_DOUBLE) {}
    void Set(const std::string& newKey, const std::string& text) override;
    bool ReadLine(const std::string& line) override;
    std::string WriteLine() const override;
    std::string ValueText() const override;

    double value = 0.0;
};

// Flag, written 0 or 1; any non-zero integer reads as set.
class ConfItemBOOL_cls : public ConfItem_cls {
public:
    ConfItemBOOL_cls() : ConfItem_cls(CONFITEM_BOOL) {}
    void Set(const std::string& newKey, const std::string& text) override;
    bool ReadLine(const std::string& line) override;
    std::string WriteLine() const override;
    std::string ValueText() const override;

    bool value = false;
};
