#pragma once
// A numbered series of files, one per frame: snapshot files, image sequences, exported
// particle files, per-frame meshes, bonds and textures. Built from one path the user
// picked or typed; it finds where the frame number sits and how it is written, gives the
// file name of any frame index (optionally through a Lua index script and with a stereo
// eye tag) and counts the files on disk. It never reads a file's contents.
//
// The format pattern holds at most one number conversion "%[0][width]d" and is expanded
// by numpattern, never by printf, so any other '%' in a path is an ordinary character.
#include <cstdint>
#include <string>
#include <vector>

struct luaL_Reg;

class FileSequence_cls {
public:
    // Extra C functions an index script may call (the Lua data tables): appends entries to
    // the list for the names the script text uses. Installed once at start-up.
    using ScriptFunctionHook = void (*)(std::vector<luaL_Reg>& functions, const std::string& script);
    static void SetScriptFunctionHook(ScriptFunctionHook hook);

    enum StereoTag { kNoTag = 0, kLeftTag = 1, kRightTag = 2 };

    FileSequence_cls() = default;
    explicit FileSequence_cls(const std::string& path);

    // Stores the path and step and classifies the path:
    //  - it holds "%0Nd" (N = 1..9): digit count N, the given start;
    //  - it holds "%d": digit count 0, the given start;
    //  - the name without all its extensions ends in digits: digit count = their number,
    //    start offset = their value (the given start is not used);
    //  - otherwise a single file: digit count -1, start offset 0.
    // An empty path changes only pattern and step.
    void SetPattern(const std::string& path, int32_t startOffset, int32_t step);

    // The file name of frame `index`: number = index * step + start offset, or what the
    // index script returns for the index. Tag 1 puts "L", tag 2 "R" directly in front of
    // the number (or of the extension when there is no number). An empty script means none.
    // Thread-safe while the sequence is not being changed; each script call has its own
    // Lua state; a failing script is logged ("FileSequence") and the plain number is used.
    std::string GetFileName(int32_t index, int tag = kNoTag, const std::string& script = std::string()) const;

    // Counts the files (file count). False, with a count of 0, when the first file cannot be
    // opened. A path without a number counts as one file without touching the disk.
    bool CalcMaxOffset();

    // Numbers a single file: prefix + "%04d" + suffix, start 0, step 1.
    void ResetPattern();
    // The number of index 0 from now on, whatever the path gave.
    void SetStartOffset(int32_t offset) { startOffset = offset; }

    const std::string& Pattern() const { return pattern; }
    // The pattern text as a dialog edits it: prefix, number format and suffix stay as the
    // last SetPattern made them until the next one.
    std::string& PatternText() { return pattern; }
    const std::string& Prefix() const { return prefix; }
    const std::string& FormatPattern() const { return formatPattern; }
    const std::string& Suffix() const { return suffix; }
    int32_t StartOffset() const { return startOffset; }
    int32_t Step() const { return step; }
    // N for N digits, 0 for a plain "%d", -1 when the path holds no number.
    int32_t DigitCount() const { return digitCount; }
    // Files found by CalcMaxOffset; -1 until it has run.
    int32_t FileCount() const { return fileCount; }

private:
    int FindNumberFormat();
    void SplitAtFormat(std::size_t position);
    void FindNumberInName(int32_t start);
    int32_t ScriptNumber(int32_t index, int32_t number, const std::string& script) const;

    std::string pattern;
    std::string prefix;
    std::string formatPattern;
    std::string suffix;
    int32_t startOffset = 0;
    int32_t step = 1;
    int32_t digitCount = -1;
    int32_t fileCount = -1;
};

// The file of index 0 of a sequence of `pattern` with this start, step and index script:
// the first file a sequence opens.
std::string FirstFileOf(const std::string& pattern, int32_t startOffset, int32_t step = 1,
                        const std::string& script = std::string());
// A numbered pattern read from a file, to open as PathToOpen says: it names what is there
// when its first file does.
std::string PatternToOpen(const std::string& stored, int32_t startOffset = 0, int32_t step = 1);
