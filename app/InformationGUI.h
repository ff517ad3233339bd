#pragma once
// The "Info" page: the values of one particle, chosen by index, as interpolated for the
// displayed frame or as stored in the raw snapshot. The frame preparation refreshes it
// after each frame it built, only while the page is shown.
#include "core/HookItem.h"
#include "data/ParticleInfo.h"
#include "widgets/FormPage.h"

class ExternalPositionFile_cls;
class InformationSettings;
class SnapData_cls;

class InformationGUI_cls : public HookItem_cls, public FormPage_cls {
public:
    InformationGUI_cls(InformationSettings* edited, wxWindow* notebook);

    // A bound value changed: every entry shows its variable again.
    void OnHook0(std::int32_t id, void* data) override;

    InformationSettings* settings = nullptr;
    ParticleInfo shown;  // the values the entries show; zero at first
};

// Builds the page's form.
void BuildInformationPage(InformationGUI_cls& page);

// The page the frame preparation updates (the information settings' page); none until
// the main frame is built.
extern InformationGUI_cls* TheInformationPage;
// The source of the raw update's positions when a snapshot has none of its own.
extern ExternalPositionFile_cls* InformationExternalPositions;

// From the displayed frame (CurrentSnapFrame); nothing while the page is not shown, or
// when neither the frame's build stamp nor the index changed since the last update.
void UpdateInformationPage();
// From the snapshot the displayed frame is built from; nothing while the page is not
// shown, or when neither the snapshot nor the index changed since the last update.
void UpdateInformationPageRaw(const SnapData_cls* snapshot);
