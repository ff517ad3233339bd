#include "app/MyApp.h"

#include <wx/image.h>
#include <wx/log.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "app/AppCore.h"
#include "app/FrameMain.h"
#include "app/GLExtraFrame.h"
#include "app/StartupSteps.h"
#include "params/ParamKey.h"

bool MyApp::OnInit() {
    startupsteps::Record("App:OnInit");
    locale_ = std::make_unique<wxLocale>();
    {
        // A language the system cannot set only means untranslated texts: the toolkit's
        // warning box would stop the start-up for nothing.
        wxLogNull quiet;
        if (!locale_->Init(wxLANGUAGE_DEFAULT, wxLOCALE_LOAD_DEFAULT)) {
            std::fprintf(stderr, "The system's language is not available; texts stay untranslated\n");
        }
    }
    wxLocale::AddCatalogLookupPathPrefix(".");
    wxLocale::AddCatalogLookupPathPrefix("./locale");
    locale_->AddCatalog("Tessevar2");
    // The key dialogs and menus show the interpolation names through the catalogue.
    TranslateKeyInterpolationNames([](const char* text) { return wxGetTranslation(text).utf8_string(); });
    startupsteps::Record("App:Locale");

    std::ios::sync_with_stdio(false);
    std::setlocale(LC_ALL, "");
    // Numbers stay in the classic convention: Lua's number texts and every printf-style
    // format follow LC_NUMERIC, and scripts, files and grammars must not see a decimal
    // comma. Everything else (messages, character classes) follows the user.
    std::setlocale(LC_NUMERIC, "C");

    wxImage::AddHandler(new wxBMPHandler);
    wxImage::AddHandler(new wxPNGHandler);
    wxImage::AddHandler(new wxJPEGHandler);
    wxImage::AddHandler(new wxTIFFHandler);
    wxImage::AddHandler(new wxTGAHandler);
    startupsteps::Record("App:ImageHandlers");

    core_ = new AppCore;
    startupsteps::Record("App:CoreCreated");

    // Shown once so that it is realised; the first idle pass hides and places it.
    if (core_->frame->extraFrame) core_->frame->extraFrame->Show();
    SetTopWindow(core_->frame);
    if (core_->frame->IsFrozen()) core_->frame->Thaw();
    startupsteps::Record("App:ShowFrames");

    StartCloseRequestWatch();
    return true;
}

int MyApp::OnExit() {
    delete core_;
    core_ = nullptr;
    startupsteps::Record("App:OnExit");
    startupsteps::WriteToEnvironmentFile();
    return 0;
}

// Test hook: with TV3_CLOSE_WHEN_FILE naming a file, the main frame is asked to close as
// soon as that file exists, the way a user closes it.
void MyApp::StartCloseRequestWatch() {
    const char* path = std::getenv("TV3_CLOSE_WHEN_FILE");
    if (!path || !*path) return;
    const std::string requestFile = path;
    closeRequestTimer_.Bind(wxEVT_TIMER, [this, requestFile](wxTimerEvent&) {
        std::error_code error;
        if (!std::filesystem::exists(requestFile, error)) return;
        closeRequestTimer_.Stop();
        if (TheAppCore && TheAppCore->frame) TheAppCore->frame->Close(false);
    });
    closeRequestTimer_.Start(100);
}
