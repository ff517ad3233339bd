#pragma once
// The Object filter's panel: drawing switches, the form with its "Affine map", the import
// path with ".." (shown for the Import form), the multiple-mesh switch with the sub-index
// "Editor", the fold control over the transform rows and the material row.
#include <string>
#include <vector>

#include "filters/gui/FilterGUI.h"

class BitmapPanel_cls;
class ColorCurveBtn_cls;

// The folder the mesh file dialog opens in, kept by the application for the whole run
// (empty at start). Without a keeper the dialog opens where it last was.
struct MeshFolderKeeper {
    std::string (*lastPath)() = nullptr;
    void (*remember)(const std::string& path) = nullptr;
};
void SetMeshFolderKeeper(MeshFolderKeeper keeper);

// A mesh file the Import form cannot use in whole gets a message box naming the file and
// what was dropped, shown after the paint that loaded it; once at start-up.
void InstallMeshProblemBoxes();

// Installs what the particle drawer and the render attributes use of the Object filters
// (GLAttribute_cls::objectMeshes, and InstallObjectFilterPasses); once at start-up
// (filters/gui/FilterObjectGL.cpp).
void InstallObjectFilterServices();

class FilterObjectGUI_cls : public FilterGUI_cls {
public:
    static constexpr int kObjectFoldId = 6572;

    using FilterGUI_cls::FilterGUI_cls;
    void Build() override;
    // The import and multiple rows for the Import form; the transform and material rows
    // while the fold control is open; nothing while the panel is folded.
    void UpdateRows() override;
    // The path entry light red while the filter's import failed.
    void MarkImportPath();

    // "..": SelectMeshFile; "Affine map": EditArrayVectors; "Editor": EditSubIndexExpression.
    void OnHook0(std::int32_t id, void* data) override;
    void OnHook1(std::int32_t id, void* data) override;
    void OnHook2(std::int32_t id, void* data) override;
    // The form, the material type or the fold control changed.
    void OnHook6(std::int32_t id, void* data) override;

    void SelectMeshFile();
    // The chosen path as one undo step (the dialog's part, for tests without the dialog).
    void ApplyMeshFile(const std::string& path);
    void EditArrayVectors();
    // The edited vectors as one block of nine steps, or nothing when none differs.
    void ApplyArrayVectors(const float edited[3][3]);
    void EditSubIndexExpression();

    int formRow = -1;
    int importRow = -1;
    int importEntry = -1;
    int multipleRow = -1;
    int materialChoice = -1;
    int materialRow = -1;
    int objectTypeItem = -1;
    int affineButton = -1;
    int editorButton = -1;
    int browseButton = -1;
    int foldItem = -1;
    std::vector<int> transformRows;
    BitmapPanel_cls* fold = nullptr;
};
