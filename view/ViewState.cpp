#include "view/ViewState.h"

bool NumericEntryActive = false;
int ManipulatorMode = 0;
int DragAxisLock = -1;
bool PaintInProgress = false;
ViewCommandTarget* MainView = nullptr;
