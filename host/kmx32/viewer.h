// The host's preview dialog: the part of dialog 100 that the host runs.
#pragma once

#include <windows.h>

struct DialogContext;

// Registers KmxKeyStrip, KmxTimeSlider and KmxImageButton for this process.
void RegisterViewerClasses(HINSTANCE library);
void UnregisterViewerClasses(HINSTANCE library);

// One tick of the preview timer: advances a playing preview.
void ViewerPreviewTick(DialogContext* context);
bool PreviewTimerRunning();
