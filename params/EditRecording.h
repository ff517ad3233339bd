#pragma once
// While clear, parameter edits and copies change their tracks directly instead of pushing
// undo steps (a scratch group being filled, a group copied before it is shown).
extern bool RecordEditHistory;
