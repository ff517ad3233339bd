#include "app/TopHalfPanel.h"

#include <wx/font.h>
#include <wx/notebook.h>
#include <wx/scrolbar.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/translation.h>

#include <algorithm>
#include <istream>

#include "app/AppCore.h"
#include "app/FrameMain.h"
#include "app/GLExtraFrame.h"
#include "app/InformationGUI.h"
#include "app/InformationSettings.h"
#include "core/MainMenuId.h"
#include "filters/FilterCtrl.h"
#include "filters/gui/FilterPanelPain.h"
#include "render/ShadowSettings.h"
#include "render/gui/DrawOptionGUI.h"
#include "render/gui/ExposureGUI.h"
#include "render/GLAttribute.h"
#include "render/SequenceAttributes.h"
#include "render/gui/GLAttributeGUI.h"
#include "view/GLCanvasCtrl.h"
#include "view/MainGLCanvas.h"
#include "viewmodel/ViewCanvasSettings.h"
#include "viewmodel/gui/OverlayGUI.h"
#include "widgets/ArtIds.h"
#include "widgets/BitmapPanel.h"
#include "widgets/CommandEvents.h"
#include "widgets/MultiInputPanel.h"
#include "widgets/UiFonts.h"
#include "widgets/WindowPlacement.h"

namespace {

constexpr int kFoldedHeight = 12;
constexpr int kFilterNotebookMargin = 60;
constexpr int kFilterScrollUnit = 5;

// GTK's vertical scroll bar: its breadth and its shortest length, measured once.
wxSize VerticalBarSize(wxWindow* parent) {
    static wxSize size;
    if (size.x <= 0) {
        auto* bar = new wxScrollBar(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL);
        size = bar->GetBestSize();
        bar->Destroy();
    }
    return size;
}

// GTK's smallest filter notebook: its tabs and the shortest vertical scroll bar, which a
// filter page shows when the notebook is short. Below it GTK lays out negative sizes.
int LeastFilterNotebookHeight(wxNotebook* book) {
    return book->CalcSizeFromPage(wxSize(0, VerticalBarSize(book).y)).y;
}

wxNotebook* MakeNotebook(wxWindow* parent, int id, const wxFont& font, bool padded) {
    auto* book = new wxNotebook(parent, id, wxDefaultPosition, wxDefaultSize, 0, "notebook");
    if (font.IsOk()) book->SetFont(font);
    // The toolkit here sizes tabs itself: the tab height (22) cannot be set.
    if (padded) book->SetPadding(wxSize(2, 4));
    return book;
}

}  // namespace

TopHalfPanel_cls::TopHalfPanel_cls(wxWindow* parent, FrameMain_cls* owner)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel"),
      frame(owner) {
    Freeze();
    AppCore* core = frame ? frame->core : nullptr;

    mainSplitter = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_3DSASH | wxSP_3DBORDER,
                                        "splitter");
    topSplitter = new wxSplitterWindow(mainSplitter, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_3DSASH, "splitter");
    bottomSplitter =
        new wxSplitterWindow(mainSplitter, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_3DSASH, "splitter");
    for (wxSplitterWindow* splitter : {mainSplitter, topSplitter, bottomSplitter}) splitter->SetSashGravity(0.5);
    mainSplitter->SplitHorizontally(topSplitter, bottomSplitter);

    const int directions[4] = {VIEW_FREE, VIEW_FROM_PLUS_Z, VIEW_FROM_MINUS_X, VIEW_FROM_MINUS_Y};
    for (int i = 0; i < 4; ++i) {
        wxWindow* host = i < 2 ? static_cast<wxWindow*>(topSplitter) : bottomSplitter;
        views[i] = new GLCanvasCtrl_cls(host, frame, frame->viewServices, wxString::Format("MainGLCanvas %d", i), i,
                                        directions[i]);
    }
    topSplitter->SplitVertically(views[0], views[1]);
    bottomSplitter->SplitVertically(views[2], views[3]);
    // Until a split mode is chosen only view 0 shows.
    topSplitter->Unsplit();
    bottomSplitter->Unsplit();
    mainSplitter->Unsplit();

    auto* leftSizer = new wxBoxSizer(wxVERTICAL);
    leftSizer->Add(mainSplitter, 1, wxEXPAND);
    sideSizer = new wxBoxSizer(wxVERTICAL);
    attribFoldButton = MakeFoldButton();
    sideSizer->Add(attribFoldButton, 0);

    const wxFont font = UiFonts[0];
    attribNotebook = MakeNotebook(this, kAttribNotebookId, font, true);
    for (int type = 0; type < 4; ++type) {
        GLAttribute_cls* attribute = core && core->renderAttributes ? &(*core->renderAttributes)[type] : nullptr;
        attribPages[type] = std::make_unique<GLAttributeGUI_cls>(attribute, attribNotebook);
    }
    // Only the page shown at start is filled now; the others when first chosen.
    attribPages[0]->BuildPage();
    for (int type = 0; type < 4; ++type) {
        attribNotebook->AddPage(attribPages[type]->MakeForm(), wxString::Format("Attrib %d", type));
    }
    sideSizer->Add(attribNotebook, 0, wxEXPAND);

    optionFoldButton = MakeFoldButton();
    sideSizer->Add(optionFoldButton, 0);
    optionNotebook = MakeNotebook(this, kOptionNotebookId, font, true);
    drawOptionPage = std::make_unique<DrawOptionGUI_cls>(core ? core->drawOptions.get() : nullptr, optionNotebook);
    drawOptionPage->timeVariables = &TimeVariablesText;
    drawOptionPage->BuildPage();
    drawOptionPage->BindShadowColor(InitShadowSettings());
    optionNotebook->AddPage(drawOptionPage->form, wxGetTranslation("Option"));
    // The Overlay and Exposure pages are filled the first time they are chosen; their empty
    // forms hold their places. Both are smaller than the Option and Info pages, which give
    // the notebook its size.
    overlayPage = std::make_unique<OverlayGUI_cls>(core ? core->overlaySettings.get() : nullptr, optionNotebook);
    overlayPage->form = new MultiInputPanel_cls(optionNotebook);
    optionNotebook->AddPage(overlayPage->form, wxGetTranslation("Overlay"));
    optionPagesToFill_[optionNotebook->GetPageCount() - 1] = [this] { BuildOverlayPage(*overlayPage); };
    exposurePage = std::make_unique<ExposureGUI_cls>(core ? core->exposureSettings.get() : nullptr, optionNotebook);
    optionNotebook->AddPage(exposurePage->MakeForm(), wxGetTranslation("Exposure"));
    optionPagesToFill_[optionNotebook->GetPageCount() - 1] = [this] { exposurePage->BuildPage(); };
    if (core && core->informationSettings) {
        informationPage = std::make_unique<InformationGUI_cls>(core->informationSettings.get(), optionNotebook);
        BuildInformationPage(*informationPage);
        optionNotebook->AddPage(informationPage->form, wxGetTranslation("Info"));
    }
    sideSizer->Add(optionNotebook, 0, wxEXPAND);

    filterNotebook = MakeNotebook(this, kFilterNotebookId, font, false);
    const char* filterCaptions[3] = {"Filtering", "Object", "World"};
    for (int list = 0; list < 3; ++list) {
        FilterCtrl* filters = core ? core->filterLists[list].get() : nullptr;
        filterPages[list] = new FilterPanelPain_cls(filterNotebook, filters);
        if (core) filterPages[list]->deselectAll = [core] { core->SelectFilter(nullptr, true); };
        filterNotebook->AddPage(filterPages[list], wxGetTranslation(filterCaptions[list]));
    }
    filterNotebook->SetMinSize(wxSize(wxDefaultCoord, LeastFilterNotebookHeight(filterNotebook)));
    sideSizer->Add(filterNotebook, 0, wxEXPAND);
    // The column's least width; below the filter notebook it takes what the notebook leaves.
    sideSizer->Add(232, 0, 1);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(leftSizer, 1, wxEXPAND);
    row->Add(sideSizer, 0, wxEXPAND);
    SetSizer(row);

    Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &TopHalfPanel_cls::OnAttribPageChanged, this, kAttribNotebookId);
    Bind(wxEVT_NOTEBOOK_PAGE_CHANGING, [this](wxBookCtrlEvent& event) {
        FillOptionPage(event.GetSelection());
        event.Skip();
    }, kOptionNotebookId);
    restyleTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { SendMenuEvent(frame, ID_RELAYOUT_FILTER_PAGES); });
    Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [this](wxBookCtrlEvent& event) {
        RelayoutWhenStyled();
        event.Skip();
    });
    // A new height (the window maximised, the splitter moved) gives the filter notebook
    // another share of the column.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        if (event.GetSize().y == fittedHeight_) return;
        fittedHeight_ = event.GetSize().y;
        CallAfter([this] { SendMenuEvent(frame, ID_RELAYOUT_FILTER_PAGES); });
    });
    Thaw();
}

// The splitters, views and pages go with the window tree.
TopHalfPanel_cls::~TopHalfPanel_cls() = default;

BitmapPanel_cls* TopHalfPanel_cls::MakeFoldButton() {
    auto* button = new BitmapPanel_cls(this, wxID_ANY, wxDefaultPosition, wxSize(12, 12));
    button->AddArt(wxART_OPEN_FOLDER);
    button->AddArt(wxART_CLOSE_FOLDER);
    Bind(wxEVT_LEFT_UP, &TopHalfPanel_cls::OnFoldButton, this, button->GetId());
    return button;
}

void TopHalfPanel_cls::SetSplitMode(int mode) {
    wxWindow* v0 = views[0];
    wxWindow* v1 = views[1];
    wxWindow* v2 = views[2];
    wxWindow* v3 = views[3];
    auto unsplitAll = [this] {
        topSplitter->Unsplit();
        bottomSplitter->Unsplit();
        mainSplitter->Unsplit();
    };
    switch (mode) {
    case 0:
        mainSplitter->Unsplit();
        topSplitter->Unsplit(v1);
        break;
    case 1:
        topSplitter->Unsplit();
        mainSplitter->Unsplit(bottomSplitter);
        topSplitter->SplitHorizontally(v0, v1);
        break;
    case 2:
        topSplitter->Unsplit();
        mainSplitter->Unsplit();
        topSplitter->SplitVertically(v0, v1);
        break;
    case 3:
        unsplitAll();
        mainSplitter->SplitHorizontally(topSplitter, bottomSplitter);
        topSplitter->SplitVertically(v0, v1);
        bottomSplitter->SplitVertically(v2, v3);
        break;
    case 4:
        unsplitAll();
        mainSplitter->SplitVertically(topSplitter, bottomSplitter);
        topSplitter->SplitHorizontally(v0, v1);
        bottomSplitter->SplitHorizontally(v2, v3);
        break;
    default:
        break;
    }
    for (GLCanvasCtrl_cls* view : views) {
        view->Layout();
        const wxSize client = view->GetClientSize();
        view->SetSize(client.x, client.y + 1);
    }
}

void TopHalfPanel_cls::FitFilterNotebook() {
    const int height = GetClientSize().y;
    // The notebook gets what the fold buttons and the notebooks shown above leave of the
    // column, so that it ends inside the panel and its pages scroll over the rest.
    int above = attribFoldButton->GetSize().y + optionFoldButton->GetSize().y;
    if (attribFoldButton->state == 0) above += attribNotebook->GetSize().y;
    if (optionFoldButton->state == 0) above += optionNotebook->GetSize().y;
    const int available = height - above - kFilterNotebookMargin;

    int maxHeight = 0;
    int maxWidth = 0;
    for (size_t i = 0; i < filterNotebook->GetPageCount(); ++i) {
        wxWindow* page = filterNotebook->GetPage(i);
        if (wxSizer* pageSizer = page->GetSizer()) {
            const wxSize least = pageSizer->GetMinSize();
            maxHeight = std::max(maxHeight, least.y);
            maxWidth = std::max(maxWidth, least.x);
            // A panel's rows may need more than the least width it was given before GTK
            // styled them.
            for (const wxSizerItem* item : pageSizer->GetChildren()) {
                if (item->GetWindow()) maxWidth = std::max(maxWidth, item->GetWindow()->GetBestSize().x);
            }
        }
    }
    filterPages[0]->EnableScrolling(false, false);
    // As wide as the option notebook needs, and a vertical scroll bar more, whatever the
    // filter pages hold: fitted to the widest filter panel, the notebook would move the views
    // with each filter added. A panel wider than its page scrolls across. (The option
    // notebook's own size follows the column, this one's width among others.)
    const int bookWidth = optionNotebook->GetBestSize().x + VerticalBarSize(filterNotebook).x;
    const int bookHeight = std::max(LeastFilterNotebookHeight(filterNotebook),
                                    std::min(available, maxHeight) + kFilterNotebookMargin);
    filterNotebook->SetSizeHints(bookWidth, bookHeight);
    Layout();
    for (FilterPanelPain_cls* page : filterPages) {
        // Across, the page's own width unless a panel needs more (rounded down, it adds no
        // scroll bar of a few pixels; up, the widest panel's rows are all in reach).
        const int pageWidth = page->GetClientSize().x;
        const int columns = maxWidth > pageWidth ? (maxWidth + kFilterScrollUnit - 1) / kFilterScrollUnit
                                                 : pageWidth / kFilterScrollUnit;
        const wxPoint start = page->GetViewStart();
        page->SetScrollbars(kFilterScrollUnit, kFilterScrollUnit, columns, (maxHeight + 20) / kFilterScrollUnit,
                            start.x, start.y, false);
        page->EnableScrolling(true, true);
        page->Layout();
    }
}

std::array<GLCanvasCtrl_cls*, 5> TopHalfPanel_cls::AllViews() const {
    GLCanvasCtrl_cls* extra = frame && frame->extraFrame ? frame->extraFrame->view : nullptr;
    return {views[0], views[1], views[2], views[3], extra};
}

void TopHalfPanel_cls::RefreshAttribAndOptionPages() {
    for (const auto& page : attribPages) {
        page->UpdateRows();
        page->RefreshForm();
        // The colour curve buttons paint their curves.
        if (page->form) page->form->Refresh(false);
    }
    drawOptionPage->UpdateRows();
    drawOptionPage->RefreshForm();
    exposurePage->RefreshForm();
}

bool TopHalfPanel_cls::ReadViewSettings(std::istream& in, const std::string& line) {
    for (GLCanvasCtrl_cls* view : AllViews()) {
        if (!view) continue;
        MainGLCanvas_cls* canvas = view->view;
        if (canvas->canvasSettings.group.ReadBlock(in, line)) return true;
        if (canvas->depthSettings.group.ReadBlock(in, line)) return true;
    }
    return false;
}

void TopHalfPanel_cls::FillOptionPage(int index) {
    const auto found = optionPagesToFill_.find(index);
    if (found == optionPagesToFill_.end()) return;
    const std::function<void()> fill = std::move(found->second);
    optionPagesToFill_.erase(found);
    fill();
    // The page has the notebook's size already: no size event lays it out.
    wxWindow* page = optionNotebook->GetPage(static_cast<size_t>(index));
    page->Layout();
    filledPages_.push_back(page);
}

void TopHalfPanel_cls::LayOutFilledPages() {
    for (wxWindow* page : filledPages_) page->Layout();
    filledPages_.clear();
}

void TopHalfPanel_cls::OnFoldButton(wxMouseEvent&) {
    attribNotebook->Show(attribFoldButton->state == 0);
    optionNotebook->Show(optionFoldButton->state == 0);
    Layout();
    // The filter pages take the height the notebooks above leave them, or give it back.
    SendMenuEvent(frame, ID_RELAYOUT_FILTER_PAGES);
}

void TopHalfPanel_cls::OnAttribPageChanged(wxBookCtrlEvent& event) {
    const int page = event.GetSelection();
    if (page >= 0 && page < static_cast<int>(attribPages.size()) && !attribPages[static_cast<size_t>(page)]->Built()) {
        GLAttributeGUI_cls& chosen = *attribPages[static_cast<size_t>(page)];
        chosen.BuildPage();
        filledPages_.push_back(chosen.form);  // laid out again by the relayout this change asks for
    }
    SendMenuEvent(frame, ID_EDIT_ATTRIB_TEXTURE);
    event.Skip();
}
