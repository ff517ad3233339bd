#pragma once
// The process-wide state that showing a project leaves behind, put back as at program load
// in one call: the displayed frame with its draw-order records and draw count, the frames
// published as current and next, the waiting flags of loading and interpolation, and the
// long-task abort flags and notes. A closed project and the tests' fixtures use it, so
// that what one project showed never reaches the next.
//
// Not reset here: what the windows own (the idle loop's flags, the abort hooks and the
// "Auto Abort" box's mirror, the quitting flag) and the edit history (ResetEditHistory).

// Waits for running readers first. Call on the GUI thread after the drawers released
// their frames (ParticleDrawer_cls::ReleaseFrames, which waits for the next-step worker):
// a frame still published then belongs to no drawer and is released here.
void ResetProcessWideState();
