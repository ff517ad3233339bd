#pragma once
// The toolkit's application object: locale, image handlers, the core; deletes the core
// when the event loop has ended.
#include <memory>

#include <wx/app.h>
#include <wx/intl.h>
#include <wx/timer.h>

class AppCore;

class MyApp : public wxApp {
public:
    bool OnInit() override;
    int OnExit() override;

private:
    void StartCloseRequestWatch();

    std::unique_ptr<wxLocale> locale_;
    AppCore* core_ = nullptr;
    wxTimer closeRequestTimer_;
};
