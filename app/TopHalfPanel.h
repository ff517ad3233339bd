#pragma once
// The upper pane of the main frame's splitter: the four views in nested splitters on the
// left, and on the right a column of two fold buttons and three notebooks (render
// attributes of the four particle types; the Option, Overlay, Exposure and Info pages;
// the three filter lists). It arranges the views (split modes), sizes the filter
// notebook, refreshes views and pages for the frame, and reads the views' settings
// blocks.
#include <wx/panel.h>
#include <wx/timer.h>

#include <array>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "widgets/WindowPlacement.h"

class BitmapPanel_cls;
class DrawOptionGUI_cls;
class ExposureGUI_cls;
class FilterPanelPain_cls;
class FrameMain_cls;
class GLAttributeGUI_cls;
class GLCanvasCtrl_cls;
class InformationGUI_cls;
class OverlayGUI_cls;
class wxBookCtrlEvent;
class wxBoxSizer;
class wxNotebook;
class wxSplitterWindow;

class TopHalfPanel_cls : public wxPanel {
public:
    static constexpr int kAttribNotebookId = 9001;
    static constexpr int kOptionNotebookId = 9002;
    static constexpr int kFilterNotebookId = 9003;

    TopHalfPanel_cls(wxWindow* parent, FrameMain_cls* frame);
    ~TopHalfPanel_cls() override;

    // Arranges the views: 0 "1 panel", 1 "2 panels (vertical)", 2 "2 panels (horizontal)",
    // 3 "4 panelsA", 4 "4 panelsB". Any other mode changes no splitter. Every view is then
    // made one pixel taller than its client area, so that it lays itself out anew.
    void SetSplitMode(int mode);
    // The filter notebook gets the height left in the column; the filter pages their
    // scroll ranges.
    void FitFilterNotebook();
    // The render-attribute pages and the Option and Exposure pages read their settings
    // again.
    void RefreshAttribAndOptionPages();
    // When the line begins a settings block of one of the five views (views 0..3, then
    // the extra view), reads the block and returns true.
    bool ReadViewSettings(std::istream& in, const std::string& line);
    // The five views, the extra view last (none while the frame has no extra view).
    std::array<GLCanvasCtrl_cls*, 5> AllViews() const;

    void OnFoldButton(wxMouseEvent& event);
    void OnAttribPageChanged(wxBookCtrlEvent& event);
    // Fills the option page at `index` from its settings as they are now, when it waits
    // empty (the Overlay and Exposure pages until first chosen); nothing otherwise.
    void FillOptionPage(int index);

    FrameMain_cls* frame = nullptr;
    wxSplitterWindow* mainSplitter = nullptr;
    wxSplitterWindow* topSplitter = nullptr;
    wxSplitterWindow* bottomSplitter = nullptr;
    std::array<GLCanvasCtrl_cls*, 4> views{};
    wxNotebook* attribNotebook = nullptr;
    wxBoxSizer* sideSizer = nullptr;
    BitmapPanel_cls* attribFoldButton = nullptr;
    BitmapPanel_cls* optionFoldButton = nullptr;
    wxNotebook* optionNotebook = nullptr;
    wxNotebook* filterNotebook = nullptr;
    std::array<FilterPanelPain_cls*, 3> filterPages{};

    // The page objects (their windows belong to the notebooks).
    std::array<std::unique_ptr<GLAttributeGUI_cls>, 4> attribPages;
    std::unique_ptr<DrawOptionGUI_cls> drawOptionPage;
    std::unique_ptr<OverlayGUI_cls> overlayPage;
    std::unique_ptr<ExposureGUI_cls> exposurePage;
    std::unique_ptr<InformationGUI_cls> informationPage;

    // Pages come on screen unstyled; the toolkit styles them at its next frames, and their
    // controls then need more room: the filter pages are laid out again a moment later,
    // every control measured anew.
    void RelayoutWhenStyled() { restyleTimer.StartOnce(kStylingDelayMs); }
    // The option and attribute pages filled since the last relayout, laid out again once:
    // they were laid out before the toolkit styled their controls, whose widths the relayout
    // raised since.
    void LayOutFilledPages();

private:
    BitmapPanel_cls* MakeFoldButton();

    wxTimer restyleTimer;
    int fittedHeight_ = -1;  // the panel's height the filter notebook was last fitted to
    std::map<int, std::function<void()>> optionPagesToFill_;  // by page index
    std::vector<wxWindow*> filledPages_;
};
