#pragma once
// The program's one file dialog, a child of the main frame reused by every command that
// asks for a file, so the last folder and name carry over. Create (at start-up) names the
// parent; the native dialog is made the first time anything uses it.
// GUI thread only. Before Create every operation does nothing and ShowModal gives 0.
class wxFileDialog;
class wxString;
class wxWindow;

class FileDialogEX {
public:
    // Message "FileDialogEX", no folder or name, wildcard "*.*", open style, name "filedlg".
    static void Create(wxWindow* parent);

    static void SetMessage(const wxString& message);
    // Folder and name of the path; the text "None" keeps both.
    static void SetPath(const wxString& path);
    // Each is set only when not empty.
    static void SetDirAndName(const wxString& folder, const wxString& name);
    // The folder with no name: the dialog opens showing that folder.
    static void SetFolderOnly(const wxString& folder);
    // "IMAGE" and "IMAGE|EXR" select the image filter lists; other text is the wildcard.
    static void SetWildcard(const wxString& spec);
    // Style of the next show (wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxFD_FILE_MUST_EXIST, ...);
    // setting the dialog's own window style works the same. Every show ends in open style.
    static void SetStyle(long style);

    // 0 at once while a show is under way; else the toolkit's result (wxID_OK, wxID_CANCEL).
    static int ShowModal();
    static bool InUse();

    // The chosen path after wxID_OK.
    static wxString GetPath();
    // The toolkit dialog itself, made now if it is not yet (null before Create and once
    // the parent is gone).
    static wxFileDialog* Dialog();

    // The image filter lists of SetWildcard.
    static wxString ImageWildcard(bool withExr);
};
