#pragma once
// The data time (in frames, after the time remap) of the frame being drawn. The views write
// it for the frame they draw; group expressions read it as their variable t.
extern double CurrentTime;
