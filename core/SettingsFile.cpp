/*
 * Gathers the settings of registered owners into one text and hands the lines of such a text back
 * to them. Owners are held as bare pointers in one list per section for writing and one per read
 * place for reading; groups and function pairs are first wrapped in adapters that adapters_ owns.
 * Write builds the whole text and then stores it. Read is Load, which reads, decodes and checks
 * the file, followed by Apply, which changes the values. Registration has to come first, and its
 * order is the calling order within a section or place.
 */
#include "core/SettingsFile.h"

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "core/CommandPost.h"
#include "core/ConfItem.h"
#include "core/ConfItemGroup.h"
#include "core/FileUtil.h"
#include "core/RecentProjectList.h"
#include "core/TextUtil.h"

namespace {

// Count closes each enumeration, so valid indexes run from 0 to Count - 1; AddSection also takes
// Count as "none".
constexpr int kSectionCount = static_cast<int>(SettingsSection::Count);
constexpr int kPlaceCount = static_cast<int>(SettingsReadPlace::Count);

// The key of the renderer's executable path (PovRayCtrl_cls).
const char kRendererPathKey[] = "PathPovRay=";

// The size test has to come first: with a tail longer than the text the unsigned subtraction would
// wrap.
bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// A group written as a configuration block.
class GroupBlockOwner : public SettingsOwner {
public:
    // The group is borrowed and has to outlive its registration.
    explicit GroupBlockOwner(ConfItemGroup* group) : group_(group) {}
    void WriteSettingsSection(SettingsSection, SettingsFileKind, std::string& text) override {
        group_->WriteBlock(text);
    }
    // The stream is passed on because a block goes on after its opening line: the group takes the
    // lines that follow from it.
    bool ReadSettingsLine(SettingsReadPlace, SettingsFileKind, std::istream& in,
                          const std::string& line) override {
        return group_->ReadBlock(in, line);
    }

private:
    ConfItemGroup* group_;
};

// A group written as bare item lines.
class GroupLinesOwner : public SettingsOwner {
public:
    explicit GroupLinesOwner(ConfItemGroup* group) : group_(group) {}
    void WriteSettingsSection(SettingsSection, SettingsFileKind, std::string& text) override {
        text += group_->ItemsText();
    }
    // An item line is complete in itself, so the stream is left alone and the next line goes
    // through Apply's loop as usual.
    bool ReadSettingsLine(SettingsReadPlace, SettingsFileKind, std::istream&,
                          const std::string& line) override {
        return group_->ReadLine(line);
    }

private:
    ConfItemGroup* group_;
};

// A section written and read by two functions.
class FunctionOwner : public SettingsOwner {
public:
    FunctionOwner(SettingsFile::SectionWriter writer, SettingsFile::SectionReader reader)
        : writer_(std::move(writer)), reader_(std::move(reader)) {}
    void WriteSettingsSection(SettingsSection, SettingsFileKind, std::string& text) override {
        if (writer_) writer_(text);
    }
    // The line comes by non-const reference: a reader that has read ahead can leave another line
    // in it, and Apply offers that one to the readers that follow.
    bool ReadSettingsLineAndNext(SettingsReadPlace, SettingsFileKind, std::istream& in, std::string& line) override {
        return reader_ ? reader_(in, line) : false;
    }

private:
    SettingsFile::SectionWriter writer_;
    SettingsFile::SectionReader reader_;
};

void ReportExitFailure(const std::string& what, const std::string& detail) {
    const std::string text = what + (detail.empty() ? std::string() : ": " + detail);
    commandpost::PostLog(text);
    std::fprintf(stderr, "%s\n", text.c_str());
}

}  // namespace

// Both tables get their full size here and keep it; the range tests in AddWriter and AddReader
// rely on that when they index.
SettingsFile::SettingsFile() : writers_(kSectionCount), readers_(kPlaceCount) {}

SettingsFile::~SettingsFile() = default;

// Only the end of the path counts, so a file of that name in another folder is a configuration
// file too.
bool SettingsFile::IsConfigurationPath(const std::string& path) {
    return EndsWith(path, kConfigurationFileName);
}

std::string SettingsFile::ConfigurationPath(const std::string& executableFolder) {
    return (std::filesystem::path(executableFolder) / kConfigurationFileName).string();
}

std::string SettingsFile::RecentListPath(const std::string& executableFolder) {
    return (std::filesystem::path(executableFolder) / kRecentFileName).string();
}

// The position of a new section in the enumeration decides which files carry it. Shortcuts is
// tested before the order is looked at, so its own position does not matter.
bool SettingsFile::SectionWrittenTo(SettingsSection section, SettingsFileKind kind) {
    const int index = static_cast<int>(section);
    if (index < 0 || index >= kSectionCount) return false;
    // The shortcut bindings are the user's own, not a project's.
    if (section == SettingsSection::Shortcuts) return kind == SettingsFileKind::Configuration;
    // Sections up to the preference lines go into both files, the rest into projects.
    if (index <= static_cast<int>(SettingsSection::PreferenceLines)) return true;
    return kind == SettingsFileKind::Project;
}

// A null owner or an index out of range is ignored without a report. An owner added twice to a
// section is written twice.
void SettingsFile::AddWriter(SettingsSection section, SettingsOwner* owner) {
    const int index = static_cast<int>(section);
    if (owner && index >= 0 && index < kSectionCount) writers_[index].push_back(owner);
}

void SettingsFile::AddReader(SettingsReadPlace place, SettingsOwner* owner) {
    const int index = static_cast<int>(place);
    if (owner && index >= 0 && index < kPlaceCount) readers_[index].push_back(owner);
}

// One adapter serves both directions. The pointer handed out stays valid while adapters_ grows,
// since only the unique_ptr moves, not the object. The group is also remembered so that
// IsSettingsText knows its opening line.
void SettingsFile::AddGroupBlock(SettingsSection section, SettingsReadPlace place,
                                 ConfItemGroup* group) {
    if (!group) return;
    adapters_.push_back(std::make_unique<GroupBlockOwner>(group));
    AddWriter(section, adapters_.back().get());
    AddReader(place, adapters_.back().get());
    blockGroups_.push_back(group);
}

void SettingsFile::AddGroupLines(SettingsSection section, SettingsReadPlace place,
                                 ConfItemGroup* group) {
    if (!group) return;
    adapters_.push_back(std::make_unique<GroupLinesOwner>(group));
    AddWriter(section, adapters_.back().get());
    AddReader(place, adapters_.back().get());
    lineGroups_.push_back(group);
}

// Passing Count as the section makes a read-only entry, as the place a write-only one.
// IsSettingsText learns nothing from this call; a line that should identify a project needs
// AddLineHead as well.
void SettingsFile::AddSection(SettingsSection section, SettingsReadPlace place, SectionWriter writer,
                              SectionReader reader) {
    adapters_.push_back(std::make_unique<FunctionOwner>(std::move(writer), std::move(reader)));
    if (section != SettingsSection::Count) AddWriter(section, adapters_.back().get());
    if (place != SettingsReadPlace::Count) AddReader(place, adapters_.back().get());
}

void SettingsFile::AddLineHead(const std::string& head) {
    if (!head.empty()) lineHeads_.push_back(head);
}

// Two tests: no control bytes besides white space and escape, then at least one line that a
// registered block, item or line head recognises. One such line is enough; the rest of the text
// may be unknown.
bool SettingsFile::IsSettingsText(const std::string& text) const {
    for (const char c : text) {
        // Where char is signed, the bytes of a UTF-8 sequence are negative and would count as
        // below 0x20 without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v' && byte != 0x1B) return false;
    }
    // With nothing registered there is nothing to recognise, so the byte test alone decides.
    if (blockGroups_.empty() && lineGroups_.empty() && lineHeads_.empty()) return true;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        StripTrailingCR(line);
        for (const ConfItemGroup* group : blockGroups_) {
            // The whole line has to match: for the group PREF_MOUSE that is
            // "-BeginConfItemPREF_MOUSE" with nothing after it.
            if (line == "-BeginConfItem" + group->name) return true;
        }
        for (const ConfItemGroup* group : lineGroups_) {
            for (const ConfItem_cls* item : group->items) {
                if (LineStartsWithMarker(line, item->key)) return true;
            }
        }
        for (const std::string& head : lineHeads_) {
            if (LineStartsWithMarker(line, head)) return true;
        }
    }
    return false;
}

// The lists of bare pointers are emptied before the adapters they point to are destroyed. The
// items given to KeepFromProjects are not owners and stay registered.
void SettingsFile::ClearOwners() {
    for (auto& owners : writers_) owners.clear();
    for (auto& owners : readers_) owners.clear();
    adapters_.clear();
    blockGroups_.clear();
    lineGroups_.clear();
    lineHeads_.clear();
}

// Sections come out in enumeration order whatever the order of registration, which counts only
// among the owners of one section.
std::string SettingsFile::BuildText(SettingsFileKind kind) {
    std::string text;
    for (int index = 0; index < kSectionCount; ++index) {
        const auto section = static_cast<SettingsSection>(index);
        if (!SectionWrittenTo(section, kind)) continue;
        for (SettingsOwner* owner : writers_[index]) {
            owner->WriteSettingsSection(section, kind, text);
        }
    }
    return text;
}

SettingsFileResult SettingsFile::Write(const std::string& path, SettingsFileKind kind) {
    // The path decides this, not `kind`: the project path item and the recent list follow the
    // file's name, the choice of sections follows `kind`.
    const bool isProjectPath = !IsConfigurationPath(path);
    // The file carries its own path as the current project; the binding is undone below
    // when the file cannot be written.
    std::string previousProjectPath;
    if (isProjectPath && projectPathItem_) {
        previousProjectPath = projectPathItem_->valueText;
        projectPathItem_->valueText = path;
    }
    if (versionItem_) versionItem_->valueText = kWriterVersion;

    SettingsFileResult result;
    // Built after the two items above are set, so that the text carries the new path and version.
    const std::string text = BuildText(kind);
    std::string error;
    if (!WriteFileFromString(path, text, &error)) {
        if (isProjectPath && projectPathItem_) projectPathItem_->valueText = previousProjectPath;
        // The Save command's box: the text "Error" under the caption "File writing failed.".
        result.message = "Error";
        result.caption = "File writing failed.";
        result.detail = error;
        return result;
    }
    // Reached only after a successful write, so a failed save does not enter the list.
    if (isProjectPath && recentList_) recentList_->Add(path);
    result.ok = true;
    return result;
}

// Changes no owner's value, so a caller can stop after a failure with the settings as they were;
// `text` is then empty. An unreadable configuration file fills only `detail`, leaving `message`
// for a box empty.
SettingsFileResult SettingsFile::Load(const std::string& path, std::string& text) {
    SettingsFileResult result;
    text.clear();
    if (!ReadFileToString(text, path)) {
        text.clear();
        if (!IsConfigurationPath(path)) {
            result.message = "Read Configure Fails " + path;
            result.caption = "Warning";
        }
        result.detail = "Can't read " + path;
        return result;
    }
    // The reader appends one zero byte.
    if (!text.empty() && text.back() == '\0') text.pop_back();
    // Read as every text file is read (a byte-order mark goes, a file that is not UTF-8 is
    // Windows-1252): the values hold UTF-8 only, so what is saved reads back the same.
    text = DecodeTextToUtf8(text.data(), text.size());
    // The appended zero byte has to be gone by now, because IsSettingsText refuses it. The
    // configuration file is taken without this test.
    if (!IsConfigurationPath(path) && !IsSettingsText(text)) {
        // A snapshot or an image chosen by mistake: nothing is applied, and the path does
        // not become a project that Save would write over.
        text.clear();
        result.message = "Not a Project File " + path;
        result.caption = "Warning";
        result.detail = path + " is not a project file";
        return result;
    }
    if (!IsConfigurationPath(path) && recentList_) recentList_->Add(path);
    result.ok = true;
    return result;
}

void SettingsFile::KeepFromProjects(ConfItemSTR_cls* item) {
    if (item) userOnlyItems_.push_back(item);
}

// Offers each line to the readers of every place, in place order. What a reader returns is not
// looked at, so a line already taken still goes to the others.
SettingsApplyResult SettingsFile::Apply(const std::string& text, SettingsFileKind kind) {
    if (readStartHook_) readStartHook_();
    SettingsApplyResult result;
    std::vector<std::string> userValues;
    // Saved by position, parallel to userOnlyItems_, and after the start hook: a value the hook
    // sets is the one that is kept.
    for (const ConfItemSTR_cls* item : userOnlyItems_) userValues.push_back(item->valueText);
    // With a last line end, a block read to its end line never reaches the end of the
    // stream: one that does was cut off.
    std::istringstream in(!text.empty() && text.back() != '\n' ? text + "\n" : text);
    std::string line;
    while (std::getline(in, line)) {
        StripTrailingCR(line);
        // The path of the renderer's program belongs to the user, so a project's line for it is
        // dropped before a reader sees it.
        if (kind == SettingsFileKind::Project && LineHoldsKey(line, kRendererPathKey)) {
            continue;
        }
        const bool blockHeader = LineStartsWithMarker(line, "-BeginConfItem");
        // Copied because a reader may change `line`; the report of a cut-off block needs the
        // opening line as it stood in the file.
        const std::string offered = line;
        for (int index = 0; index < kPlaceCount; ++index) {
            const auto place = static_cast<SettingsReadPlace>(index);
            for (SettingsOwner* owner : readers_[index]) {
                owner->ReadSettingsLineAndNext(place, kind, in, line);
            }
        }
        // A block whose end line is missing makes its reader run into the end of the stream. Only
        // the first such block is reported. A block that no reader takes leaves the stream where
        // it is and is not reported here.
        if (blockHeader && in.eof() && !result.cutOff) {
            result.cutOff = true;
            result.cutOffLine = offered;
        }
    }
    if (kind == SettingsFileKind::Project) {
        // Putting the values back after the loop covers both ways they can change, by a line of
        // their own or inside a block.
        for (std::size_t i = 0; i < userOnlyItems_.size(); ++i) {
            userOnlyItems_[i]->valueText = userValues[i];
        }
    }
    return result;
}

// The cut-off report of Apply is not passed on, and `ok` speaks for Load alone; a caller that
// needs the report calls Load and Apply itself.
SettingsFileResult SettingsFile::Read(const std::string& path) {
    std::string text;
    SettingsFileResult result = Load(path, text);
    if (!result.ok) return result;
    Apply(text, IsConfigurationPath(path) ? SettingsFileKind::Configuration
                                          : SettingsFileKind::Project);
    return result;
}

// A failure of the first file does not stop the second from being written; the result is true only
// when both succeed, or the first alone when there is no recent list.
bool SettingsFile::SaveOnExit(const std::string& configurationPath,
                              const std::string& recentPath) {
    bool ok = true;
    const SettingsFileResult written = Write(configurationPath, SettingsFileKind::Configuration);
    if (!written.ok) {
        ReportExitFailure("Can't write the configuration file " + configurationPath,
                          written.detail);
        ok = false;
    }
    if (recentList_) {
        std::string error;
        if (!recentList_->Write(recentPath, &error)) {
            ReportExitFailure("Can't write the recent-project list " + recentPath, error);
            ok = false;
        }
    }
    return ok;
}
