#pragma once
// How a form tells its owner what happened. An owner derives from HookItem_cls and
// overrides the handler slots it uses; it ties a slot to a key (and, optionally, to one
// control) when it registers the hook with the form. The form keeps one plain
// HookItem_cls per registration as the record: which slot to call on which target.
#include <cstdint>

enum HookKey : std::int32_t {
    HookChoiceEvent = 0,    // every choice or icon-selector event (after HookChoiceChanged)
    HookMouse = 1,          // mouse on the form panel, and clicks on its captions
    HookItemApplied = 2,    // one item applied on its own, changed or not
    HookCheckChanged = 4,   // a check box changed a bound variable
    HookChoiceChanged = 5,  // a choice or icon selector changed a bound variable
    HookButton = 6,         // a button item was pressed
    HookValueChanged = 8,   // an applied item's variable changed (or the apply was forced)
    HookWindowClick = 9,    // button press on a caller-made window item
};

class HookItem_cls {
public:
    using Handler = void (HookItem_cls::*)(std::int32_t id, void* data);

    virtual ~HookItem_cls() = default;

    virtual void OnHook0(std::int32_t id, void* data) {}
    virtual void OnHook1(std::int32_t id, void* data) {}
    virtual void OnHook2(std::int32_t id, void* data) {}
    virtual void OnHook3(std::int32_t id, void* data) {}
    virtual void OnHook4(std::int32_t id, void* data) {}
    virtual void OnHook5(std::int32_t id, void* data) {}
    virtual void OnHook6(std::int32_t id, void* data) {}
    virtual void OnHook7(std::int32_t id, void* data) {}
    virtual void OnHook8(std::int32_t id, void* data) {}

    // The record of one registration (unused while the object serves as an owner).
    Handler handler = nullptr;     // one of the nine slots; called virtually on the target
    std::int32_t idFilter = -1;    // -1: any control
    std::int32_t key = -1;         // HookKey
    HookItem_cls* target = nullptr;
    void* data = nullptr;          // null: the handler gets the event's data
};
