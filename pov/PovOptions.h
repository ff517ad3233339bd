#pragma once
// The common ground of the POV-Ray option objects: each keeps its settings in a nameless
// group that applies defaults (the controller writes its items as bare lines), and the
// ones with a page in the POV-Ray dialog reach that page through PovOptionsPage, which
// the page builders (pov/gui) fill in. Without a page every page call does nothing.
//
// Which rows a page shows is decided here, from the values alone, so it is the same with
// or without a window.
#include "core/ConfItemGroup.h"

class PovOptionsPage {
public:
    virtual ~PovOptionsPage() = default;
    // Shows and hides the dependent rows as the object's values ask and lays the page out.
    virtual void UpdateRows() = 0;
    // Re-lays out the whole POV-Ray dialog around the page (rows appeared or went).
    virtual void RelayoutDialog() = 0;
    // Writes every bound value into its control.
    virtual void RefreshAll() = 0;
};

class PovOptions_cls {
public:
    PovOptions_cls() : group("", true) {}
    PovOptions_cls(const PovOptions_cls&) = delete;
    PovOptions_cls& operator=(const PovOptions_cls&) = delete;

    // The page's rows again, and the dialog around it: what any choice on a page does.
    void UpdateRowsAndRelayout() {
        if (!page) return;
        page->UpdateRows();
        page->RelayoutDialog();
    }

    ConfItemGroup group;
    PovOptionsPage* page = nullptr;  // set by the page while it exists

protected:
    ~PovOptions_cls() = default;
};
