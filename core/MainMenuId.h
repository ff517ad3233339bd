#pragma once
// Command ids handled by the main frame. Display-free: the edit history and worker
// threads name these ids when they post refresh commands.

enum MainMenuId : int {
    // Menu commands; keys reach them through the shortcut map. Quit and About carry the
    // toolkit's exit and about ids.
    ID_QUIT = 5006,
    ID_ABOUT = 5014,
    ID_OPEN_PROJECT = 6000,
    ID_SAVE_PROJECT = 6001,
    ID_SAVE_PROJECT_AS = 6002,
    ID_RECENT_PROJECT_FIRST = 6004,  // place 0, the newest, ...
    ID_RECENT_PROJECT_LAST = 6013,   // ... place 9
    ID_RECENT_EMPTY = 6014,          // the "empty..." item of an empty list
    ID_LOAD_PARTICLE_DATA = 6015,
    ID_EXPORT_PARTICLE_DATA = 6016,
    ID_EXPORT_PATH_TO_CLIPBOARD = 6017,
    ID_SAVE_SNAPSHOT = 6018,
    ID_COPY_SNAPSHOT = 6019,
    ID_SAVE_IMAGE_SEQUENCE = 6020,
    ID_CLOSE_PARTICLE_DATA = 6021,
    ID_UNDO = 6023,
    ID_REDO = 6024,
    ID_MOVE_FRAME = 6025,
    ID_TIME_REMAP = 6026,
    ID_COPY = 6027,
    ID_PASTE = 6028,
    ID_CUT = 6029,
    ID_SELECT_ALL = 6030,
    ID_DESELECT_ALL = 6031,
    ID_REMOVE_CACHE_SNAPSHOT = 6047,
    ID_REMOVE_CACHE_ALL = 6048,
    ID_SPLIT_1 = 6058,              // split mode id - ID_SPLIT_1: "1 panel",
    ID_SPLIT_2V = 6059,             // "2 panels (vertical)",
    ID_SPLIT_2H = 6060,             // "2 panels (horizontal)",
    ID_SPLIT_4A = 6061,             // "4 panelsA",
    ID_SPLIT_4B = 6062,             // "4 panelsB"
    ID_EXTRA_PANEL = 6063,
    ID_VIEW_CAMERA_CONFIG = 6065,
    ID_LIGHT_EDITOR = 6066,
    ID_COLOR_CURVE_EDITOR = 6067,
    ID_GRAPH_EDITOR = 6068,
    ID_TEXTURE_EDITOR = 6069,
    ID_POVRAY_CONFIG = 6070,
    ID_STEREOGRAM_CONFIG = 6071,
    ID_PERIODIC_BOUNDARY = 6072,
    ID_SCENE_CONFIG = 6073,
    ID_PREFERENCE = 6074,
    ID_LOG_DIALOG = 6075,
    ID_RELAYOUT_DIALOG = 6076,  // a dialog whose page changed its rows lays itself out again
    ID_LUA_TABLES = 6077,
    ID_HELP = 6078,
    ID_UNLOCK = 6079,
    ID_SPECIAL = 6080,
    ID_ABOUT_OPENGL = 6081,
    ID_ABOUT_NETWORK = 6082,
    // 6094 ... 6109: the add-filter menu items, one per filter kind, in the kind table
    // (filters/FilterKind.h).
    // Filter context menu and the add-filter menus' paste.
    ID_FILTER_DELETE = 6110,  // cut: copied to the clipboard, then deleted
    ID_FILTER_UP = 6111,
    ID_FILTER_DOWN = 6112,
    ID_FILTER_COPY = 6113,
    ID_FILTER_PASTE = 6114,
    // Posted to a track's key strip by the Edit commands.
    ID_KEYS_COPY = 6119,
    ID_KEYS_PASTE = 6120,
    ID_KEYS_CUT = 6121,
    ID_KEYS_SELECT_ALL = 6122,
    ID_KEYS_DESELECT_ALL = 6123,
    ID_POV_EXPORT_SNAPSHOT = 6128,
    ID_POV_EXPORT_ANIMATION = 6129,
    ID_POV_RENDER_SNAPSHOT = 6130,
    ID_POV_RENDER_ANIMATION = 6131,
    ID_FULL_SCREEN = 6137,      // keys only
    ID_FULL_SCREEN_OFF = 6138,  // keys only
    // The view's context menu; the frame passes them on to the active view.
    ID_VIEW_MENU_FIRST = 6149,
    ID_TOGGLE_PERSPECTIVE = 6155,
    ID_CENTER_ORIGIN = 6156,
    ID_CENTER_ITEM = 6157,
    ID_VIEW_MENU_LAST = 6157,

    // Refresh commands posted by code everywhere.
    ID_REDRAW_VIEWS = 6032,
    // Queued when an abort by hand is taken: the redraws queued before it start no paint.
    ID_HAND_ABORT_MARK = 6022,
    ID_REBUILD_VIEWS = 6033,
    ID_REFRESH_TIME_CONTROLS = 6034,
    ID_UPDATE_STATUS = 6035,
    ID_REFRESH_ATTRIB_PAGES = 6036,
    ID_REFRESH_IMAGE_SEQUENCE = 6037,
    ID_REFRESH_CAMERA_DIALOG = 6038,
    ID_REFRESH_COLOR_CURVE_EDITOR = 6039,
    ID_REFRESH_EXPORTER_DIALOG = 6040,
    ID_REFRESH_OPTION_PAGES = 6041,
    ID_REFRESH_LIGHT_EDITOR = 6042,
    ID_REFRESH_EXPOSURE_PAGE = 6043,
    ID_REFRESH_TEXTURE_EDITOR = 6044,
    ID_TIME_CHANGED = 6045,
    ID_RESTORE_PARAM_SCROLL = 6046,
    ID_EDIT_ATTRIB_TEXTURE = 6049,
    ID_KEY_SHORTCUT = 6050,
    ID_REFRESH_VIEW_CHOICES = 6051,
    ID_SELECT_PICKED_FILTER = 6052,
    ID_SET_ACTIVE_ITEM = 6053,
    ID_VIEW_SNAP_TAKE = 6054,
    ID_VIEW_SNAP_SHOW = 6055,
    ID_VIEW_SNAP_HIDE = 6056,
    ID_LOG_MESSAGE = 6057,
    ID_CLEAR_OBJECT_SELECTION = 6064,
    ID_STOP_OUTPUT = 6083,
    ID_POV_RENDER_DONE = 6132,  // the renderer thread ran its commands
    ID_KEY_CAMERA_POS = 6084,
    ID_KEY_CAMERA_POS_ROT = 6085,
    ID_KEY_ANCHOR_POS = 6086,
    ID_RUN_IMAGE_SEQUENCE = 6087,
    ID_RUN_DATA_EXPORT = 6088,
    ID_EDIT_FILTER_TEXTURE = 6089,  // the texture editor follows the selected filter
    ID_POPUP_FILTER_ADD_MENU = 6090,
    ID_UPDATE_FILTERS = 6091,
    ID_POPUP_FILTER_MENU = 6092,
    ID_RELAYOUT_FILTER_PAGES = 6093,
};
