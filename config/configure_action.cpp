#include "config/configure_action.h"

// The settings dialog is not built yet: nothing is confirmed, so the host keeps its keys.
int ConfigureAction(ActionRecord*) { return 0; }
