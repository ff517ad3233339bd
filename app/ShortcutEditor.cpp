/*
 * Edits one shortcut entry on local copies and writes the table after the conflict question, if
 * there is one. For the form the entry's key is split into a special-key choice or a typed
 * character, and EditedKeyCode joins the two again afterwards. The new binding is then looked up
 * in the map, and another entry that holds it loses its key after a Yes. Each return of false
 * leaves the entries and lastClearedEntry as they were.
 */
#include "app/ShortcutEditor.h"

#include <wx/artprov.h>
#include <wx/translation.h>

#include <cstdint>
#include <string>

#include "app/ShortcutMap.h"
#include "widgets/MessageBox.h"
#include "widgets/MultiInputDialog.h"
#include "widgets/MultiInputPanel.h"

namespace {

// Position 0 stands for a typed character; the others follow SpecialKeyCode's numbering, since
// EditedKeyCode turns the chosen position back into a code with it.
wxArrayString SpecialKeyTexts() {
    wxArrayString texts;
    texts.Add("Basic Key");
    for (int index = 1; index < kSpecialKeyChoiceCount; ++index) texts.Add(KeyName(SpecialKeyCode(index)));
    return texts;
}

// The key the dialog's copies name: the special key, else the typed text's first
// character in upper case, else none.
int EditedKeyCode(std::uint32_t choice, const std::string& typed) {
    if (choice != 0) return SpecialKeyCode(static_cast<int>(choice));
    // A typed "ab" gives "A", code 65; an empty field gives 0, which unbinds the entry.
    const wxString text = wxString::FromUTF8(typed).Upper();
    return text.empty() ? 0 : static_cast<int>(text[0].GetValue());
}

}  // namespace

bool EditShortcutDialog(ShortcutMap_cls& map, int position, wxWindow* parent) {
    if (position < 0 || position >= static_cast<int>(map.entries.size())) return false;
    ShortcutEntry& entry = map.entries[position];

    MultiInputDialog_cls dialog(parent, wxID_ANY, wxString::FromUTF8(entry.label), map.editorPosition,
                                wxDefaultSize, wxNullFont,
                                wxArtProvider::GetBitmap("Scene.png", wxART_OTHER, wxSize(16, 16)));
    dialog.SetRememberedPosition(&map.editorPosition);

    bool shift = entry.shift;
    bool ctrl = entry.ctrl;
    bool alt = entry.alt;
    std::uint32_t choice = static_cast<std::uint32_t>(SpecialKeyIndex(entry.keyCode));
    std::string typed;
    if (choice == 0 && entry.keyCode != 0) typed = wxString(wxUniChar(entry.keyCode & 0xFF)).utf8_string();

    MultiInputPanel_cls& form = *dialog.panel;
    form.undoMode = UndoDirect;
    form.controlWidth = -1;
    form.AddRow(2, wxEmptyString);
    form.AddChoice(&choice, kSpecialKeyChoiceCount, SpecialKeyTexts(), wxEmptyString);
    form.AddItem(KindText, &typed, wxEmptyString);
    form.AddRow(3, wxEmptyString);
    form.AddItem(KindCheck, &shift, "Shift");
    form.AddItem(KindCheck, &ctrl, "Ctrl");
    form.AddItem(KindCheck, &alt, "Alt");
    form.Build();
    dialog.Fit();
    form.RefreshAll();
    if (dialog.ShowModal() != wxID_OK) return false;

    int keyCode = EditedKeyCode(choice, typed);
    // Compared before the lookup, so OK on an unchanged entry asks nothing.
    if (keyCode == entry.keyCode && shift == entry.shift && ctrl == entry.ctrl && alt == entry.alt) return false;
    // An entry without a key keeps no modifiers either.
    if (keyCode == 0) shift = ctrl = alt = false;

    const int holder = map.FindBinding(keyCode, shift, ctrl, alt);
    // Removing a key takes nothing from another entry, so code 0 asks no question whatever the
    // lookup found.
    if (holder >= 0 && holder != position && keyCode != 0) {
        const wxString message = wxString::FromUTF8(map.AccelText(holder)) + "\n" +
                                 wxGetTranslation("is already used in") + "\n" +
                                 wxString::FromUTF8(map.entries[holder].label) + "\n" +
                                 wxGetTranslation("Overwrite it ?") + "\n";
        if (!AskYesNo(parent, wxGetTranslation("Conflict"), message)) return false;
        ShortcutEntry& other = map.entries[holder];
        other.keyCode = 0;
        other.shift = other.ctrl = other.alt = false;
        map.lastClearedEntry = holder;
    } else {
        map.lastClearedEntry = -1;
    }
    entry.keyCode = keyCode;
    entry.shift = shift;
    entry.ctrl = ctrl;
    entry.alt = alt;
    return true;
}
