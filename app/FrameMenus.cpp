// The main frame's menu bar with its eight menus, the three add-filter menus and the filter
// context menu. Items that run user commands take their texts and keys from the shortcut
// map, so the bar is rebuilt whenever the bindings change.
#include <wx/menu.h>
#include <wx/translation.h>

#include "app/AppCore.h"
#include "app/FrameMain.h"
#include "core/MainMenuId.h"
#include "app/ShortcutMap.h"
#include "filters/FilterKind.h"
#include "params/TimeLine.h"
#include "widgets/ArtIds.h"

namespace {

// "%s(&X)" of a translated word: the word with its mnemonic letter in brackets.
wxString WithMnemonic(const char* word, char mnemonic) {
    // The letter is added after translation, so it stays the same in every language: "Paste" with
    // 'V' gives "Paste(&V)" when no translation is found, and V is underlined.
    return wxString::Format("%s(&%c)", wxGetTranslation(word), mnemonic);
}

// Serves both the popup menus and the submenus of the bar's Filter menu, so the two offer the same
// kinds for a list. AddFilterMenuKinds fills the front of the array and returns how many entries
// are valid; the rest stay uninitialised and must not be read.
void AppendAddFilterItems(wxMenu* menu, int list) {
    FilterKind kinds[kFilterKindCount];
    const int count = AddFilterMenuKinds(list, kinds);
    for (int i = 0; i < count; ++i) {
        // The lookup result is dereferenced unchecked, so each kind that AddFilterMenuKinds yields
        // needs an entry there.
        const FilterKindInfo& item = *FilterKindInfoOf(kinds[i]);
        menu->Append(item.addMenuId, WithMnemonic(item.addMenuWord, item.addMenuMnemonic), wxEmptyString);
    }
}

}  // namespace

// Creates the bar object once; later rebuilds only exchange the menus inside it. Without a
// shortcut map the bar is attached empty and RebuildMenuBar can fill it later, while the popup
// menus made here do not depend on the map.
void FrameMain_cls::CreateMainMenus() {
    menuBar = new wxMenuBar;
    BuildMainMenuBar();
    for (int list = 0; list < 3; ++list) {
        addFilterMenus[list] = std::make_unique<wxMenu>();
        AppendAddFilterItems(addFilterMenus[list].get(), list);
        addFilterMenus[list]->AppendSeparator();
        // Paste is added here and not in AppendAddFilterItems, so it shows in the popups but not
        // in the bar's Filter submenus.
        addFilterMenus[list]->Append(ID_FILTER_PASTE, WithMnemonic("Paste", 'V'), wxEmptyString);
    }
    filterMenu = std::make_unique<wxMenu>();
    filterMenu->Append(ID_FILTER_UP, WithMnemonic("Up", 'U'), wxEmptyString);
    filterMenu->Append(ID_FILTER_DOWN, WithMnemonic("Down", 'D'), wxEmptyString);
    filterMenu->Append(ID_FILTER_COPY, WithMnemonic("Copy To Clipboard", 'C'), wxEmptyString);
    filterMenu->AppendSeparator();
    filterMenu->Append(ID_FILTER_DELETE, WithMnemonic("Delete", 'X'), wxEmptyString);
    // From here the frame's window code owns the bar; menuBar is only a plain pointer to it.
    SetMenuBar(menuBar);
}

// Remove(0) detaches the first menu and hands it to the caller, hence the delete; the others move
// down, so index 0 is right until the bar is empty.
void FrameMain_cls::RemoveAllMenus() {
    if (!menuBar) return;
    while (menuBar->GetMenuCount() > 0) delete menuBar->Remove(0);
    // These pointed into the menus just deleted. UpdateTimeRemapCheck and UpdatePovButtons test
    // them for null, so they must be cleared along with the menus.
    editMenu = nullptr;
    recentMenu = nullptr;
    povRayItems.fill(nullptr);
}

// Empties the bar before looking at the map, so a call without a map leaves no menus and null item
// pointers. The new menus show default states until the update calls in RebuildMenuBar run.
void FrameMain_cls::BuildMainMenuBar() {
    RemoveAllMenus();
    ShortcutMap_cls* map = shortcutMap.get();
    if (!map) return;
    auto add = [map](wxMenu* menu, int id, const char* art = "") { map->AppendMenuItem(menu, id, art, wxEmptyString); };

    auto* file = new wxMenu;
    add(file, ID_OPEN_PROJECT, wxART_OPEN);
    add(file, ID_SAVE_PROJECT);
    add(file, ID_SAVE_PROJECT_AS);
    // Left empty here; UpdateRecentMenu has to run after each build. As a submenu it is deleted
    // together with the File menu.
    recentMenu = new wxMenu;
    file->Append(wxID_ANY, WithMnemonic("Recent Project", 'R'), recentMenu, "Recent Opend Project");
    file->AppendSeparator();
    add(file, ID_LOAD_PARTICLE_DATA, wxART_PARTICLE);
    file->AppendSeparator();
    add(file, ID_SAVE_SNAPSHOT);
    add(file, ID_COPY_SNAPSHOT, wxART_COPY_IMAGE);
    add(file, ID_SAVE_IMAGE_SEQUENCE, wxART_IMG_SEQ);
    auto* exportMenu = new wxMenu;
    add(exportMenu, ID_EXPORT_PARTICLE_DATA);
    add(exportMenu, ID_EXPORT_PATH_TO_CLIPBOARD);
    file->Append(wxID_ANY, WithMnemonic("Export", 'E'), exportMenu, "Export");
    file->AppendSeparator();
    add(file, ID_CLOSE_PARTICLE_DATA);
    file->AppendSeparator();
    // Calls the map directly because the add helper always passes an empty help text.
    map->AppendMenuItem(file, ID_QUIT, wxART_QUIT, wxGetTranslation("Quit this application"));

    editMenu = new wxMenu;
    add(editMenu, ID_UNDO, wxART_UNDO);
    add(editMenu, ID_REDO, wxART_REDO);
    editMenu->AppendSeparator();
    add(editMenu, ID_COPY, wxART_COPY_TEXT);
    add(editMenu, ID_PASTE);
    add(editMenu, ID_CUT);
    editMenu->AppendSeparator();
    add(editMenu, ID_SELECT_ALL);
    add(editMenu, ID_DESELECT_ALL);
    editMenu->AppendSeparator();
    add(editMenu, ID_MOVE_FRAME);
    // Not from the map: no key text, Ctrl+Alt+T reaches it through the dispatch only.
    editMenu->AppendCheckItem(ID_TIME_REMAP, WithMnemonic("Time Remap", 'R'), "Time Remap");
    editMenu->AppendSeparator();
    auto* cacheMenu = new wxMenu;
    add(cacheMenu, ID_REMOVE_CACHE_SNAPSHOT);
    add(cacheMenu, ID_REMOVE_CACHE_ALL);
    editMenu->Append(wxID_ANY, WithMnemonic("Remove Cache", 'D'), cacheMenu, "Remove Cache");

    auto* filter = new wxMenu;
    // The position is the filter list's index, the same as in addFilterMenus: 0 Filtering, 1
    // Object, 2 World. Reordering the rows would put a list's kinds under the wrong title.
    const struct {
        const char* word;
        char mnemonic;
    } filterSubmenus[3] = {{"Filtering", 'F'}, {"Object", 'O'}, {"World", 'W'}};
    for (int list = 0; list < 3; ++list) {
        auto* submenu = new wxMenu;
        AppendAddFilterItems(submenu, list);
        filter->Append(wxID_ANY, WithMnemonic(filterSubmenus[list].word, filterSubmenus[list].mnemonic), submenu,
                       filterSubmenus[list].word);
    }

    auto* povRay = new wxMenu;
    add(povRay, ID_POVRAY_CONFIG, wxART_POVRAY);
    povRay->AppendSeparator();
    const wxString exportHelp = wxGetTranslation("Export Pov-Ray scene file");
    const wxString renderHelp = wxGetTranslation("Render scene using Pov-Ray");
    // Translates the words separately and joins them, for example "Export (Snapshot)" when
    // untranslated.
    auto twoWords = [](const char* first, const char* second) {
        return wxString::Format("%s (%s)", wxGetTranslation(first), wxGetTranslation(second));
    };
    // The order of the four slots must match the items array in UpdatePovButtons, which enables
    // them by index: export snapshot, export animation, render snapshot, render animation.
    povRayItems[0] = povRay->Append(ID_POV_EXPORT_SNAPSHOT, twoWords("Export", "Snapshot"), exportHelp);
    povRayItems[1] = povRay->Append(ID_POV_EXPORT_ANIMATION, twoWords("Export", "Animation"), exportHelp);
    povRayItems[2] = povRay->Append(ID_POV_RENDER_SNAPSHOT, twoWords("Render", "Snapshot"), renderHelp);
    povRayItems[3] = povRay->Append(ID_POV_RENDER_ANIMATION, twoWords("Render", "Animation"), renderHelp);

    auto* view = new wxMenu;
    add(view, ID_SPLIT_1);
    add(view, ID_SPLIT_2V, wxART_SPLIT_V);
    add(view, ID_SPLIT_2H, wxART_SPLIT_H);
    add(view, ID_SPLIT_4A, wxART_SPLIT_4);
    add(view, ID_SPLIT_4B, wxART_SPLIT_4);
    view->AppendSeparator();
    add(view, ID_EXTRA_PANEL);

    auto* dialog = new wxMenu;
    add(dialog, ID_VIEW_CAMERA_CONFIG, wxART_CAMERA);
    add(dialog, ID_LIGHT_EDITOR, wxART_LIGHT);
    add(dialog, ID_COLOR_CURVE_EDITOR, wxART_COLOR);
    add(dialog, ID_GRAPH_EDITOR, wxART_GRAPH_P);
    add(dialog, ID_TEXTURE_EDITOR, wxART_TEXTURE);
    add(dialog, ID_STEREOGRAM_CONFIG, wxART_STEREOGRAM);
    add(dialog, ID_PERIODIC_BOUNDARY, wxART_PERIODIC);
    dialog->AppendSeparator();
    add(dialog, ID_SCENE_CONFIG, wxART_SCENE);
    add(dialog, ID_PREFERENCE, wxART_PREFERENCE);
    dialog->AppendSeparator();
    add(dialog, ID_LOG_DIALOG);

    auto* lua = new wxMenu;
    add(lua, ID_LUA_TABLES, wxART_TABLE);

    auto* help = new wxMenu;
    add(help, ID_HELP);
    add(help, ID_ABOUT);
    add(help, ID_ABOUT_OPENGL);
    add(help, ID_ABOUT_NETWORK);
    help->Append(ID_UNLOCK, WithMnemonic("Unlock (for Debug)", 'U'), wxGetTranslation("Unlock (for Debug)"));
    help->Append(ID_SPECIAL, WithMnemonic("Special (for Debug)", 'S'), wxGetTranslation("Special (for Debug)"));

    // The bar takes ownership of each menu here, and the order of these calls is the order on
    // screen. The titles hold their mnemonic inside the translated string, unlike those made by
    // WithMnemonic.
    menuBar->Append(file, wxGetTranslation("File(&F)"));
    menuBar->Append(editMenu, wxGetTranslation("Edit(&E)"));
    menuBar->Append(filter, wxGetTranslation("Filter(&L)"));
    menuBar->Append(povRay, "Pov-Ray(&P)");
    menuBar->Append(view, wxGetTranslation("View(&V)"));
    menuBar->Append(dialog, wxGetTranslation("Dialog(&D)"));
    menuBar->Append(lua, wxGetTranslation("Lua Script(&U)"));
    menuBar->Append(help, wxGetTranslation("Help(&H)"));
}

// The bar is frozen while its menus are exchanged, to avoid redrawing each step. The three updates
// must follow the build, since they write to the new menus: a fresh check item starts unchecked
// and fresh POV-Ray items start enabled.
void FrameMain_cls::RebuildMenuBar() {
    if (!menuBar) return;
    menuBar->Freeze();
    BuildMainMenuBar();
    menuBar->Thaw();
    UpdateRecentMenu();
    UpdatePovButtons();  // the new POV-Ray items follow the controller
    UpdateTimeRemapCheck();
}

// Does nothing while the bar has no menus or the time line does not exist yet, so it can be called
// at any stage of start-up.
void FrameMain_cls::UpdateTimeRemapCheck() {
    if (editMenu && core && core->timeLine) editMenu->Check(ID_TIME_REMAP, core->timeLine->TimeUseTimeRemap.value);
}

// The index is checked before the array access: 0 to 2 open a menu, while -1 or 3 is ignored.
// PopupMenu only borrows the menu, so the unique_ptr keeps it for the next time.
void FrameMain_cls::PopupAddFilterMenu(long list) {
    if (list < 0 || list > 2 || !addFilterMenus[list]) return;
    PopupMenu(addFilterMenus[list].get());
}

void FrameMain_cls::PopupFilterMenu() {
    if (filterMenu) PopupMenu(filterMenu.get());
}
