#pragma once
// A named, ordered group of configuration items, written and read as a configuration block:
//
//   -BeginConfItem<name>
//   <key><value>        one line per item, in registration order
//   -EndConfItem
//
// or as bare item lines (ItemsText / ReadLine). The group only points at its items: the
// owning settings object holds them as members and outlives the group's use of them.
//
// Calling order of an owner: construct the items; set `name` and `applyDefaults`; Add every
// item in the order its line is to appear; then write with WriteBlock or ItemsText and read
// with ReadBlock or ReadLine.
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

class ConfItem_cls;

class ConfItemGroup {
public:
    ConfItemGroup() = default;
    explicit ConfItemGroup(std::string groupName, bool withDefaults = false)
        : name(std::move(groupName)), applyDefaults(withDefaults) {}

    // Registers an item: sets its key and, when the group applies defaults, its value from
    // the default text; appends it (an item added twice is written twice).
    void Add(ConfItem_cls* item, const std::string& key, const std::string& defaultText);
    void Add(ConfItem_cls& item, const std::string& key, const std::string& defaultText) {
        Add(&item, key, defaultText);
    }
    // Forgets every registration (for owners that re-register after copying their items).
    void Clear() { items.clear(); }

    // The lines of all items in registration order, without block markers.
    std::string ItemsText() const;
    // Appends the whole block to `text`.
    void WriteBlock(std::string& text) const;

    // When `line` is this group's header, reads lines from `in` up to "-EndConfItem" (or the
    // end of the stream), offers each to the items and returns true. Otherwise returns false
    // and leaves the stream alone. One trailing "\r" is ignored on every line, so files
    // saved with Windows line ends read.
    bool ReadBlock(std::istream& in, const std::string& line);
    // Offers the line to every item (never stopping early); true when at least one took it.
    bool ReadLine(const std::string& line);

    // Copies every item of `other` (a group built by the same owner code) into the item at
    // the same position: key, value text and typed value. Positions whose items differ in
    // type, or that only one group has, are skipped.
    void CopyValues(const ConfItemGroup& other);

    // Names the item that holds the typed value at `address`: its key, or for an element j
    // of a 64-bit integer, float or double array the key followed by "::DIM=" and j. A text
    // item matches at its value text. Empty when no item holds the address.
    std::string KeyOfValue(const void* address) const;

    // Sets the item KeyOfValue names: `key` is a key, or a key, "::DIM=" and an element
    // index. Text items take `text`; int and unsigned items and 64-bit integer elements
    // take `n`; float and double items and elements take `x`; flags take n != 0. Bool
    // arrays, unknown keys and element indices outside the array change nothing.
    void SetValueByKey(const std::string& key, double x, long long n, const std::string& text);

    std::string name;
    std::vector<ConfItem_cls*> items;
    bool applyDefaults = false;
};
