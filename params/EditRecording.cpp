/*
 * Defines the undo recording switch, which starts switched on.
 */
#include "params/EditRecording.h"

bool RecordEditHistory = true;
