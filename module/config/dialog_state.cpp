#include "module/config/dialog_state.h"

DialogContext* openContext = nullptr;
HWND sizeEdit = nullptr;
UINT_PTR sizeTimer = 0;
int ignoreSizeChange = 0;
