/*
 * Keeps an ordered list of pointers to configuration items and runs block text, value copies and
 * edits by key through it. Add builds the list, and its order fixes both the order of written
 * lines and the pairing in CopyValues. Text goes through the items' virtual WriteLine and
 * ReadLine. CopyValues, KeyOfValue and SetValueByKey need the typed value instead, so they switch
 * on TypeCode and cast. KeyOfValue turns an address into a key text that SetValueByKey can later
 * resolve again.
 */
#include "core/ConfItemGroup.h"

#include <cstdint>
#include <cstdlib>
#include <istream>

#include "core/ConfItem.h"
#include "core/ConfItemArray.h"
#include "core/NumberFormat.h"
#include "core/TextUtil.h"

namespace {

// The group name follows without a separator, so a group named "Light" writes
// "-BeginConfItemLight".
const char kBlockBegin[] = "-BeginConfItem";
// Carries no group name, so a block ends at the first such line and blocks cannot nest.
const char kBlockEnd[] = "-EndConfItem";

void StripOneCarriageReturn(std::string& line) {
    StripTrailingCR(line);
}

// Copies count and all elements of one array item into another of the same class.
template <typename Array>
void CopyArray(Array& to, const Array& from) {
    to.ConfItem_cls::CopyFrom(from);
    to.count = from.count;
    // Goes past count because elements beyond it can hold values too: SetValueByKey checks an
    // index against the store, not against count.
    for (int i = 0; i < ConfArray_cls::kMaxElements; ++i) to.values[i] = from.values[i];
}

// The qualified base call carries over key and value text; the typed value lives in the derived
// class and has to be copied separately.
template <typename Scalar>
void CopyScalar(Scalar& to, const Scalar& from) {
    to.ConfItem_cls::CopyFrom(from);
    to.value = from.value;
}

// Compares addresses only and reads no element. With key "K" and count 3, the address of values[2]
// gives "K::DIM=2", while that of values[3] gives the empty text that means no match.
template <typename Array>
std::string ElementKey(const Array& item, const void* address) {
    const int n = item.ElementCount();
    for (int j = 0; j < n; ++j) {
        if (address == &item.values[j]) return item.key + "::DIM=" + numfmt::Format("%d", j);
    }
    return std::string();
}

}  // namespace

void ConfItemGroup::Add(ConfItem_cls* item, const std::string& key, const std::string& defaultText) {
    // ItemsText and ReadLine dereference each entry unchecked, so a null pointer must not enter
    // the list.
    if (!item) return;
    item->Set(key, applyDefaults ? defaultText : std::string());
    items.push_back(item);
}

std::string ConfItemGroup::ItemsText() const {
    std::string text;
    for (const ConfItem_cls* item : items) text += item->WriteLine();
    return text;
}

void ConfItemGroup::WriteBlock(std::string& text) const {
    text += kBlockBegin;
    text += name;
    text += '\n';
    text += ItemsText();
    text += kBlockEnd;
    text += '\n';
}

bool ConfItemGroup::ReadBlock(std::istream& in, const std::string& line) {
    std::string header = line;
    StripOneCarriageReturn(header);
    // The whole line must match, so a group named "A" does not take the header of a group named
    // "AB".
    if (header != kBlockBegin + name) return false;
    std::string next;
    while (std::getline(in, next)) {
        StripOneCarriageReturn(next);
        if (next == kBlockEnd) break;
        // The result is dropped on purpose: a line that no item takes is skipped and reading goes
        // on.
        ReadLine(next);
    }
    return true;
}

bool ConfItemGroup::ReadLine(const std::string& line) {
    bool taken = false;
    for (ConfItem_cls* item : items) {
        if (item->ReadLine(line)) taken = true;
    }
    return taken;
}

void ConfItemGroup::CopyValues(const ConfItemGroup& other) {
    // Pairs by position up to the shorter list: with 5 and 3 items only the first three are
    // considered.
    const std::size_t n = items.size() < other.items.size() ? items.size() : other.items.size();
    for (std::size_t i = 0; i < n; ++i) {
        ConfItem_cls* to = items[i];
        const ConfItem_cls* from = other.items[i];
        // The type code names the class, so matching codes make the casts below sound.
        if (!to || !from || to == from || to->TypeCode() != from->TypeCode()) continue;
        switch (to->TypeCode()) {
        case CONFITEM_STR:
            // A text item's value is its value text, which the base copy already covers.
            to->CopyFrom(*from);
            break;
        case CONFITEM_INT:
            CopyScalar(static_cast<ConfItemINT_cls&>(*to), static_cast<const ConfItemINT_cls&>(*from));
            break;
        case CONFITEM_UINT:
            CopyScalar(static_cast<ConfItemUINT_cls&>(*to), static_cast<const ConfItemUINT_cls&>(*from));
            break;
        case CONFITEM_FLOAT:
            CopyScalar(static_cast<ConfItemFLOAT_cls&>(*to), static_cast<const ConfItemFLOAT_cls&>(*from));
            break;
        case CONFITEM_DOUBLE:
            CopyScalar(static_cast<ConfItemDOUBLE_cls&>(*to), static_cast<const ConfItemDOUBLE_cls&>(*from));
            break;
        case CONFITEM_BOOL:
            CopyScalar(static_cast<ConfItemBOOL_cls&>(*to), static_cast<const ConfItemBOOL_cls&>(*from));
            break;
        case CONFITEM_INTARRAY:
            static_cast<ConfItemINTARRAY_cls&>(*to).CopyFrom(static_cast<const ConfItemINTARRAY_cls&>(*from));
            break;
        case CONFITEM_FLOATARRAY:
            CopyArray(static_cast<ConfItemFLOATARRAY_cls&>(*to), static_cast<const ConfItemFLOATARRAY_cls&>(*from));
            break;
        case CONFITEM_DOUBLEARRAY:
            CopyArray(static_cast<ConfItemDOUBLEARRAY_cls&>(*to), static_cast<const ConfItemDOUBLEARRAY_cls&>(*from));
            break;
        case CONFITEM_BOOLARRAY:
            CopyArray(static_cast<ConfItemBOOLARRAY_cls&>(*to), static_cast<const ConfItemBOOLARRAY_cls&>(*from));
            break;
        default:
            break;
        }
    }
}

// The type code is checked before each cast because the address of a typed value depends on the
// item's class. The first match in registration order wins.
std::string ConfItemGroup::KeyOfValue(const void* address) const {
    for (const ConfItem_cls* item : items) {
        if (!item) continue;
        std::string found;
        switch (item->TypeCode()) {
        case CONFITEM_STR:
            // Matches the string object itself, not its character data.
            if (address == &item->valueText) found = item->key;
            break;
        case CONFITEM_INT:
            if (address == &static_cast<const ConfItemINT_cls*>(item)->value) found = item->key;
            break;
        case CONFITEM_UINT:
            if (address == &static_cast<const ConfItemUINT_cls*>(item)->value) found = item->key;
            break;
        case CONFITEM_FLOAT:
            if (address == &static_cast<const ConfItemFLOAT_cls*>(item)->value) found = item->key;
            break;
        case CONFITEM_DOUBLE:
            if (address == &static_cast<const ConfItemDOUBLE_cls*>(item)->value) found = item->key;
            break;
        case CONFITEM_BOOL:
            if (address == &static_cast<const ConfItemBOOL_cls*>(item)->value) found = item->key;
            break;
        case CONFITEM_INTARRAY:
            found = ElementKey(*static_cast<const ConfItemINTARRAY_cls*>(item), address);
            break;
        case CONFITEM_FLOATARRAY:
            found = ElementKey(*static_cast<const ConfItemFLOATARRAY_cls*>(item), address);
            break;
        case CONFITEM_DOUBLEARRAY:
            found = ElementKey(*static_cast<const ConfItemDOUBLEARRAY_cls*>(item), address);
            break;
        default:  // bool arrays are not named element by element
            break;
        }
        if (!found.empty()) return found;
    }
    return std::string();
}

void ConfItemGroup::SetValueByKey(const std::string& keyText, double x, long long n, const std::string& text) {
    std::string key = keyText;
    long long element = 1;
    const std::size_t separator = keyText.find("::");
    if (separator != std::string::npos) {
        key = keyText.substr(0, separator);
        // Skips the "::" and looks for the equals sign; the word between them is not checked. In
        // "Size::DIM=3" the separator is at 4, the search starts at 6, the sign is at 9 and the
        // element is 3.
        const std::size_t equals = keyText.find('=', separator + 2);
        if (equals == std::string::npos) return;
        char* end = nullptr;
        const char* digits = keyText.c_str() + equals + 1;
        element = std::strtoll(digits, &end, 10);
        // No digits were read, so nothing is changed. A number too large for strtoll is clamped to
        // its limit and then fails the range check below.
        if (end == digits) return;
    }
    // An element address from a file or an old step must not index past the store.
    const bool elementValid = element >= 0 && element < ConfArray_cls::kMaxElements;
    // The 0 is only a placeholder for an invalid element; each array case tests elementValid
    // before it writes.
    const auto index = static_cast<std::size_t>(elementValid ? element : 0);
    for (ConfItem_cls* item : items) {
        if (!item || item->key != key) continue;
        switch (item->TypeCode()) {
        case CONFITEM_STR: item->valueText = text; break;
        case CONFITEM_INT: static_cast<ConfItemINT_cls*>(item)->value = static_cast<std::int32_t>(n); break;
        // Keeps the low 32 bits, so -1 becomes 4294967295.
        case CONFITEM_UINT: static_cast<ConfItemUINT_cls*>(item)->value = static_cast<std::uint32_t>(n); break;
        case CONFITEM_FLOAT: static_cast<ConfItemFLOAT_cls*>(item)->value = static_cast<float>(x); break;
        case CONFITEM_DOUBLE: static_cast<ConfItemDOUBLE_cls*>(item)->value = x; break;
        case CONFITEM_BOOL: static_cast<ConfItemBOOL_cls*>(item)->value = n != 0; break;
        case CONFITEM_INTARRAY:
            // The count stays as it is, so KeyOfValue does not name an element written at or
            // beyond it.
            if (elementValid) static_cast<ConfItemINTARRAY_cls*>(item)->values[index] = n;
            break;
        case CONFITEM_FLOATARRAY:
            if (elementValid) static_cast<ConfItemFLOATARRAY_cls*>(item)->values[index] = static_cast<float>(x);
            break;
        case CONFITEM_DOUBLEARRAY:
            if (elementValid) static_cast<ConfItemDOUBLEARRAY_cls*>(item)->values[index] = x;
            break;
        default: break;  // bool arrays are not addressed element by element
        }
        // Only the first item with the key is considered, even when its case wrote nothing.
        return;
    }
}
