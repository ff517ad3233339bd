#pragma once
// Scenes rendered by the real povray, and the pixels of the binary PPM (P6, 8 bits) it
// writes with +FP: enough to check where a rendered scene is light or dark.
#include <cstddef>
#include <fstream>
#include <string>
#include <vector>

#include "core/Platform.h"
#include "tests/support/TestSupport.h"

namespace tv3test {

struct PpmImage {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    int Red(int x, int y) const { return rgb[3 * (static_cast<std::size_t>(y) * width + x)]; }
    // Red + green + blue.
    int Sum(int x, int y) const {
        const std::size_t at = 3 * (static_cast<std::size_t>(y) * width + x);
        return rgb[at] + rgb[at + 1] + rgb[at + 2];
    }
};

inline bool ReadPpm(const std::string& path, PpmImage& image) {
    std::ifstream in(path, std::ios::binary);
    // Header fields, skipping comment lines (POV-Ray names itself in one).
    const auto field = [&in](auto& value) {
        while (in >> std::ws && in.peek() == '#') in.ignore(1 << 20, '\n');
        return static_cast<bool>(in >> value);
    };
    std::string magic;
    int maxValue = 0;
    if (!field(magic) || !field(image.width) || !field(image.height) || !field(maxValue)) return false;
    if (magic != "P6" || maxValue != 255 || image.width <= 0 || image.height <= 0) return false;
    in.get();
    image.rgb.resize(static_cast<std::size_t>(image.width) * image.height * 3);
    in.read(reinterpret_cast<char*>(image.rgb.data()), static_cast<std::streamsize>(image.rgb.size()));
    return static_cast<std::size_t>(in.gcount()) == image.rgb.size();
}

// Renders the scene file `sceneName` of `folder` (its includes beside it) at width x
// height (no display, no messages), started from an argument vector. "" when the image was
// read, else what went wrong.
inline std::string RenderPovFile(const std::string& folder, const std::string& sceneName, int width, int height,
                                 PpmImage& image) {
    // One render thread, and one more try: on a loaded machine POV-Ray can give up waiting
    // for its render threads to start ("Timed out waiting for worker thread startup").
    const std::string output = sceneName + ".ppm";
    const std::vector<std::string> argv = {"povray", "+I" + sceneName, "+O" + output, "+FP",
                                           "+W" + std::to_string(width), "+H" + std::to_string(height),
                                           "-D", "-V", "-GA", "+WT1"};
    platform::ProgramResult result = platform::RunProgram(argv, folder);
    if (result.started && !result.Succeeded()) result = platform::RunProgram(argv, folder);
    if (!result.started) return "povray not started: " + result.error;
    if (!result.Succeeded()) return "povray exit " + std::to_string(result.exitCode);
    if (!ReadPpm(folder + "/" + output, image) || image.width != width || image.height != height) {
        return "no " + std::to_string(width) + " x " + std::to_string(height) + " image";
    }
    return std::string();
}

// Renders the scene text in a fresh folder, as RenderPovFile.
inline std::string RenderPovScene(const std::string& scene, int width, int height, PpmImage& image) {
    TempDir dir;
    if (!WriteAll(dir.File("scene.pov"), scene)) return "cannot write scene.pov";
    return RenderPovFile(dir.Path(), "scene.pov", width, height, image);
}

}  // namespace tv3test
