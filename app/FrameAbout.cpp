// The Help menu: the About boxes and the help page.
#include <wx/filename.h>
#include <wx/hyperlink.h>
#include <wx/log.h>
#include <wx/translation.h>
#include <wx/utils.h>
#include <wx/versioninfo.h>

#include "app/AboutBox.h"
#include "app/AppCore.h"
#include "app/FrameMain.h"
#include "app/NetworkAdapterList.h"
#include "core/AboutText.h"
#include "core/MainMenuId.h"
#include "view/GLInfo.h"

namespace {

std::string TranslateText(const std::string& english) {
    return wxGetTranslation(wxString::FromUTF8(english)).utf8_string();
}

}  // namespace

void FrameMain_cls::BindHelpCommands() {
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnAbout(); }, ID_ABOUT);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnAboutOpenGL(); }, ID_ABOUT_OPENGL);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnAboutNetwork(); }, ID_ABOUT_NETWORK);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnHelp(); }, ID_HELP);
}

wxString FrameMain_cls::HelpPagePath() const {
    const std::string folder = core ? core->executableFolder : std::string(".");
    wxFileName page(wxString::FromUTF8(folder), kHelpPageName);
    page.AppendDir("Resource");
    page.AppendDir("HELP");
    return page.GetFullPath();
}

void FrameMain_cls::ShowAboutBox(const wxString& title, const wxString& body, bool withLink) {
    AboutBox_cls box(this, wxGetTranslation(title), body, wxFileName::FileNameToURL(HelpPagePath()));
    if (!withLink) box.link->Hide();
    box.Layout();
    box.Fit();
    box.ShowModal();
}

void FrameMain_cls::OnAbout() {
    AboutFacts facts = CollectAboutFacts();
    facts.toolkitVersion = wxGetLibraryVersionInfo().GetVersionString().utf8_string();
    if (core) {
        facts.initializeTimeA = core->initializeTimeA;
        facts.initializeTimeB = core->initializeTimeB;
        facts.initializeTimeC = core->initializeTimeC;
        facts.hungAppTimeout = core->hungAppTimeout;
    }
    ShowAboutBox("About Tessevar3", wxString::FromUTF8(ComposeAboutText(facts, &TranslateText)), true);
}

void FrameMain_cls::OnAboutOpenGL() {
    std::string text;
    ComposeGLInfoText(text);
    ShowAboutBox("About Open GL", wxString::FromUTF8(text), false);
}

void FrameMain_cls::OnAboutNetwork() {
    std::string text;
    if (core && core->networkAdapters) {
        static const std::vector<std::string> kNoAddresses;
        text = core->networkAdapters->AboutNetworkText(core->ipAddresses ? *core->ipAddresses : kNoAddresses);
    }
    ShowAboutBox("About Network", wxString::FromUTF8(text), false);
}

void FrameMain_cls::OnHelp() {
    // The desktop's browser shows the page; it runs on its own, so nothing here waits for
    // it or ends it.
    const wxString page = HelpPagePath();
    bool started;
    {
        wxLogNull quiet;  // the toolkit's own failure line would pop up a second box
        started = wxFileName::FileExists(page) && wxLaunchDefaultBrowser(wxFileName::FileNameToURL(page));
    }
    if (started) return;
    ShowAboutBox("About Help",
                 wxGetTranslation("No web browser could be started for the help page:") + "\n" + page + "\n", false);
}
