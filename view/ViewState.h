#pragma once
// What the views share with the main frame's key handlers and commands: the numeric entry
// and manipulator state common to all views, the painting lock, and the active view.
// GUI thread only.
class wxGLCanvas;
class wxGLContext;
class wxWindow;

// While set, the frame's key handlers give Backspace, Enter, Esc, '-', '.' and the digits
// to the active view's numeric entry instead of the shortcut map; the view clears it when
// the entry ends.
extern bool NumericEntryActive;
// What a typed value and the manipulator act on: 0 translation, 1 scale, 2 rotation.
extern int ManipulatorMode;
// The one axis the typed transform and dragging are restricted to: -1 none, 0 X, 1 Y, 2 Z.
extern int DragAxisLock;
// Set by a view while it paints; a paint that finds it set does nothing.
extern bool PaintInProgress;

// What the frame needs of the active view: the view last used with the mouse (view 0 at
// first). The GL views implement it.
class ViewCommandTarget {
public:
    virtual ~ViewCommandTarget() = default;
    // The view's canvas window: key events and the view's menu commands are queued on it.
    virtual wxWindow* Window() = 0;
    // The numeric entry takes a digit, '-', '.', Backspace, Enter or Esc.
    virtual void HandleEntryKey(int keyCode) = 0;
    // The entry's typed text emptied, move offset and angle 0, scale factor 1.
    virtual void ResetNumericEntry() = 0;
    // 0 Perspective, 1 Orthographic, 2 and up the other projections.
    virtual int ProjectionType() const = 0;
    // The view direction (0 Free, 1..6 the axis views) as if chosen in the view itself
    // (its own camera link cleared, a redraw requested, its direction choice updated),
    // with the projection given.
    virtual void SetViewDirection(int direction, int projectionType) = 0;
};

// The active view; none until the views exist.
extern ViewCommandTarget* MainView;

// The one GL context all views share and a canvas it can be made current on; null until
// the first view initialises GL.
extern wxGLContext* SharedGLContext;
extern wxGLCanvas* SharedGLCanvas;
// Makes the shared context current outside a paint (none is current then); false when
// there is none yet.
bool MakeSharedGLContextCurrent();
