#pragma once
// The long draw's check between batches sent to the GL. GUI thread, the views' context current.
#include <cstdint>

// The check of a long draw, for every loop that sends the GL much (particles, filters'
// geometry, sticks, the views' warps of their faces): call it at the end of each batch of about kBatchCost, outside
// glBegin/glEnd and outside a display-list recording (the GL refuses the wait between
// glBegin and glEnd, and what stays queued is drawn after an abort). It hands the batch on
// to be drawn (glFlush), so the GL holds no more than a few batches; at most every 200 ms
// it waits for the GL to finish them (glFinish), so the status bar shows `done` of `total`
// as the picture has them, refreshes the status and looks at the Abort button. True when
// the draw must stop: send nothing more, and the picture ends within a batch of the click.
// Called much more often than once a batch, the flushes cost the renderer time.
bool ProgressAbort(std::int64_t done, std::int64_t total);
