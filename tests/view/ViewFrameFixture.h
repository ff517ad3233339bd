#pragma once
// The base of the view suites on a real display: the services the views read, made for a
// suite and torn down after it, and one shown frame holding a row of control bars with
// their canvases. Each suite says which services it needs and what the frame holds.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/sizer.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Preference.h"
#include "params/PlaybackClock.h"
#include "params/TimeLine.h"
#include "render/CanvasSettings.h"
#include "render/ExposureSettings.h"
#include "scene/CameraPath.h"
#include "scene/LightSRCCtrl.h"
#include "tests/support/TestSupport.h"
#include "tests/widgets/WidgetTestHelpers.h"
#include "view/GLCanvasCtrl.h"
#include "view/MainGLCanvas.h"
#include "view/StereoSettings.h"
#include "view/ViewState.h"

namespace viewtest {

// The time line's clock as the tests set it.
class ManualClock : public PlaybackClock {
public:
    std::int64_t NowMs() override { return now; }
    void SleepMs(int ms) override { now += ms; }
    std::int64_t now = 100000;
};

class ViewFrameTest : public ::testing::Test {
protected:
    // What a suite's services hold beyond the time line, the camera and anchor paths and
    // the preferences.
    struct Services {
        bool manualClock = false;  // the time line runs on `clock`
        bool lights = false;
        bool stereoAndExposure = false;
        const char* memoText = "";
    };

    // Installs the services and the canvas settings.
    static void MakeServices(const Services& with) {
        line = new TimeLine_cls;
        if (with.manualClock) {
            clock = new ManualClock;
            line->frameClock.reset(clock);
        }
        camera = new CameraPath_cls;
        anchor = new AnchorPath_cls;
        prefs = new Preference_cls;
        if (with.lights) lights = new LightSRCCtrl_cls;
        if (with.stereoAndExposure) {
            stereo = new StereoSettings;
            exposure = new ExposureSettings;
        }
        services = ViewServices{};
        services.timeLine = line;
        services.cameraPath = camera;
        services.anchorPath = anchor;
        services.preferences = prefs;
        services.lights = lights;
        services.stereo = stereo;
        services.exposure = exposure;
        services.startupInProgress = &startup;
        memo = new std::string(with.memoText);
        SharedMemoText = memo;
        InitCanvasSettings(std::string(TV3_SOURCE_DIR) + "/Resource/distortion.obj");
    }

    // A shown frame at the screen's corner with one bar per direction in a row, each bar
    // named "MainGLCanvas <n>"; the views know each other, and the call returns once the last
    // one is on the screen.
    static void MakeFrame(const char* title, wxSize size, const std::vector<int>& directions,
                          wxSize barMinSize = wxDefaultSize) {
        frame = new wxFrame(nullptr, wxID_ANY, title, wxPoint(0, 0), size);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        barCount = static_cast<int>(directions.size());
        for (int i = 0; i < barCount; ++i) {
            bars[i] = new GLCanvasCtrl_cls(frame, frame, services, wxString::Format("MainGLCanvas %d", i), i,
                                           directions[static_cast<std::size_t>(i)]);
            if (barMinSize != wxDefaultSize) bars[i]->SetMinSize(barMinSize);
            row->Add(bars[i], 1, wxEXPAND);
        }
        frame->SetSizer(row);
        frame->Show();
        frame->Layout();
        for (int i = 0; i < barCount; ++i) {
            for (int j = 0; j < barCount; ++j) {
                if (j != i) bars[i]->view->otherViews.push_back(bars[j]->view);
            }
            bars[i]->building = false;
        }
        widgettest::PumpUntil([] {
            MainGLCanvas_cls* last = bars[barCount - 1]->view;
            return last->IsShownOnScreen() && last->GetXWindow() != 0;
        });
    }

    // The frame destroyed, then the services and canvas settings gone.
    static void DeleteFrameAndServices() {
        frame->Destroy();
        widgettest::PumpEvents();
        frame = nullptr;
        for (GLCanvasCtrl_cls*& bar : bars) bar = nullptr;
        barCount = 0;
        services = ViewServices{};
        SharedMemoText = nullptr;
        // Null after, for the next suite may make fewer of them.
        DeleteAndForget(memo);
        DeleteAndForget(exposure);
        DeleteAndForget(stereo);
        DeleteAndForget(lights);
        DeleteAndForget(prefs);
        DeleteAndForget(anchor);
        DeleteAndForget(camera);
        DeleteAndForget(line);  // with its clock
        clock = nullptr;
        DeleteCanvasSettings();
    }

    template <class T>
    static void DeleteAndForget(T*& object) {
        delete object;
        object = nullptr;
    }

    static inline TimeLine_cls* line = nullptr;
    static inline ManualClock* clock = nullptr;
    static inline CameraPath_cls* camera = nullptr;
    static inline AnchorPath_cls* anchor = nullptr;
    static inline Preference_cls* prefs = nullptr;
    static inline LightSRCCtrl_cls* lights = nullptr;
    static inline StereoSettings* stereo = nullptr;
    static inline ExposureSettings* exposure = nullptr;
    static inline std::atomic<bool> startup{false};
    // What the suite's views read: handed to every view the suite makes.
    static inline ViewServices services;
    static inline std::string* memo = nullptr;
    static inline wxFrame* frame = nullptr;
    static inline GLCanvasCtrl_cls* bars[5] = {};
    static inline int barCount = 0;
};

}  // namespace viewtest
