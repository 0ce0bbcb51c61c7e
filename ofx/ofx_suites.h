// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
//
// The host's suites and the few property calls the plug-in makes, kept here so that the
// plug-in file reads as what it tells the host, not as the calls that carry it.
#pragma once

#include <initializer_list>

#include "ofx_api.h"

namespace bandmirror_ofx {

struct HostSuites {
    const OfxPropertySuiteV1* property = nullptr;
    const OfxImageEffectSuiteV1* effect = nullptr;
    const OfxParameterSuiteV1* parameter = nullptr;
    const OfxMultiThreadSuiteV1* thread = nullptr;  // optional: renders on the calling thread without it
    const OfxMessageSuiteV1* message = nullptr;     // optional: errors go without a message
};

// Fetches every suite; false when one the plug-in cannot work without is missing.
bool FetchSuites(const OfxHost* host, HostSuites* suites);

// Writes to one property set, keeping the first refusal, so that a description reads as a
// list of properties and is checked once at its end. After Optional(), refusals are let go:
// what only helps a host (a hint, a description, a display range) must not keep the plug-in
// from a host that does not know the property.
class PropertyWriter {
public:
    PropertyWriter(const OfxPropertySuiteV1* suite, OfxPropertySetHandle set) : suite_(suite), set_(set) {}
    PropertyWriter& Optional() {
        optional_ = true;
        return *this;
    }
    PropertyWriter& String(const char* name, const char* value);
    PropertyWriter& Strings(const char* name, std::initializer_list<const char*> values);
    PropertyWriter& Int(const char* name, int value);
    PropertyWriter& Double(const char* name, double value);
    OfxStatus status() const { return status_; }

private:
    PropertyWriter& Keep(OfxStatus status);
    const OfxPropertySuiteV1* suite_;
    OfxPropertySetHandle set_;
    OfxStatus status_ = kOfxStatOK;
    bool optional_ = false;
};

// An image as the host handed it: its pixels and the properties that describe them.
struct HostImage {
    OfxPropertySetHandle handle = nullptr;
    void* data = nullptr;          // the bottom-left pixel of bounds
    OfxRectI bounds = {0, 0, 0, 0};
    int rowBytes = 0;              // from one row to the one above; negative or padded
    const char* depth = nullptr;   // host-owned strings
    const char* components = nullptr;
};

// Reads an image's properties; the first refusal's status, or kOfxStatOK.
OfxStatus ReadImage(const OfxPropertySuiteV1* suite, OfxPropertySetHandle handle, HostImage* image);

// Posts an error message where the host has the message suite; printf-style.
void PostError(const HostSuites& suites, OfxImageEffectHandle effect, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;

}  // namespace bandmirror_ofx
