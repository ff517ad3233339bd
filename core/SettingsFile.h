#pragma once
// The writer and reader of the configuration file "Tessevar3Configure.txt" and of the
// project files (*.kvp written; *.kvp and *.kvp.gz read). A file is the sections of the
// registered owners (core/SettingsOwner.h) in the fixed order of SettingsSection; reading
// offers every line, in the fixed order of SettingsReadPlace, to the owners registered
// there. Text is UTF-8 with "\n" line ends; trailing "\r"s are stripped from each line. A
// file that is not UTF-8 is decoded as every text file is (DecodeTextToUtf8).
//
// How an owner plugs in: implement SettingsOwner, then
//     settings.AddWriter(SettingsSection::X, &owner);
//     settings.AddReader(SettingsReadPlace::Y, &owner);
// or, for an owner that is just a ConfItemGroup, AddGroupBlock / AddGroupLines. A slot
// may hold several owners; they are called in the order of registration. Owners must
// outlive the SettingsFile (or be registered only while they live).
//
// Opening a project: Load first, and tear the current scene down only when that worked;
// then Apply the text (Read does both for a file that replaces nothing).
//
// Writing goes to a temporary file beside the target that replaces it only when the
// whole text was written, so a failed save never damages the old file. The project path
// item is bound and the recent list updated only after a successful write.
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "core/SettingsOwner.h"

class ConfItemGroup;
class ConfItemSTR_cls;
class RecentProjectList;

// The outcome of a read or a write. `message` and `caption` are what the user is shown
// (empty when nothing is to be shown: a missing configuration file is silent); `detail`
// is the system's reason, for the log.
struct SettingsFileResult {
    bool ok = false;
    std::string message;
    std::string caption;
    std::string detail;
};

// What applying a text found. `cutOff`: the text ends inside a configuration block
// ("-BeginConfItem..." without its "-EndConfItem"), whose header is `cutOffLine`.
struct SettingsApplyResult {
    bool cutOff = false;
    std::string cutOffLine;
};

class SettingsFile {
public:
    // GUI-only: ConfigurationPath and RecentListPath are defined with the application
    // (app/AppCore.cpp).

    static constexpr const char* kConfigurationFileName = "Tessevar3Configure.txt";
    static constexpr const char* kRecentFileName = "Tessevar3Recent.txt";
    // The version every written file carries in VersionProject=.
    static constexpr const char* kWriterVersion = "1.09";

    SettingsFile();
    ~SettingsFile();
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    // A path is the configuration file exactly when it ends in "Tessevar3Configure.txt"
    // (case-sensitive); every other path is a project.
    static bool IsConfigurationPath(const std::string& path);
    static std::string ConfigurationPath(const std::string& executableFolder);
    static std::string RecentListPath(const std::string& executableFolder);
    // Whether the file section is part of that kind of file.
    static bool SectionWrittenTo(SettingsSection section, SettingsFileKind kind);

    // Registration (see the note at the top).
    void AddWriter(SettingsSection section, SettingsOwner* owner);
    void AddReader(SettingsReadPlace place, SettingsOwner* owner);
    // The group as a block "-BeginConfItem<name>" ... "-EndConfItem".
    void AddGroupBlock(SettingsSection section, SettingsReadPlace place, ConfItemGroup* group);
    // The group's items as bare lines; each line read is offered to every item.
    void AddGroupLines(SettingsSection section, SettingsReadPlace place, ConfItemGroup* group);
    // A line starting with `head` belongs to a settings file (a section's header or a key
    // an owner reads). Group blocks and group lines register theirs; owners of their own
    // format register their headers here.
    void AddLineHead(const std::string& head);
    // An owner made of two functions, for sections in a format of their own; either may
    // be empty. The reader may leave the next unread line in `line` (see SettingsOwner).
    // SettingsSection::Count or SettingsReadPlace::Count: not registered for that side.
    using SectionWriter = std::function<void(std::string& text)>;
    using SectionReader = std::function<bool(std::istream& in, std::string& line)>;
    void AddSection(SettingsSection section, SettingsReadPlace place, SectionWriter writer, SectionReader reader);
    // Forgets every owner.
    void ClearOwners();

    // Whether a file's text can be a settings file: text (no control bytes but tab, line
    // and page ends, escape) with at least one line a registered owner reads (with nothing
    // registered, any text). A snapshot or an image chosen as a project is not.
    bool IsSettingsText(const std::string& text) const;

    // What the core links in: the main frame's LastFileKVP= and VersionProject= items and
    // the recent list (each may be left null).
    void SetProjectPathItem(ConfItemSTR_cls* item) { projectPathItem_ = item; }
    void SetVersionItem(ConfItemSTR_cls* item) { versionItem_ = item; }
    void SetRecentList(RecentProjectList* list) { recentList_ = list; }
    // An item of the user's own that a project never changes (the renderer's executable,
    // PathPovRay=): its value is put back after a project's lines were applied, whoever
    // took them.
    void KeepFromProjects(ConfItemSTR_cls* item);
    // Called after a file was read successfully and before its lines are applied (the
    // core sets StartupInProgress there, so the views do not paint a half-read scene).
    void SetReadStartHook(std::function<void()> hook) { readStartHook_ = std::move(hook); }

    // The text of a file of that kind, as the owners write it now.
    std::string BuildText(SettingsFileKind kind);

    // Writes the sections of `kind` to `path`. When the path is a project path, the text
    // carries it in LastFileKVP= and, once the file is written, it stays the current
    // project path and goes to the front of the recent list; a failed write leaves the
    // old file, the current path and the recent list as they were.
    SettingsFileResult Write(const std::string& path, SettingsFileKind kind);

    // Reads the whole file (gunzipped when its extension is "gz") into `text` without
    // applying it. A project that cannot be read gives "Read Configure Fails " and the
    // path with the caption "Warning"; a missing configuration file is silent. A project
    // file that is not settings text (IsSettingsText) is refused with "Not a Project File "
    // and the path, caption "Warning". On success a project path goes to the front of the
    // recent list.
    SettingsFileResult Load(const std::string& path, std::string& text);

    // Offers every line of the text to the readers (the read-start hook runs first). A
    // project's PathPovRay= line is offered to nobody: the renderer's executable is the
    // user's own (see also KeepFromProjects).
    SettingsApplyResult Apply(const std::string& text, SettingsFileKind kind);

    // Load, then Apply with the kind the path names. Nothing changes on failure.
    SettingsFileResult Read(const std::string& path);

    // At exit: the configuration file, then the recent list. Each failure is logged
    // (and printed to standard error, as the log window may be gone); true when both
    // were written.
    bool SaveOnExit(const std::string& configurationPath, const std::string& recentPath);

private:
    std::vector<std::vector<SettingsOwner*>> writers_;
    std::vector<std::vector<SettingsOwner*>> readers_;
    std::vector<std::unique_ptr<SettingsOwner>> adapters_;
    std::vector<const ConfItemGroup*> blockGroups_;
    std::vector<const ConfItemGroup*> lineGroups_;
    std::vector<std::string> lineHeads_;
    ConfItemSTR_cls* projectPathItem_ = nullptr;
    ConfItemSTR_cls* versionItem_ = nullptr;
    RecentProjectList* recentList_ = nullptr;
    std::vector<ConfItemSTR_cls*> userOnlyItems_;
    std::function<void()> readStartHook_;
};
