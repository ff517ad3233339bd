#pragma once
// What a parameter group needs of the objects around it, as interfaces, so that the
// display-free group knows neither the scene objects (which are built on groups) nor the
// rows of the parameter list: the scene object a group animates implements
// ParamGroupObject, the group's row in the parameter list implements ParamGroupView, each
// track's row ParamTrackRow, and the list that makes the rows ParamRowList.
#include <cstdint>
#include <string>

class ParamGroup_cls;
class Parameter_cls;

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
    // The parent relation the group's row shows and edits: "ParentObjectName=" ("NONE" or
    // empty: no parent), "UseParentScale=", the parent-loop flag (the chain comes back to
    // the object) and the kind of the filter owning the object (-1: camera, anchor, light).
    // An object that has no parent relation keeps these defaults.
    virtual std::string ParentName() const { return std::string(); }
    virtual void SetParentName(const std::string& name) {}
    virtual bool UsesParentScale() const { return false; }
    virtual void SetUseParentScale(bool on) {}
    virtual bool InParentLoop() const { return false; }
    virtual int FilterKind() const { return -1; }

protected:
    ~ParamGroupObject() = default;
};

class ParamGroupView {
public:
    // Shows the group's link, expression (and its error) and visibility states again.
    virtual void UpdateIcons() = 0;
    // Recolours the row from the owner's selected flag.
    virtual void UpdateColour() = 0;
    // The row in the list: the parameter list's rows override all of these; a row that
    // only shows icons and colours (a recorder) may leave them.
    // 0 for a group listed as a top entry, 1 for a child.
    virtual int Level() const { return 0; }
    // The row's fold toggle: folded (state 1) or unfolded (state 0).
    virtual bool IsFolded() const { return false; }
    virtual void SetFolded(bool folded) {}
    // Shows or hides the row's link, expression and input toggles.
    virtual void ShowControls(bool show) {}
    // Shows or hides the whole row.
    virtual void ShowRow(bool show) {}
    // The list the row belongs to recomputes its scroll range (its rows' sizes changed).
    virtual void UpdateListScrollRange() {}
    // The label naming the owner's parent, from the owner's parent relation.
    virtual void UpdateParentLabel() {}

protected:
    ~ParamGroupView() = default;
};

// One track's row in the parameter list.
class ParamTrackRow {
public:
    virtual void ShowRow(bool show) = 0;
    // The row's controls from the track and the panel time; its key strip repainted.
    virtual void UpdateState() = 0;

protected:
    ~ParamTrackRow() = default;
};

// The parameter list as a group sees it when it is listed: the list makes the rows and
// places each after those made before (a group row, then its track rows).
class ParamRowList {
public:
    virtual ParamGroupView* MakeGroupRow(ParamGroup_cls& group, int level) = 0;
    virtual ParamTrackRow* MakeTrackRow(ParamGroup_cls& group, Parameter_cls& track) = 0;

protected:
    ~ParamRowList() = default;
};
