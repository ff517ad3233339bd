#pragma once
// What a parameter group needs of the objects around it, as interfaces, so that the
// display-free group knows neither the scene objects (which are built on groups) nor the
// rows of the parameter list: the scene object a group animates implements
// ParamGroupObject, the group's row in the parameter list implements ParamGroupView.
#include <cstdint>

class ParamGroup_cls;

class ParamGroupObject {
public:
    // The object's selected flag (highlighted in the view and in its rows).
    virtual bool IsSelected() const = 0;
    virtual void SetSelected(bool on) = 0;
    // Clears the flag byte that follows the parent-loop flag; done when the object becomes
    // selected by a pick.
    virtual void ClearPickMark() = 0;
    virtual std::int32_t ObjectId() const = 0;
    // The object's root group, whose row is recoloured when the selection changes; may be
    // null.
    virtual ParamGroup_cls* RootGroup() const = 0;

protected:
    ~ParamGroupObject() = default;
};

class ParamGroupView {
public:
    // Shows the group's link, expression (and its error) and visibility states again.
    virtual void UpdateIcons() = 0;
    // Recolours the row from the owner's selected flag.
    virtual void UpdateColour() = 0;

protected:
    ~ParamGroupView() = default;
};
