// Control ids of dialog template 100, shared by the module and the host's preview dialog.
#pragma once

enum DialogControl : int {
    kDialogTemplate = 100,
    kControlSizeEdit = 210,      // band size as a number
    kControlSourcePicture = 220, // host
    kControlPreviewPicture = 221,// host
    kControlKeyStrip = 230,      // host: the key-frame strip
    kControlTimeSlider = 231,    // host: the preview time
    kControlHorizontal = 250,    // direction 0
    kControlVertical = 251,      // direction 1
    kControlTrackBar = 260,      // band size
    kControlUpDown = 270,        // arrows for the band size
    kControlSizeLabel = 280,
    kControlDirectionFrame = 281,
    kControlSourceTime = 288,    // host: time codes
    kControlPreviewTime = 289,
    kControlPlaySource = 291,    // host: the icon buttons
    kControlPlayPreview = 292,
    kControlLock = 293,
    kControlGauge = 294,
    kControlHelp = 295,
    kControlAdd = 300,           // host
};

constexpr int kButtonBitmap = 400;

// Sent to the key strip when the direction changes: wParam kDirectionNoticeFlags, lParam the
// address of an int32_t holding the new direction, valid during the call only.
constexpr unsigned kKeyStripSetDirection = 0x47A; // WM_USER + 122
constexpr unsigned kDirectionNoticeFlags = 0x00040000;
