#pragma once
// Shared helpers of the tests: unique temporary folders, fixture paths, file bytes.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace tv3test {

// A fresh folder under $TMPDIR, removed with everything in it when the object goes.
class TempDir {
public:
    // A new folder under `base`, or under TMPDIR (/tmp without it) when `base` is empty.
    explicit TempDir(const std::string& base = std::string());
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return path_; }
    // Path of a file inside the folder.
    std::string File(const std::string& name) const;

private:
    std::string path_;
};

// The current folder for the life of the object (relative names in a project are found
// from there).
class InFolder {
public:
    explicit InFolder(const std::string& folder) : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~InFolder() { std::filesystem::current_path(previous_); }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    std::filesystem::path previous_;
};

// Path of a file under tests/fixtures.
std::string FixturePath(const std::string& relative);

// Whole file as bytes ("" when it cannot be read), and a file written from bytes.
std::string ReadAll(const std::string& path);
bool WriteAll(const std::string& path, const std::string& bytes);

// The first line where two texts differ, as "a's line | b's line" ("(end)" past the last
// line); empty when the texts are equal. Says where two saved files part, not only that.
std::string FirstDifferingLine(const std::string& a, const std::string& b);

// The lines of a text that start with `prefix` (the bare key lines of one settings owner).
inline std::vector<std::string> LinesStartingWith(const std::string& text, const std::string& prefix) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    }
    return lines;
}

// What the process writes to standard error (the toolkit's own messages included) from
// construction until Text(), which ends the capture and gives it back.
class StderrCapture {
public:
    StderrCapture();
    ~StderrCapture();
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;
    std::string Text();

private:
    std::FILE* file_ = nullptr;
    int saved_ = -1;
    std::string captured_;
};

// What a program prints on standard output, started from an argument vector (argv[0]
// searched along PATH) and waited for; "" when it cannot start.
std::string ProgramOutput(const std::vector<std::string>& argv);

// What `exrheader` prints about an OpenEXR file.
inline std::string ExrHeader(const std::string& path) { return ProgramOutput({"exrheader", path}); }

// Appends a value's bytes as the machine holds them (the byte order of binary snapshots).
template <typename T>
void AppendBytes(std::string& bytes, T value) {
    char raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    bytes.append(raw, sizeof(T));
}

}  // namespace tv3test
