/*
 * Saves and opens a project by tying the scene's objects to the sections of a settings file. The
 * constructor registers writers and readers for the parts the scene has; writing runs the writers,
 * while opening loads the text, tears down the old scene, lets the readers take their lines and
 * returns the problems found. The callbacks hold plain pointers, so the scene's objects must live
 * as long as the settings file may still call them. Separately, PrepareParticles readies the
 * current snapshot's particles for drawing.
 */
#include "project/ProjectEntry.h"

#include <algorithm>
#include <istream>
#include <memory>
#include <utility>

#include "core/ConfItem.h"
#include "core/ConfItemGroup.h"
#include "core/FileUtil.h"
#include "core/TextUtil.h"
#include "data/DataLoadEntry.h"
#include "data/DataLoader.h"
#include "data/DataSequence.h"
#include "data/DataSequenceList.h"
#include "data/ExternalPositionFile.h"
#include "data/GrammerBase.h"
#include "data/HDF5Reader.h"
#include "data/PDCReader.h"
#include "data/PeriodicBoundary.h"
#include "data/SnapSlot.h"
#include "dataio/DataExporter.h"
#include "filters/FilterCtrl.h"
#include "params/GraphEditorSettings.h"
#include "params/ParamGroup.h"
#include "params/TimeLine.h"
#include "pov/PovRayCtrl.h"
#include "render/CanvasSettings.h"
#include "render/ColorCurve.h"
#include "render/DrawOptionSettings.h"
#include "render/ExposureSettings.h"
#include "render/ParticleDrawer.h"
#include "render/ProcessWideState.h"
#include "render/SequenceAttributes.h"
#include "render/ShadowSettings.h"
#include "scene/CameraPath.h"
#include "scene/LightSRCCtrl.h"
#include "scripting/LuaTable.h"
#include "scripting/SnapModifier.h"
#include "viewmodel/GLDepthSettings.h"
#include "viewmodel/OverlaySettings.h"
#include "viewmodel/ViewCanvasSettings.h"
#include "viewmodel/ViewPoseBlock.h"

namespace {

// The last line of every project this program writes: the third filter list's end.
const char kLastSectionEnd[] = "---FilterCtrl2End";
// The first line of every project this program writes.
const char kFirstSectionHeader[] = "-BeginConfItemDataLoader";

// Trailing line ends are skipped first, so a file with or without a final newline gives the same
// answer. For "a\nbc\r\n" the last other character is at 3 and the newline before it at 1, which
// gives two characters from 2: "bc". Text that is empty or holds only line ends gives an empty
// string.
std::string LastLine(const std::string& text) {
    std::size_t end = text.find_last_not_of("\r\n");
    if (end == std::string::npos) return std::string();
    const std::size_t start = text.rfind('\n', end);
    return text.substr(start == std::string::npos ? 0 : start + 1, end + 1 - (start == std::string::npos ? 0 : start + 1));
}

}  // namespace

// A null settings pointer selects the entry's own settings file. With a caller's file and a scene
// with data, that file keeps a callback into this entry, so it must not read a project after the
// entry is gone.
ProjectEntry::ProjectEntry(const ProjectScene& scene, SettingsFile* settings)
    : scene_(scene), settings_(settings ? settings : &ownSettings_) {
    RegisterOwners();
}

// Each registration pairs a section, the place in writing, with a read place, since the two orders
// differ. Count in either position, together with a null callback, marks a part that is only read
// or only written. A reader returns true when it has taken the line and false to leave it to
// others.
void ProjectEntry::RegisterOwners() {
    using S = SettingsSection;
    using R = SettingsReadPlace;
    SettingsFile& settings = *settings_;
    // A settings file passed in may already have owners; without this they would stay beside the
    // new ones.
    settings.ClearOwners();
    auto add = [&settings](S section, R place, SettingsFile::SectionWriter writer, SettingsFile::SectionReader reader) {
        settings.AddSection(section, place, std::move(writer), std::move(reader));
    };

    if (DataLoadEntry* data = scene_.data) {
        settings.AddGroupBlock(S::DataLoaderBlock, R::LoaderGroups, &data->loader->Group);
        settings.AddGroupBlock(S::GrammarPDCBlock, R::LoaderGroups, &data->loader->PDCGroup);
        settings.AddGroupBlock(S::GrammarHDF5Block, R::LoaderGroups, &data->loader->HDF5Group);
        settings.AddGroupBlock(S::ReadPDCBlock, R::LoaderGroups, &data->pdcReader->Group);
        if (data->hdf5Reader->Group.name.empty()) {
            // Without HDF5 the block is a nameless stub without items. Read, it would swallow
            // the next nameless block of the file (the views' render and label settings).
            ConfItemGroup* stub = &data->hdf5Reader->Group;
            // Write-only: the stub still puts its block into the text, but no reader is registered
            // for it.
            add(S::ReadHDF5Block, R::Count, [stub](std::string& text) { stub->WriteBlock(text); }, nullptr);
        } else {
            settings.AddGroupBlock(S::ReadHDF5Block, R::LoaderGroups, &data->hdf5Reader->Group);
        }
        add(S::DataSequence, R::DataSequence, [data](std::string& text) { text += data->sequences->ToText(); },
            [this, data](std::istream& in, const std::string& line) {
                // The folder is looked up through this at the time of the call, because
                // registration happens in the constructor, before any project folder is known.
                // Open fills it just for the time the readers run.
                return data->ReadSequenceLine(in, line, openingFolder_);
            });
        settings.AddLineHead("DataSequence");
        settings.AddGroupLines(S::PeriodicBoundary, R::PeriodicBoundary, &data->periodicBoundary->Group);
        settings.AddGroupLines(S::ExternalPositionFile, R::ExternalPositionFile, &data->externalPositions->Group);
    }
    if (scene_.dataExporter) {
        settings.AddGroupLines(S::DataExporterLines, R::DataExporter, &scene_.dataExporter->Group);
    }
    if (PovRayCtrl_cls* pov = scene_.povRay) {
        // ReadConfig works from the single line it is given; the stream is not used.
        add(S::PovRayPaths, R::PovRay, [pov](std::string& text) { text += pov->PathLines(); },
            [pov](std::istream&, const std::string& line) { return pov->ReadConfig(line); });
        settings.AddLineHead("PathPovRay=");
        settings.AddLineHead("PathPovWork=");
        // The settings are written with the paths again; ReadConfig above takes them all.
        add(S::PovRaySettings, R::Count, [pov](std::string& text) { pov->WriteConfig(text); }, nullptr);
    }
    if (!scene_.views.empty()) {
        // The callbacks keep their own copy of the view list, so a change to scene_.views has no
        // effect on reading or writing until the owners are registered again.
        const std::vector<ProjectScene::View> views = scene_.views;
        add(S::ViewSettings, R::ViewSettings,
            [views](std::string& text) {
                // Two passes fix the order in the text: the canvas and depth groups of all views
                // come before the first pose. Two views give canvas, depth, canvas, depth, pose,
                // pose. Merging the loops would change the file's layout.
                for (const ProjectScene::View& view : views) {
                    if (view.canvas) view.canvas->group.WriteBlock(text);
                    if (view.depth) view.depth->group.WriteBlock(text);
                }
                for (const ProjectScene::View& view : views) {
                    if (view.pose) view.pose->WriteBlock(text);
                }
            },
            [views](std::istream& in, const std::string& line) {
                // The views are asked in order and the first part to take the line ends the
                // search, so one block goes to one view at most.
                for (const ProjectScene::View& view : views) {
                    if (view.canvas && view.canvas->group.ReadBlock(in, line)) return true;
                    if (view.depth && view.depth->group.ReadBlock(in, line)) return true;
                    if (view.pose && view.pose->ReadBlock(in, line)) return true;
                }
                return false;
            });
        settings.AddLineHead("-BeginConfItemPanel");
    }
    if (TimeLine_cls* timeLine = scene_.timeLine) {
        settings.AddWriter(S::TimeLine, timeLine);
        settings.AddReader(R::TimeLine, timeLine);
        settings.AddLineHead("-BeginConfItemTimeLine");
        settings.AddLineHead("---TimeRemap");
    }
    if (scene_.drawOptions) settings.AddGroupLines(S::DrawOptions, R::DrawOptions, &scene_.drawOptions->Group);
    if (scene_.overlay) settings.AddGroupLines(S::OverlaySettings, R::OverlaySettings, &scene_.overlay->Group);
    if (scene_.exposure) settings.AddGroupLines(S::ExposureSettings, R::ExposureSettings, &scene_.exposure->Group);
    if (LuaTable_cls* tables = scene_.luaTables) {
        add(S::LuaTables, R::LuaTables, [tables](std::string& text) { tables->Group.WriteBlock(text); },
            [tables](std::istream& in, const std::string& line) {
                if (!tables->Group.ReadBlock(in, line)) return false;
                // Reading the block fills just the settings group, so the tables are reloaded from
                // it here. This happens only after the block was taken; lines of other sections
                // must not start a reload.
                ReloadLuaTables(*tables, false);
                return true;
            });
    }
    if (scene_.snapModifier) {
        settings.AddGroupBlock(S::SnapModifier, R::SnapModifier, &scene_.snapModifier->Group);
    }
    if (scene_.graphEditor) {
        settings.AddGroupBlock(S::GraphEditorPanel, R::GraphEditorPanel, &scene_.graphEditor->Group);
    }
    // One list is enough to register the section. Null entries are skipped in both directions, and
    // the array order is the order in the text.
    if (std::any_of(scene_.filterLists.begin(), scene_.filterLists.end(), [](FilterCtrl* list) { return list; })) {
        const std::array<FilterCtrl*, 3> lists = scene_.filterLists;
        add(S::FilterLists, R::FilterLists,
            [lists](std::string& text) {
                for (FilterCtrl* list : lists) {
                    if (list) list->WriteText(text);
                }
            },
            [lists](std::istream& in, const std::string& line) {
                for (FilterCtrl* list : lists) {
                    if (list && list->ReadText(in, line, 0)) return true;
                }
                return false;
            });
        settings.AddLineHead("---FilterCtrl");
    }
    if (CameraPath_cls* camera = scene_.cameraPath) {
        add(S::CameraPath, R::CameraPath, [camera](std::string& text) { text += camera->ToText(); },
            [camera](std::istream& in, std::string& line) { return camera->FromText(in, line); });
        settings.AddLineHead("---CameraPath");
    }
    if (AnchorPath_cls* anchor = scene_.anchorPath) {
        add(S::AnchorPath, R::AnchorPath, [anchor](std::string& text) { text += anchor->ToText(); },
            [anchor](std::istream& in, const std::string& line) { return anchor->FromText(in, line); });
        settings.AddLineHead("---AnchorPath");
    }
    if (LightSRCCtrl_cls* lights = scene_.lights) {
        add(S::LightSources, R::LightSources, [lights](std::string& text) { text += lights->ToText(); },
            [lights](std::istream& in, const std::string& line) { return lights->FromText(in, line); });
        settings.AddLineHead("---AllLightSource");
    }

    // The view colours and the shadows are process-wide.
    add(S::ViewColors, R::CanvasSettings, [](std::string& text) { WriteCanvasSettings(text); },
        [](std::istream& in, const std::string& line) {
            ReadCanvasSettingsLine(in, line);
            // The line is never claimed, even if a colour was read from it, so the readers that
            // follow still get to see it.
            return false;
        });
    add(S::Shadow, R::ShadowSettings, [](std::string& text) { text += ShadowSettingsText(); },
        [](std::istream&, const std::string& line) { return TheShadowSettings().Group.ReadLine(line); });
    // Read-only. ShadowColor is tested on each call and not at registration, so the reader may be
    // registered before the object exists and simply declines lines until then.
    add(S::Count, R::ShadowColorItems, nullptr,
        [](std::istream&, const std::string& line) { return ShadowColor && ShadowColor->Group.ReadLine(line); });
    add(S::Count, R::ShadowColorGroup, nullptr,
        [](std::istream& in, const std::string& line) { return ShadowColor && ShadowColor->tracks->FromText(in, line); });
    // The items of these groups stand in the text as single lines without a block header, so each
    // item's key is registered as a line start. The canvas settings are tested now: if they are
    // created later, their keys are missing until the next registration.
    std::vector<const ConfItemGroup*> bareLineGroups = {&TheShadowSettings().Group};
    if (TheCanvasSettings) {
        bareLineGroups.push_back(&TheCanvasSettings->renderGroup);
        bareLineGroups.push_back(&TheCanvasSettings->tagGroup);
    }
    for (const ConfItemGroup* group : bareLineGroups) {
        for (const ConfItem_cls* item : group->items) settings.AddLineHead(item->key);
    }
    // Colour curves and other parameter groups, wherever they stand.
    settings.AddLineHead("-ParamGroup=");
}

SettingsFileResult ProjectEntry::Write(const std::string& path) {
    return settings_->Write(path, SettingsFileKind::Project);
}

std::string ProjectEntry::Text() { return settings_->BuildText(SettingsFileKind::Project); }

// Empties the scene before another project is read into it. It is called only once the new file
// has been loaded, as nothing here can be undone.
void ProjectEntry::TearDown() {
    if (scene_.timeLine) {
        scene_.timeLine->currentFrame = 0;
        scene_.timeLine->currentSubFrame = 0;
    }
    if (scene_.data) {
        // The data threads have to finish first, since they could still be working on the slots
        // that the next line resets.
        scene_.data->WaitForDataThreads();
        scene_.data->Sequence().ResetSlots(-2, true);
    }
    // Every filter goes with its panel, its rows and the manipulator's hold on it.
    for (FilterCtrl* list : scene_.filterLists) {
        if (list) list->DeleteAll();
    }
    // Nothing the last project showed reaches the next; the drawer lets its frames go
    // first (it did with the slots above when there is data).
    if (ParticleDrawer_cls* drawer = scene_.attributes ? scene_.attributes->Drawer() : nullptr) drawer->ReleaseFrames();
    ResetProcessWideState();
}

// A file that can't be loaded returns before TearDown, which leaves the current project as it was.
// After that point the result is ok even with problems: they are reported to the caller, and the
// project counts as open.
ProjectOpenResult ProjectEntry::Open(const std::string& path) {
    ProjectOpenResult result;
    std::string text;
    const SettingsFileResult loaded = settings_->Load(path, text);
    if (!loaded.ok) {
        result.message = loaded.message;
        result.caption = loaded.caption;
        return result;
    }
    TearDown();
    // Data named without a folder is also found beside the project.
    openingFolder_ = FolderOfPath(path);
    const SettingsApplyResult applied = settings_->Apply(text, SettingsFileKind::Project);
    openingFolder_.clear();
    // This has to come before the loader's settings are copied to the working settings, so that
    // values dropped as out of range don't reach the loads.
    const std::vector<std::string> grammarProblems = KeepGrammarsLoadable();
    // The loads of the data just named read the loader's settings of this project.
    if (scene_.data) scene_.data->loader->CopyToWorkingSettings();
    result.ok = true;
    result.problems = CheckApplied(text, applied);
    result.problems.insert(result.problems.end(), grammarProblems.begin(), grammarProblems.end());
    return result;
}

// Repairs what it can and returns a message for each finding. Loader and exporter drop their own
// out-of-range values.
std::vector<std::string> ProjectEntry::KeepGrammarsLoadable() {
    // Codes no reader knows would be saved into grammar files that loading refuses.
    std::vector<std::string> problems;
    if (scene_.data) {
        DataLoader_cls& loader = *scene_.data->loader;
        problems = loader.DropValuesOutOfRange();
        // An empty label means the type is unknown. The value is only reported here and stays as
        // it is.
        if (*DataFormatLabel(loader.DataType.value) == '\0') {
            problems.push_back(loader.DataType.key + loader.DataType.ValueText() +
                               ": no reader knows this data type; the data is not read");
        }
    }
    if (DataExporter_cls* exporter = scene_.dataExporter) {
        for (std::string& problem : exporter->DropValuesOutOfRange()) problems.push_back(std::move(problem));
        // An empty string means there is nothing to report about the text type.
        std::string textType = exporter->TextTypeAsAscii();
        if (!textType.empty()) problems.push_back(std::move(textType));
    }
    return problems;
}

// Changes nothing; it compares the text and the named data files with what a complete project
// needs.
std::vector<std::string> ProjectEntry::CheckApplied(const std::string& text, const SettingsApplyResult& applied) const {
    std::vector<std::string> problems;
    // The end marker is demanded only of text that begins with this program's own header and only
    // when there are filter lists; other projects may end differently.
    const bool writtenHere = LineStartsWithMarker(text, kFirstSectionHeader);
    const bool hasFilterLists =
        std::any_of(scene_.filterLists.begin(), scene_.filterLists.end(), [](FilterCtrl* list) { return list; });
    if (applied.cutOff) {
        // The 14 characters cut off are "-BeginConfItem", so "-BeginConfItemTimeLine" is reported
        // as "TimeLine". The line must be at least that long, or substr throws. A cut-off block
        // hides the check for the last section, so one cause gives one message.
        problems.push_back("The project ends inside the block " + applied.cutOffLine.substr(14));
    } else if (writtenHere && hasFilterLists && LastLine(text) != kLastSectionEnd) {
        problems.push_back("The project ends before its last section");
    }
    if (scene_.data) {
        DataSequence_cls& sequence = scene_.data->Sequence();
        const std::string pattern = scene_.data->CurrentDataPattern();
        // An empty pattern or "EmptyFile" names no data, so there are no files to look for.
        if (!pattern.empty() && pattern != "EmptyFile") {
            // Slots of one file (HDF5 groups) stand next to each other.
            int missing = 0;
            std::string first;
            std::string firstProblem;
            std::string previous;
            // Runs over the slots in use: 3 files with 4 snapshots each give slots 0 to 11. A
            // snapshot count of 0 is taken as 1, and the slot array's size limits the whole.
            for (int i = 0; i < sequence.FileCount() * std::max(1, sequence.SnapshotsPerFile) &&
                            i < DataSequence_cls::kSlotCount;
                 ++i) {
                const std::string& file = sequence.Slot(i).FileName;
                // Only neighbours are compared, which is enough to test a file with several slots
                // once. With slots A, A, B, B and B unreadable, the count is 1 and not 2.
                if (file.empty() || file == previous) continue;
                previous = file;
                // A pipe or a device named as data must not hold the open up.
                const std::string problem = FileReadProblem(file);
                if (problem.empty()) continue;
                if (missing++ == 0) first = file, firstProblem = problem;
            }
            // With no files the loop above did not run, so the pattern itself is tested as a file
            // name and reported like a single missing file.
            if (sequence.FileCount() == 0) {
                firstProblem = FileReadProblem(pattern);
                if (!firstProblem.empty()) missing = 1, first = pattern;
            }
            if (missing == 1) problems.push_back("Can't read the data file " + first + ": " + firstProblem);
            if (missing > 1) {
                problems.push_back("Can't read " + std::to_string(missing) + " data files, the first " + first + ": " +
                                   firstProblem);
            }
        }
    }
    return problems;
}

// Returns without drawing anything new when a needed part of the scene, the drawer or the snapshot
// is absent, or when the snapshot has no particles.
void ProjectEntry::PrepareParticles(int dataFrame, double dataPosition, double normalizedTime, int frame,
                                    const ViewCameraRecord& poses) {
    if (!scene_.attributes || !scene_.data || !scene_.timeLine) return;
    ParticleDrawer_cls* drawer = scene_.attributes->Drawer();
    if (!drawer) return;
    DataSequence_cls& sequence = scene_.data->Sequence();
    const int index = sequence.ClampIndex(dataFrame);
    // The pointer is borrowed; the slot keeps the snapshot, so the slot must not be reset during
    // this call.
    SnapData_cls* snapshot = sequence.Slot(index).Snapshot.get();
    if (!snapshot || snapshot->Count <= 0) return;
    // The time since the snapshot, by linear interpolation towards the next slot: with times 10
    // and 14, data frame 3 and position 3.25, the offset is 4 * 0.25 = 1.
    const double timeOffset = (sequence.Slot(index + 1).Time - sequence.Slot(index).Time) * (dataPosition - dataFrame);
    PrepareParticleFrame(*drawer, snapshot, scene_.attributes->ForDrawer(), timeOffset, std::min(normalizedTime, 1.0),
                         frame, *scene_.timeLine, poses);
}
