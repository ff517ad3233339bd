#include "widgets/FileDialogEX.h"

#include <wx/arrstr.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/weakref.h>

#include "widgets/SharedDialogRecord.h"
#include "widgets/WindowPlacement.h"

namespace {

// The native dialog fixes its open/save behaviour when it is made, so a show with other
// style bits rebuilds it, carrying over what the user would expect to keep.
constexpr long kNativeStyleBits = wxFD_OPEN | wxFD_SAVE | wxFD_OVERWRITE_PROMPT |
                                  wxFD_NO_FOLLOW | wxFD_FILE_MUST_EXIST | wxFD_MULTIPLE |
                                  wxFD_CHANGE_DIR | wxFD_PREVIEW | wxFD_SHOW_HIDDEN;

struct SharedFileDialog {
    wxWeakRef<wxFileDialog> dialog;  // the frame's child: gone when the frame goes
    wxWeakRef<wxWindow> parent;
    long builtStyle = wxFD_OPEN;
    bool inUse = false;
    // Create was called and the native dialog is not made yet: it is made when first used
    // (making it costs a good part of a second, which the start need not wait for).
    bool pending = false;
    // Folder and name as last set or chosen, for a rebuild.
    wxString folder;
    wxString name;
    // A name set since the last show (or a dialog rebuilt since), which the show hands over.
    bool namePending = false;
    // The native dialog has been on screen: the toolkit no longer centres it by itself.
    bool shownBefore = false;
};

SharedFileDialog& Shared() {
    static SharedFileDialog shared;
    return shared;
}

wxFileDialog* MakeDialog(wxWindow* parent, const wxString& message, const wxString& folder,
                         const wxString& name, const wxString& wildcard, long style) {
    auto* dialog = new wxFileDialog(parent, message, folder, name, wildcard, style,
                                    wxDefaultPosition, wxDefaultSize, "filedlg");
    dialog->SetName("filedlg");  // the native dialog ignores the name given
    return dialog;
}

// The native dialog is the one its style asks for (a save style on an open dialog waits for
// the rebuild at the next show).
bool NativeMatchesStyle(const wxFileDialog& dialog) {
    return (dialog.GetWindowStyleFlag() & kNativeStyleBits) == Shared().builtStyle;
}

// A proposed name that is only an extension (".kvp", ".grm": a file name still to be
// typed) goes to the native dialog as no name: the toolkit takes it for a hidden file's
// name and appends the filter's extension, showing ".kvp.kvp".
wxString NativeName(const wxString& name) {
    return name.StartsWith(".") && name.find('.', 1) == wxString::npos ? wxString() : name;
}

// Whether the wildcard's first entry lists the file name (a wildcard that does not parse is
// taken to list it).
bool FirstEntryListsName(const wxString& wildcard, const wxString& name) {
    wxArrayString descriptions;
    wxArrayString patterns;
    if (wxParseCommonDialogsFilter(wildcard, descriptions, patterns) < 1) return true;
    for (const wxString& pattern : wxSplit(patterns[0], ';')) {
        if (!pattern.empty() && wxMatchWild(pattern, name, false)) return true;
    }
    return false;
}

// The name goes to the native dialog at the show, once its style and wildcard are final:
// the toolkit takes a save name only in save mode, and an open dialog asked to select a file
// its chosen entry hides drops the entry and lists every file (the loader's last file of
// another format). Such a name, or none, is not proposed for opening.
void ProposeName(wxFileDialog& dialog) {
    SharedFileDialog& shared = Shared();
    const wxString name = NativeName(shared.name);
    if (shared.builtStyle & wxFD_SAVE) {
        dialog.SetFilename(name);
    } else if (!name.empty() && FirstEntryListsName(dialog.GetWildcard(), name)) {
        dialog.SetFilename(name);
    }
}

void RebuildIfStyleChanged() {
    SharedFileDialog& shared = Shared();
    wxFileDialog* old = shared.dialog;
    if (NativeMatchesStyle(*old)) return;
    const long wanted = old->GetWindowStyleFlag() & kNativeStyleBits;
    wxFileDialog* rebuilt =
        MakeDialog(shared.parent, old->GetMessage(), shared.folder, wxString(), old->GetWildcard(), wanted);
    old->Destroy();
    shared.dialog = rebuilt;
    shared.builtStyle = wanted;
    shared.namePending = true;
    shared.shownBefore = false;
}

}  // namespace

void FileDialogEX::Create(wxWindow* parent) {
    RestartSharedDialog(&Shared, parent, [] { Dialog(); });
}

void FileDialogEX::SetMessage(const wxString& message) {
    if (wxFileDialog* dialog = Dialog()) dialog->SetMessage(message);
}

void FileDialogEX::SetPath(const wxString& path) {
    if (path == "None") return;
    const wxFileName file(path);
    wxString folder = file.GetPath(wxPATH_GET_VOLUME);
    if (folder.empty() && file.IsAbsolute()) folder = wxFileName::GetPathSeparator();
    SharedFileDialog& shared = Shared();
    shared.folder = folder;
    shared.name = file.GetFullName();
    shared.namePending = true;
    if (wxFileDialog* dialog = Dialog()) dialog->SetDirectory(shared.folder);
}

void FileDialogEX::SetDirAndName(const wxString& folder, const wxString& name) {
    SharedFileDialog& shared = Shared();
    wxFileDialog* dialog = Dialog();
    if (!folder.empty()) {
        shared.folder = folder;
        if (dialog) dialog->SetDirectory(folder);
    }
    if (!name.empty()) {
        shared.name = name;
        shared.namePending = true;
    }
}

void FileDialogEX::SetFolderOnly(const wxString& folder) {
    SharedFileDialog& shared = Shared();
    shared.folder = folder;
    shared.name.clear();
    // No empty name for the toolkit: its open dialog takes "folder/" as a file to select,
    // and opens in the folder above.
    if (wxFileDialog* dialog = Dialog()) dialog->SetDirectory(folder);
}

void FileDialogEX::SetWildcard(const wxString& spec) {
    wxFileDialog* dialog = Dialog();
    if (dialog == nullptr) return;
    if (spec == "IMAGE") {
        dialog->SetWildcard(ImageWildcard(false));
    } else if (spec == "IMAGE|EXR") {
        dialog->SetWildcard(ImageWildcard(true));
    } else {
        dialog->SetWildcard(spec);
    }
}

void FileDialogEX::SetStyle(long style) {
    if (wxFileDialog* dialog = Dialog()) dialog->SetWindowStyleFlag(style);
}

int FileDialogEX::ShowModal() {
    SharedFileDialog& shared = Shared();
    if (shared.inUse || !Dialog()) return 0;
    RebuildIfStyleChanged();
    // Every show starts at the wildcard's first entry, as a wildcard just set does; the
    // toolkit may have dropped the chosen entry since, and would list every file under an
    // empty one.
    shared.dialog->SetFilterIndex(0);
    if (shared.namePending) ProposeName(*shared.dialog);
    shared.namePending = false;
    if (shared.shownBefore) CentreNativeDialogOnParent(shared.dialog, shared.parent);
    shared.shownBefore = true;
    shared.inUse = true;
    const int result = shared.dialog->ShowModal();
    shared.inUse = false;
    if (wxFileDialog* dialog = Dialog()) {
        if (result == wxID_OK && !dialog->GetPath().empty()) {
            const wxFileName chosen(dialog->GetPath());
            shared.folder = chosen.GetPath();
            shared.name = chosen.GetFullName();
        }
        dialog->SetWindowStyleFlag(wxFD_OPEN);
    }
    return result;
}

bool FileDialogEX::InUse() { return Shared().inUse; }

wxString FileDialogEX::GetPath() {
    wxFileDialog* dialog = Dialog();
    return dialog ? dialog->GetPath() : wxString();
}

wxFileDialog* FileDialogEX::Dialog() {
    SharedFileDialog& shared = Shared();
    if (shared.pending && !shared.dialog) {
        shared.pending = false;
        shared.dialog = MakeDialog(shared.parent, "FileDialogEX", wxString(), wxString(), "*.*", wxFD_OPEN);
    }
    return shared.dialog;
}

wxString FileDialogEX::ImageWildcard(bool withExr) {
    const wxString exrExtension = withExr ? ", *.exr" : "";
    const wxString exrPatterns = withExr ? "*.exr;*.EXR;" : "";
    wxString wildcard;
    wildcard << "image (*.png, *.jpg, *.tiff, *.tga, *.bmp" << exrExtension << ")|"
             << "*.png;*.PNG;*.jpg;*.JPG;*.jpeg;*.JPEG;*.tif;*.TIF;*.tga;*.TGA;*.bmp;*.BMP;"
             << exrPatterns << "|png (*.png)|*.png;*.PNG"
             << "|jpg (*.jpg)|*.jpg;*.JPG;*.jpeg;*.JPEG"
             << "|tiff (*.tiff)|*.tif;*.TIF;*.tiff;*.TIFF"
             << "|tga (*.tga)|*.tga;*.TGA"
             << "|bmp (*.bmp)|*.bmp;*.BMP";
    if (withExr) wildcard << "|exr (*.exr)|*.exr;*.EXR";
    wildcard << "|all|*";
    return wildcard;
}
