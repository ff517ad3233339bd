// Entry point of the test programs that need windows. The toolkit is started only when
// tests run (listing them needs no display), and a watchdog turns a hang into a failure.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

wxAppConsole* CreateTestApp() { return new wxApp; }

class ToolkitEnvironment : public ::testing::Environment {
public:
    ToolkitEnvironment(int* argc, char** argv) : argc_(argc), argv_(argv) {}
    void SetUp() override {
        // Windows need a GUI application object; a test file may have registered its own.
        if (!wxAppConsole::GetInitializerFunction()) wxAppConsole::SetInitializerFunction(&CreateTestApp);
        if (!wxEntryStart(*argc_, argv_)) {
            std::fprintf(stderr, "GUI tests: the toolkit could not start (no display?)\n");
            std::exit(2);
        }
        wxInitAllImageHandlers();
        watchdog_ = std::thread([this] {
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(240);
            while (!done_) {
                if (std::chrono::steady_clock::now() > limit) {
                    std::fprintf(stderr, "GUI tests: watchdog fired, a test hangs\n");
                    std::_Exit(3);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });
    }
    void TearDown() override {
        done_ = true;
        if (watchdog_.joinable()) watchdog_.join();
        wxEntryCleanup();
    }

private:
    int* argc_;
    char** argv_;
    std::atomic<bool> done_{false};
    std::thread watchdog_;
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new ToolkitEnvironment(&argc, argv));
    return RUN_ALL_TESTS();
}
