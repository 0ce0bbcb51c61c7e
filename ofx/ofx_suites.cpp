// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "ofx_suites.h"

#include <cstdarg>
#include <cstdio>

namespace bandmirror_ofx {

// Clears the table first, so a failed call leaves no stale pointers behind. Even after true,
// thread and message may be null and need a test before use.
bool FetchSuites(const OfxHost* host, HostSuites* suites) {
    *suites = HostSuites{};
    if (!host || !host->fetchSuite) return false;
    // Version 1 matches the V1 structs the results are cast to; change both together.
    auto fetch = [host](const char* name) { return host->fetchSuite(host->host, name, 1); };
    suites->property = static_cast<const OfxPropertySuiteV1*>(fetch(kOfxPropertySuite));
    suites->effect = static_cast<const OfxImageEffectSuiteV1*>(fetch(kOfxImageEffectSuite));
    suites->parameter = static_cast<const OfxParameterSuiteV1*>(fetch(kOfxParameterSuite));
    suites->thread = static_cast<const OfxMultiThreadSuiteV1*>(fetch(kOfxMultiThreadSuite));
    suites->message = static_cast<const OfxMessageSuiteV1*>(fetch(kOfxMessageSuite));
    return suites->property && suites->effect && suites->parameter;
}

PropertyWriter& PropertyWriter::Keep(OfxStatus status) {
    // Later writes still go out after a refusal, but only the first is kept: statuses 0, 10, 11
    // leave 10. Optional() does not clear one recorded earlier.
    if (status_ == kOfxStatOK && !optional_) status_ = status;
    return *this;
}

PropertyWriter& PropertyWriter::String(const char* name, const char* value) {
    return Keep(suite_->propSetString(set_, name, 0, value));
}

PropertyWriter& PropertyWriter::Strings(const char* name, std::initializer_list<const char*> values) {
    int index = 0;
    // Each value takes the next index, so two strings land at 0 and 1.
    for (const char* value : values) Keep(suite_->propSetString(set_, name, index++, value));
    return *this;
}

PropertyWriter& PropertyWriter::Int(const char* name, int value) { return Keep(suite_->propSetInt(set_, name, 0, value)); }

PropertyWriter& PropertyWriter::Double(const char* name, double value) {
    return Keep(suite_->propSetDouble(set_, name, 0, value));
}

OfxStatus ReadImage(const OfxPropertySuiteV1* suite, OfxPropertySetHandle handle, HostImage* image) {
    image->handle = handle;
    char* depth = nullptr;
    char* components = nullptr;
    int bounds[4] = {0, 0, 0, 0};
    // All five reads run, in this order, before any status is tested, so a refusal still leaves
    // the other fields filled.
    const OfxStatus statuses[] = {
        suite->propGetPointer(handle, kOfxImagePropData, 0, &image->data),
        suite->propGetIntN(handle, kOfxImagePropBounds, 4, bounds),
        suite->propGetInt(handle, kOfxImagePropRowBytes, 0, &image->rowBytes),
        suite->propGetString(handle, kOfxImageEffectPropPixelDepth, 0, &depth),
        suite->propGetString(handle, kOfxImageEffectPropComponents, 0, &components),
    };
    image->bounds = {bounds[0], bounds[1], bounds[2], bounds[3]};
    image->depth = depth;
    image->components = components;
    for (OfxStatus status : statuses)
        if (status != kOfxStatOK) return status;
    return kOfxStatOK;
}

void PostError(const HostSuites& suites, OfxImageEffectHandle effect, const char* format, ...) {
    if (!suites.message) return;
    char text[512];
    va_list args;
    va_start(args, format);
    // Longer messages are cut to 511 characters plus the terminator.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // Passing the finished text through "%s" keeps a percent sign in it from being formatted
    // again.
    suites.message->message(effect, kOfxMessageError, nullptr, "%s", text);
}

}  // namespace bandmirror_ofx
