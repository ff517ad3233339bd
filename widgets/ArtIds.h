/*
 * Gives each icon a macro whose value is a string literal spelling the macro's own name, built by
 * one stringizing macro. Nothing here loads or draws an image: a widget such as BitmapPanel_cls
 * keeps the text as a wxString and passes it to wxArtProvider::GetBitmap while painting, and only
 * there does it meet a picture. A text that no provider knows still compiles and shows up at run
 * time as an invalid bitmap.
 */
#pragma once
// Art ids of the program's own icons, served by MyArtProvider from the files in ICONS/.
// An art id is the text of its own name, as the toolkit makes its stock ids, so these
// texts are what stored settings and callers compare. No toolkit header is needed here:
// the ids are plain string literals that convert to the toolkit's art-id type. Three of
// them (wxART_UNDO, wxART_REDO, wxART_QUIT) are also stock ids; the definitions below are
// token for token the toolkit's, so including both headers is harmless, and ours win
// because the provider is installed in front of the stock ones.

#define wxART_MAKE_ART_ID(id)              (#id)

// PlayCtrls.png
#define wxART_STARTPOINT                   wxART_MAKE_ART_ID(wxART_STARTPOINT)
// The argument is an operand of #, so the preprocessor does not expand it first: this line yields
// ("wxART_PLAY_BACK") although that name is itself a macro. Calling wxART_MAKE_ART_ID through a
// wrapper macro would expand the name before it is turned into text, and the result would contain
// quotes and parentheses.
#define wxART_PLAY_BACK                    wxART_MAKE_ART_ID(wxART_PLAY_BACK)
#define wxART_STEP_BACKWARD                wxART_MAKE_ART_ID(wxART_STEP_BACKWARD)
#define wxART_STEP_FORWARD                 wxART_MAKE_ART_ID(wxART_STEP_FORWARD)
// The name stands twice on a line and the compiler does not check that both agree. A copied line
// with only its left name changed would give two macros the same text, and both would then ask for
// the same icon.
#define wxART_PLAY                         wxART_MAKE_ART_ID(wxART_PLAY)
#define wxART_ENDPOINT                     wxART_MAKE_ART_ID(wxART_ENDPOINT)
#define wxART_REPEAT                       wxART_MAKE_ART_ID(wxART_REPEAT)
// leftCombined.png, rightCombined.png
#define wxART_LEFT                         wxART_MAKE_ART_ID(wxART_LEFT)
// The disabled and hover forms are ids in their own right; nothing derives them from the plain
// one. A widget has to be given each: BitmapPanel_cls takes a disabled id through SetDisabledArt
// and has no field for a hover id.
#define wxART_LEFT_DISABLED                wxART_MAKE_ART_ID(wxART_LEFT_DISABLED)
#define wxART_LEFT_HOVER                   wxART_MAKE_ART_ID(wxART_LEFT_HOVER)
#define wxART_RIGHT                        wxART_MAKE_ART_ID(wxART_RIGHT)
#define wxART_RIGHT_DISABLED               wxART_MAKE_ART_ID(wxART_RIGHT_DISABLED)
#define wxART_RIGHT_HOVER                  wxART_MAKE_ART_ID(wxART_RIGHT_HOVER)
// ZoomOut.png, ZoomIm.png
#define wxART_EXPAND_PLUS                  wxART_MAKE_ART_ID(wxART_EXPAND_PLUS)
#define wxART_EXPAND_MINUS                 wxART_MAKE_ART_ID(wxART_EXPAND_MINUS)
// Graph.png
#define wxART_GRAPH_N                      wxART_MAKE_ART_ID(wxART_GRAPH_N)
#define wxART_GRAPH_P                      wxART_MAKE_ART_ID(wxART_GRAPH_P)
// openclose.png
#define wxART_OPEN_FOLDER                  wxART_MAKE_ART_ID(wxART_OPEN_FOLDER)
#define wxART_CLOSE_FOLDER                 wxART_MAKE_ART_ID(wxART_CLOSE_FOLDER)
// Links.png
#define wxART_LINKED                       wxART_MAKE_ART_ID(wxART_LINKED)
#define wxART_UNLINKED                     wxART_MAKE_ART_ID(wxART_UNLINKED)
#define wxART_LINK_D                       wxART_MAKE_ART_ID(wxART_LINK_D)
// expressions.png
#define wxART_EXPRESSION                   wxART_MAKE_ART_ID(wxART_EXPRESSION)
#define wxART_EXPRESSION_NOT               wxART_MAKE_ART_ID(wxART_EXPRESSION_NOT)
#define wxART_EXPRESSION_ERR               wxART_MAKE_ART_ID(wxART_EXPRESSION_ERR)
// Kilroys.png
#define wxART_KILROY_HERE                  wxART_MAKE_ART_ID(wxART_KILROY_HERE)
#define wxART_KILROY_THERE                 wxART_MAKE_ART_ID(wxART_KILROY_THERE)
// Zoom.png
#define wxART_ZOOM_IN                      wxART_MAKE_ART_ID(wxART_ZOOM_IN)
// These zoom ids and wxART_ZOOM_PLUS and wxART_ZOOM_MINUS further down are different texts listed
// under different image files, so one pair does not stand in for the other.
#define wxART_ZOOM_OUT                     wxART_MAKE_ART_ID(wxART_ZOOM_OUT)
// Dialogs.png
#define wxART_CAMERA                       wxART_MAKE_ART_ID(wxART_CAMERA)
#define wxART_SCENE                        wxART_MAKE_ART_ID(wxART_SCENE)
#define wxART_PERIODIC                     wxART_MAKE_ART_ID(wxART_PERIODIC)
#define wxART_PREFERENCE                   wxART_MAKE_ART_ID(wxART_PREFERENCE)
#define wxART_POVRAY                       wxART_MAKE_ART_ID(wxART_POVRAY)
#define wxART_TABLE                        wxART_MAKE_ART_ID(wxART_TABLE)
#define wxART_INPUT                        wxART_MAKE_ART_ID(wxART_INPUT)
#define wxART_LIGHT                        wxART_MAKE_ART_ID(wxART_LIGHT)
// Cancel.png
#define wxART_CANCEL                       wxART_MAKE_ART_ID(wxART_CANCEL)
// times.png
#define wxART_TIME_P                       wxART_MAKE_ART_ID(wxART_TIME_P)
#define wxART_TIME_N                       wxART_MAKE_ART_ID(wxART_TIME_N)
#define wxART_TIME_D                       wxART_MAKE_ART_ID(wxART_TIME_D)
// eyes.png
#define wxART_EYE_P                        wxART_MAKE_ART_ID(wxART_EYE_P)
#define wxART_EYE_N                        wxART_MAKE_ART_ID(wxART_EYE_N)
// SpotLight.png, StereoGram.png, Color.png, Texture.png
#define wxART_SPOTLIGHT                    wxART_MAKE_ART_ID(wxART_SPOTLIGHT)
#define wxART_STEREOGRAM                   wxART_MAKE_ART_ID(wxART_STEREOGRAM)
#define wxART_COLOR                        wxART_MAKE_ART_ID(wxART_COLOR)
#define wxART_TEXTURE                      wxART_MAKE_ART_ID(wxART_TEXTURE)
// UndoRedo.png
#define wxART_REDO                         wxART_MAKE_ART_ID(wxART_REDO)
// A macro may be defined a second time only with the same tokens. Changing the right-hand side
// here would clash with wx/artprov.h in a source that includes both headers, as
// ColorCurveGradient.cpp does.
#define wxART_UNDO                         wxART_MAKE_ART_ID(wxART_UNDO)
// Copy.png
#define wxART_COPY_TEXT                    wxART_MAKE_ART_ID(wxART_COPY_TEXT)
#define wxART_COPY_IMAGE                   wxART_MAKE_ART_ID(wxART_COPY_IMAGE)
// FileIcons.png
#define wxART_OPEN                         wxART_MAKE_ART_ID(wxART_OPEN)
// The rule of identical tokens holds for this id too. wxART_OPEN above is not a stock id: the
// toolkit's own is wxART_FILE_OPEN, a different text.
#define wxART_QUIT                         wxART_MAKE_ART_ID(wxART_QUIT)
// ShowButtons.png
#define wxART_MESSAGE_ON                   wxART_MAKE_ART_ID(wxART_MESSAGE_ON)
// Each on/off pair is two separate ids, and an owner can add both to a BitmapPanel_cls to make a
// toggle. The order of the AddArt calls fixes the state numbers: with the ON id added first, state
// 0 shows ON, one click moves to state 1 and OFF, and the next click wraps back to 0.
#define wxART_MESSAGE_OFF                  wxART_MAKE_ART_ID(wxART_MESSAGE_OFF)
#define wxART_ITEM_ON                      wxART_MAKE_ART_ID(wxART_ITEM_ON)
#define wxART_ITEM_OFF                     wxART_MAKE_ART_ID(wxART_ITEM_OFF)
#define wxART_GRID_ON                      wxART_MAKE_ART_ID(wxART_GRID_ON)
#define wxART_GRID_OFF                     wxART_MAKE_ART_ID(wxART_GRID_OFF)
#define wxART_NAVIGATOR_ON                 wxART_MAKE_ART_ID(wxART_NAVIGATOR_ON)
#define wxART_NAVIGATOR_OFF                wxART_MAKE_ART_ID(wxART_NAVIGATOR_OFF)
#define wxART_DATA_ON                      wxART_MAKE_ART_ID(wxART_DATA_ON)
#define wxART_DATA_OFF                     wxART_MAKE_ART_ID(wxART_DATA_OFF)
// split.png
#define wxART_SPLIT_H                      wxART_MAKE_ART_ID(wxART_SPLIT_H)
#define wxART_SPLIT_V                      wxART_MAKE_ART_ID(wxART_SPLIT_V)
#define wxART_SPLIT_4                      wxART_MAKE_ART_ID(wxART_SPLIT_4)
// ImgSequence.png, Particle.png, DragItem.png
#define wxART_IMG_SEQ                      wxART_MAKE_ART_ID(wxART_IMG_SEQ)
#define wxART_PARTICLE                     wxART_MAKE_ART_ID(wxART_PARTICLE)
#define wxART_DRAG_ITEM                    wxART_MAKE_ART_ID(wxART_DRAG_ITEM)
// SearchZoom.png
#define wxART_SEARCH                       wxART_MAKE_ART_ID(wxART_SEARCH)
#define wxART_ZOOM_PLUS                    wxART_MAKE_ART_ID(wxART_ZOOM_PLUS)
#define wxART_ZOOM_MINUS                   wxART_MAKE_ART_ID(wxART_ZOOM_MINUS)
#define wxART_ZOOM_AUTO                    wxART_MAKE_ART_ID(wxART_ZOOM_AUTO)
// Snaps.png
#define wxART_SNAP_TAKE                    wxART_MAKE_ART_ID(wxART_SNAP_TAKE)
#define wxART_SNAP_SHOW                    wxART_MAKE_ART_ID(wxART_SNAP_SHOW)
// An id like this fits BitmapPanel_cls::pressedArtId, which replaces the art of the current state
// only while the button is held down.
#define wxART_SNAP_SHOW_PUSHED             wxART_MAKE_ART_ID(wxART_SNAP_SHOW_PUSHED)
// TimelineIcon.png
#define wxART_TLICON_LINEAR_N              wxART_MAKE_ART_ID(wxART_TLICON_LINEAR_N)
#define wxART_TLICON_STEP_N                wxART_MAKE_ART_ID(wxART_TLICON_STEP_N)
#define wxART_TLICON_HERMITE_ADJ_N         wxART_MAKE_ART_ID(wxART_TLICON_HERMITE_ADJ_N)
#define wxART_TLICON_HERMITE_AUTO_N        wxART_MAKE_ART_ID(wxART_TLICON_HERMITE_AUTO_N)
// Renaming a macro changes its text as well, so a text stored under the old name no longer equals
// the id.
#define wxART_TLICON_AUTO                  wxART_MAKE_ART_ID(wxART_TLICON_AUTO)
