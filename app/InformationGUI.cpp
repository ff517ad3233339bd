/*
 * Shows one particle's numbers in entries bound straight to the page's own ParticleInfo copy. An
 * update call overwrites that copy, from the displayed frame or from a raw snapshot, and then has
 * the form show it again. Both updates do nothing until BuildInformationPage has given the page
 * its form and the page is visible on screen.
 */
#include "app/InformationGUI.h"

#include <wx/arrstr.h>
#include <wx/translation.h>

#include <cstdint>

#include "app/InformationSettings.h"
#include "core/CommandItem.h"
#include "data/SnapFrame.h"
#include "widgets/MultiInputPanel.h"

InformationGUI_cls* TheInformationPage = nullptr;
ExternalPositionFile_cls* InformationExternalPositions = nullptr;

InformationGUI_cls::InformationGUI_cls(InformationSettings* edited, wxWindow* notebook)
    : FormPage_cls(notebook), settings(edited) {}

// Only shows again what the copy already holds; a newly chosen index gets its values at the next
// update call.
void InformationGUI_cls::OnHook0(std::int32_t, void*) { RefreshForm(); }

void BuildInformationPage(InformationGUI_cls& page) {
    MultiInputPanel_cls* form = page.MakeForm();
    InformationSettings& settings = *page.settings;
    ParticleInfo& shown = page.shown;
    form->refreshFlags = REFRESH_REBUILD_VIEWS;
    form->labelWidth = 80;
    form->controlWidth = 95;
    form->AddRow(2, wxGetTranslation("Index"));
    form->AddItem(KindIntSpin, &settings.InformationIndex.value, wxString());
    form->SetItemRange(-1, 0, 500000000, 0);
    wxArrayString sources;
    sources.Add(wxGetTranslation("Interp."));
    sources.Add(wxGetTranslation("Raw Data"));
    form->AddChoice(&settings.InformationType.value, 2, sources, wxString());

    form->labelWidth = 20;
    form->controlWidth = 80;
    form->AddRow(3, "x");
    // Only the index of the first of the three entries is kept; TintXYZ gets it after Build.
    const int position = form->AddItem(KindFloatText, &shown.x, wxString());
    form->AddItem(KindFloatText, &shown.y, wxString());
    form->AddItem(KindFloatText, &shown.z, wxString());
    form->AddRow(3, "v");
    const int velocity = form->AddItem(KindFloatText, &shown.vx, wxString());
    form->AddItem(KindFloatText, &shown.vy, wxString());
    form->AddItem(KindFloatText, &shown.vz, wxString());

    form->labelWidth = 80;
    form->controlWidth = 90;
    form->AddRow(2, "type/ID");
    form->AddItem(KindIntText, &shown.type, wxString());
    form->AddItem(KindInt64Text, &shown.id, wxString());
    form->AddRow(2, "rad./value");
    form->AddItem(KindFloatText, &shown.radius, wxString());
    form->AddItem(KindFloatText, &shown.value1, wxString());

    form->Build();
    form->TintXYZ(position);
    form->TintXYZ(velocity);
    form->AddHook(&page, &HookItem_cls::OnHook0, HookValueChanged, -1);
    // The first page built stays the settings' page; a later one does not replace it.
    if (settings.page == nullptr) settings.page = &page;
}

namespace {

// False for a null page and for one whose form is not made yet, so callers can test it before they
// touch the page.
bool PageShown(const InformationGUI_cls* page) { return page && page->form && page->form->IsShownOnScreen(); }

}  // namespace

void UpdateInformationPage() {
    // What was shown last, across calls: the frame's build stamp and the index.
    static std::uint64_t lastStamp = 0;
    static std::int32_t lastIndex = -1;
    InformationGUI_cls* page = TheInformationPage;
    if (!PageShown(page)) return;
    // Loaded once, so the stamp tested, the particle read and the stamp remembered belong to the
    // same frame.
    const SnapFrame_cls* frame = CurrentSnapFrame.load();
    if (!frame) return;
    const std::int32_t index = page->settings->InformationIndex.value;
    // With stamp 7 and index 3 remembered, a new index 4 passes this test and is read. Calls made
    // while the page is hidden return above without touching the remembered pair, so a change
    // missed then is picked up once the page shows.
    if (frame->TimeStamp == lastStamp && index == lastIndex) return;
    ReadFrameParticle(*frame, index, page->shown);
    page->RefreshForm();
    lastStamp = frame->TimeStamp;
    lastIndex = index;
}

void UpdateInformationPageRaw(const SnapData_cls* snapshot) {
    static const SnapData_cls* lastSnapshot = nullptr;
    static std::int32_t lastIndex = -1;
    InformationGUI_cls* page = TheInformationPage;
    if (!PageShown(page) || !snapshot) return;
    const std::int32_t index = page->settings->InformationIndex.value;
    // Compared by address: the remembered pointer is never followed, so it may outlast its
    // snapshot.
    if (snapshot == lastSnapshot && index == lastIndex) return;
    ReadSnapshotParticle(*snapshot, index, InformationExternalPositions, page->shown);
    page->RefreshForm();
    lastSnapshot = snapshot;
    lastIndex = index;
}
