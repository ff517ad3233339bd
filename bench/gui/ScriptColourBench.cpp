// One keystroke in the script editor holding a 5,000-line Lua script: the character goes
// in (or out again, every other iteration) at the start of line N, the editor recolours
// the text as it does after every change, and the window paints. The reference of the
// same run is the same keystroke in an editor that colours nothing (mode 0, plain text);
// "x_plain" is the recolouring keystroke as a multiple of it. The aim is one keystroke
// under 30 ms; a pass over the whole text, measured too, takes many times that.
//
// Needs a display: bash -c 'source scripts/common.sh; tv3_with_display build/bin/bench_ScriptColourBench'
#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "bench/gui/BenchToolkit.h"
#include "scripting/ScriptEditorRules.h"
#include "scripting/gui/TextEntryDialogEX.h"

namespace {

constexpr int kLines = 5000;

// A Lua script as users write them: code, "--" comments at line ends and on lines of
// their own, "#" lines.
wxString LuaScript() {
    std::string text;
    for (int i = 0; i < kLines; ++i) {
        switch (i % 5) {
            case 0: text += "-- step " + std::to_string(i) + ": scale the radius by the type\n"; break;
            case 1: text += "local r" + std::to_string(i) + " = C.GetDataP(index, 3) * math.sqrt(x * x + y * y)\n"; break;
            case 2: text += "if r" + std::to_string(i - 1) + " > 1.5 then flag = 1 end  -- too far out\n"; break;
            case 3: text += "#value1 = value1 * 2\n"; break;
            default: text += "value1 = (value1 + " + std::to_string(i) + ") / 2\n"; break;
        }
    }
    return wxString::FromUTF8(text);
}

wxFrame* host = nullptr;
// The reference keystroke's time by line.
std::map<long, double> plainSeconds;

// Types into (odd iterations: takes back out of) the start of the line, then lets the
// editor react and paint as it does between two keys.
void Keystroke(TextEntryDialogEX_cls& dialog, long position, bool insert, bool wholePass = false) {
    wxRichTextCtrl* editor = dialog.Editor();
    if (insert) {
        editor->SetInsertionPoint(position);
        editor->WriteText("x");
    } else {
        editor->Remove(position, position + 1);
    }
    wxTheApp->ProcessPendingEvents();
    if (wholePass) dialog.ColourText();
    editor->Update();
}

double RunKeystrokes(benchmark::State& state, int mode, bool wholePass = false) {
    TextEntryDialogEX_cls dialog(host, "", "Expression Editor", LuaScript(), mode, 0);
    dialog.Show();
    for (int i = 0; i < 20; ++i) wxTheApp->Yield(true);
    const long position = dialog.Editor()->XYToPosition(0, state.range(0));
    // The first paint lays out the whole text: not part of a keystroke.
    Keystroke(dialog, position, true);
    Keystroke(dialog, position, false);
    bool insert = true;
    long keystrokes = 0;
    double total = 0.0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        Keystroke(dialog, position, insert, wholePass);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        insert = !insert;
        ++keystrokes;
    }
    dialog.Hide();
    return keystrokes > 0 ? total / static_cast<double>(keystrokes) : 0.0;
}

void BM_PlainKeystroke(benchmark::State& state) {
    const double seconds = RunKeystrokes(state, 0);
    plainSeconds[state.range(0)] = seconds;
    state.counters["ms"] = seconds * 1000.0;
}

void BM_LuaKeystrokeRecoloured(benchmark::State& state) {
    const double seconds = RunKeystrokes(state, 1);
    state.counters["ms"] = seconds * 1000.0;
    const double plain = plainSeconds[state.range(0)];
    if (plain > 0.0) state.counters["x_plain"] = seconds / plain;
}

// The pieces of a recolouring that need no window: the text read from the control, then
// the ranges, the characters' styles and the span to restyle, for one character typed.
void BM_ReadTextFromControl(benchmark::State& state) {
    TextEntryDialogEX_cls dialog(host, "", "Expression Editor", LuaScript(), 0, 0);
    for (auto _ : state) benchmark::DoNotOptimize(dialog.Editor()->GetValue().ToStdWstring());
}

void BM_ColourRulesForOneCharacter(benchmark::State& state) {
    const std::wstring before = LuaScript().ToStdWstring();
    const std::wstring after = before.substr(0, 100000) + L"x" + before.substr(100000);
    const std::vector<std::uint8_t> oldStyles = CharacterStyles(LuaColourRanges(before), before);
    for (auto _ : state) {
        const std::vector<StyledRange> ranges = LuaColourRanges(after);
        const std::vector<std::uint8_t> styles = CharacterStyles(ranges, after);
        benchmark::DoNotOptimize(RestyleSpan(before, oldStyles, after, styles));
    }
}

BENCHMARK(BM_ReadTextFromControl)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColourRulesForOneCharacter)->Unit(benchmark::kMillisecond);

// For comparison: the same keystroke followed by a pass over the whole text.
void BM_LuaKeystrokeWholePass(benchmark::State& state) {
    const double seconds = RunKeystrokes(state, 1, true);
    state.counters["ms"] = seconds * 1000.0;
    const double plain = plainSeconds[state.range(0)];
    if (plain > 0.0) state.counters["x_plain"] = seconds / plain;
}

// Line 10 of 5,000, the middle and the end.
BENCHMARK(BM_PlainKeystroke)->Arg(10)->Arg(2500)->Arg(4990)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LuaKeystrokeRecoloured)->Arg(10)->Arg(2500)->Arg(4990)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LuaKeystrokeWholePass)->Arg(2500)->Iterations(4)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!benchgui::StartToolkit(argc, argv, "bench_ScriptColourBench")) return 2;
    host = new wxFrame(nullptr, wxID_ANY, "bench host", wxPoint(0, 0), wxSize(300, 200));
    host->Show();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    host->Destroy();
    wxEntryCleanup();
    return 0;
}
