// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
//
// The part of the OpenFX 1.4 C API that Band Mirror and its test host use, declared from the
// OpenFX reference (no package ships its headers). Suites list every entry in the documented
// order, used or not: a host hands the whole table, and an entry out of place calls the wrong
// function. tests/ofx/ofx_api_test.cpp checks the order, the two structs and the strings.
#pragma once

#include <cstddef>

extern "C" {

// ---- Core ----------------------------------------------------------------------------------
typedef int OfxStatus;
// Frames are the unit, and a fraction names a moment between two of them.
typedef double OfxTime;
// The structs behind these handles are never defined here, so a handle can only be stored and
// passed back to the host. Giving each kind its own struct tag makes the compiler reject, say, a
// clip handle where a parameter handle is due; a void pointer would let that through.
typedef struct OfxPropertySetStruct* OfxPropertySetHandle;
typedef struct OfxImageEffectStruct* OfxImageEffectHandle;
typedef struct OfxImageClipStruct* OfxImageClipHandle;
typedef struct OfxParamSetStruct* OfxParamSetHandle;
typedef struct OfxParamStruct* OfxParamHandle;
typedef struct OfxImageMemoryStruct* OfxImageMemoryHandle;
// A pointer like the others, so the "const OfxMutexHandle" of the mutex calls below makes the
// handle itself const, not the mutex behind it.
typedef struct OfxMutex* OfxMutexHandle;

// Half-open: x2 and y2 lie one past the last pixel. Bounds of {0, 0, 1920, 1080} are 1920 wide and
// 1080 high, with row 1079 at the top because y grows upwards. The member order matches the four
// ints of a bounds property, which ReadImage copies across one by one.
struct OfxRectI { int x1, y1, x2, y2; };
// The floating-point form serves clip regions, which are not tied to whole pixels as OfxRectI is.
struct OfxRectD { double x1, y1, x2, y2; };
struct OfxPointD { double x, y; };
struct OfxRangeD { double min, max; };

// The host fills this in and the plug-in only reads it. The first member is the property set
// describing the host, and it must also be passed as the first argument of fetchSuite.
struct OfxHost {
    OfxPropertySetHandle host;
    // Returns an untyped table, or null when the host lacks that suite or version. The caller
    // casts it to the struct matching both name and version, and no compiler check catches a
    // mismatch.
    const void* (*fetchSuite)(OfxPropertySetHandle host, const char* suiteName, int suiteVersion);
};

// A function type, not a pointer type, which is why OfxPlugin adds the star. The handle is untyped
// because its meaning depends on the action: the describe and render actions pass an effect
// handle, while load and unload pass null.
typedef OfxStatus(OfxPluginEntryPoint)(const char* action, const void* handle, OfxPropertySetHandle inArgs,
                                       OfxPropertySetHandle outArgs);

// The host reads this struct straight from the plug-in's memory, so member order and types are
// binary layout. The object and its strings must stay valid for as long as the binary is loaded.
struct OfxPlugin {
    // Names the kind of plug-in; for an image effect it is kOfxImageEffectPluginApi, and
    // apiVersion is the version of that API, not of the plug-in.
    const char* pluginApi;
    int apiVersion;
    const char* pluginIdentifier;
    unsigned int pluginVersionMajor;
    unsigned int pluginVersionMinor;
    // Called before the first action reaches mainEntry. The plug-in has to keep the pointer, since
    // it is the only way to fetch suites later.
    void (*setHost)(OfxHost* host);
    OfxPluginEntryPoint* mainEntry;
};

// The two functions a plug-in binary exports.
typedef int(OfxGetNumberOfPluginsFunction)(void);
// Valid indices run from 0 to one less than the count the other function returns.
typedef OfxPlugin*(OfxGetPluginFunction)(int nth);

// ---- Status codes --------------------------------------------------------------------------
#define kOfxStatOK 0
// Success is the only zero, so callers here compare with kOfxStatOK and take anything else as a
// refusal.
#define kOfxStatFailed ((int)1)
#define kOfxStatErrFatal ((int)2)
#define kOfxStatErrUnknown ((int)3)
#define kOfxStatErrMissingHostFeature ((int)4)
#define kOfxStatErrUnsupported ((int)5)
#define kOfxStatErrExists ((int)6)
#define kOfxStatErrFormat ((int)7)
#define kOfxStatErrMemory ((int)8)
#define kOfxStatErrBadHandle ((int)9)
#define kOfxStatErrBadIndex ((int)10)
#define kOfxStatErrValue ((int)11)
// The three replies are answers to an action, not errors, though they are nonzero too; a plain
// "not OK" test on an action's result would misread them.
#define kOfxStatReplyYes ((int)12)
#define kOfxStatReplyNo ((int)13)
// What an entry point returns for an action it does not handle, which lets the host apply its
// default behaviour.
#define kOfxStatReplyDefault ((int)14)
// Belongs to the image effect API, and is numbered well away from the core codes above.
#define kOfxStatErrImageFormat ((int)1000)

// ---- Suites ----------------------------------------------------------------------------------
#define kOfxPropertySuite "OfxPropertySuite"
// The V1 of each suite struct goes with the version number 1 that FetchSuites asks for; another
// version would need its own struct.
struct OfxPropertySuiteV1 {
    OfxStatus (*propSetPointer)(OfxPropertySetHandle properties, const char* property, int index, void* value);
    OfxStatus (*propSetString)(OfxPropertySetHandle properties, const char* property, int index, const char* value);
    OfxStatus (*propSetDouble)(OfxPropertySetHandle properties, const char* property, int index, double value);
    OfxStatus (*propSetInt)(OfxPropertySetHandle properties, const char* property, int index, int value);
    // The N forms move count values in one call, starting at index 0, where the forms above
    // address a single index. ReadImage uses one to read the four bounds together.
    OfxStatus (*propSetPointerN)(OfxPropertySetHandle properties, const char* property, int count, void* const* value);
    OfxStatus (*propSetStringN)(OfxPropertySetHandle properties, const char* property, int count,
                                const char* const* value);
    OfxStatus (*propSetDoubleN)(OfxPropertySetHandle properties, const char* property, int count, const double* value);
    OfxStatus (*propSetIntN)(OfxPropertySetHandle properties, const char* property, int count, const int* value);
    OfxStatus (*propGetPointer)(OfxPropertySetHandle properties, const char* property, int index, void** value);
    // Hands back a pointer to the host's own string, not a copy. Despite the non-const type, the
    // caller must neither change nor free it.
    OfxStatus (*propGetString)(OfxPropertySetHandle properties, const char* property, int index, char** value);
    OfxStatus (*propGetDouble)(OfxPropertySetHandle properties, const char* property, int index, double* value);
    OfxStatus (*propGetInt)(OfxPropertySetHandle properties, const char* property, int index, int* value);
    OfxStatus (*propGetPointerN)(OfxPropertySetHandle properties, const char* property, int count, void** value);
    OfxStatus (*propGetStringN)(OfxPropertySetHandle properties, const char* property, int count, char** value);
    OfxStatus (*propGetDoubleN)(OfxPropertySetHandle properties, const char* property, int count, double* value);
    OfxStatus (*propGetIntN)(OfxPropertySetHandle properties, const char* property, int count, int* value);
    OfxStatus (*propReset)(OfxPropertySetHandle properties, const char* property);
    OfxStatus (*propGetDimension)(OfxPropertySetHandle properties, const char* property, int* count);
};

#define kOfxImageEffectSuite "OfxImageEffectSuite"
struct OfxImageEffectSuiteV1 {
    OfxStatus (*getPropertySet)(OfxImageEffectHandle imageEffect, OfxPropertySetHandle* propHandle);
    OfxStatus (*getParamSet)(OfxImageEffectHandle imageEffect, OfxParamSetHandle* paramSet);
    OfxStatus (*clipDefine)(OfxImageEffectHandle imageEffect, const char* name, OfxPropertySetHandle* propertySet);
    OfxStatus (*clipGetHandle)(OfxImageEffectHandle imageEffect, const char* name, OfxImageClipHandle* clip,
                               OfxPropertySetHandle* propertySet);
    OfxStatus (*clipGetPropertySet)(OfxImageClipHandle clip, OfxPropertySetHandle* propHandle);
    // The image comes back as a property set, from which ReadImage takes pixels, bounds and
    // format. Each image obtained must be given back through clipReleaseImage, after which its
    // data pointer must not be used.
    OfxStatus (*clipGetImage)(OfxImageClipHandle clip, OfxTime time, const OfxRectD* region,
                              OfxPropertySetHandle* imageHandle);
    OfxStatus (*clipReleaseImage)(OfxPropertySetHandle imageHandle);
    OfxStatus (*clipGetRegionOfDefinition)(OfxImageClipHandle clip, OfxTime time, OfxRectD* bounds);
    // Returns a flag rather than a status: nonzero asks the render to stop early. Testing it
    // against kOfxStatOK as a success code would be a mistake.
    int (*abort)(OfxImageEffectHandle imageEffect);
    // Allocation yields a handle only; the address comes from imageMemoryLock and holds until the
    // matching unlock, so the order is alloc, lock, unlock, free.
    OfxStatus (*imageMemoryAlloc)(OfxImageEffectHandle instanceHandle, size_t nBytes,
                                  OfxImageMemoryHandle* memoryHandle);
    OfxStatus (*imageMemoryFree)(OfxImageMemoryHandle memoryHandle);
    OfxStatus (*imageMemoryLock)(OfxImageMemoryHandle memoryHandle, void** returnedPtr);
    OfxStatus (*imageMemoryUnlock)(OfxImageMemoryHandle memoryHandle);
};

#define kOfxParameterSuite "OfxParameterSuite"
struct OfxParameterSuiteV1 {
    OfxStatus (*paramDefine)(OfxParamSetHandle paramSet, const char* paramType, const char* name,
                             OfxPropertySetHandle* propertySet);
    OfxStatus (*paramGetHandle)(OfxParamSetHandle paramSet, const char* name, OfxParamHandle* param,
                                OfxPropertySetHandle* propertySet);
    OfxStatus (*paramSetGetPropertySet)(OfxParamSetHandle paramSet, OfxPropertySetHandle* propHandle);
    OfxStatus (*paramGetPropertySet)(OfxParamHandle param, OfxPropertySetHandle* propHandle);
    // The variadic tail must match the parameter's type, as the compiler cannot check it: a
    // boolean needs an int pointer, a double parameter a double pointer. A float or bool pointer
    // here would corrupt memory.
    OfxStatus (*paramGetValue)(OfxParamHandle paramHandle, ...);
    OfxStatus (*paramGetValueAtTime)(OfxParamHandle paramHandle, OfxTime time, ...);
    OfxStatus (*paramGetDerivative)(OfxParamHandle paramHandle, OfxTime time, ...);
    OfxStatus (*paramGetIntegral)(OfxParamHandle paramHandle, OfxTime time1, OfxTime time2, ...);
    // Values, not pointers, follow the handle here, unlike in the getters.
    OfxStatus (*paramSetValue)(OfxParamHandle paramHandle, ...);
    OfxStatus (*paramSetValueAtTime)(OfxParamHandle paramHandle, OfxTime time, ...);
    OfxStatus (*paramGetNumKeys)(OfxParamHandle paramHandle, unsigned int* numberOfKeys);
    OfxStatus (*paramGetKeyTime)(OfxParamHandle paramHandle, unsigned int nthKey, OfxTime* time);
    OfxStatus (*paramGetKeyIndex)(OfxParamHandle paramHandle, OfxTime time, int direction, int* index);
    OfxStatus (*paramDeleteKey)(OfxParamHandle paramHandle, OfxTime time);
    OfxStatus (*paramDeleteAllKeys)(OfxParamHandle paramHandle);
    // The destination comes first; both handles have the same type, so swapped arguments compile
    // silently.
    OfxStatus (*paramCopy)(OfxParamHandle paramTo, OfxParamHandle paramFrom, OfxTime dstOffset,
                           const OfxRangeD* frameRange);
    // Begin and end must be paired around a group of changes, which the host can then treat as one
    // edit.
    OfxStatus (*paramEditBegin)(OfxParamSetHandle paramSet, const char* name);
    OfxStatus (*paramEditEnd)(OfxParamSetHandle paramSet);
};

#define kOfxMultiThreadSuite "OfxMultiThreadSuite"
// Run once per thread index, with threadIndex from 0 to threadMax - 1, so each call can work out
// its own share. With threadMax 4 and 1080 rows, index 1 could take rows 270 to 539.
typedef void(OfxThreadFunctionV1)(unsigned int threadIndex, unsigned int threadMax, void* customArg);
struct OfxMultiThreadSuiteV1 {
    // Returns once all the calls have finished, so customArg may point at the caller's stack.
    OfxStatus (*multiThread)(OfxThreadFunctionV1 func, unsigned int nThreads, void* customArg);
    OfxStatus (*multiThreadNumCPUs)(unsigned int* nCPUs);
    OfxStatus (*multiThreadIndex)(unsigned int* threadIndex);
    int (*multiThreadIsSpawnedThread)(void);
    OfxStatus (*mutexCreate)(OfxMutexHandle* mutex, int lockCount);
    OfxStatus (*mutexDestroy)(const OfxMutexHandle mutex);
    OfxStatus (*mutexLock)(const OfxMutexHandle mutex);
    OfxStatus (*mutexUnLock)(const OfxMutexHandle mutex);
    OfxStatus (*mutexTryLock)(const OfxMutexHandle mutex);
};

#define kOfxMessageSuite "OfxMessageSuite"
struct OfxMessageSuiteV1 {
    // The untyped handle takes an effect handle, as PostError does, and format follows printf
    // rules, so text from elsewhere belongs in an argument.
    OfxStatus (*message)(void* handle, const char* messageType, const char* messageId, const char* format, ...);
};
#define kOfxMessageError "OfxMessageError"

// ---- Actions ---------------------------------------------------------------------------------
#define kOfxActionLoad "OfxActionLoad"
// Action names arrive as the host's own strings, so compare their text, not their addresses. Load
// comes first and unload last; describe precedes describe in context, and an instance is created
// before it renders.
#define kOfxActionDescribe "OfxActionDescribe"
#define kOfxActionUnload "OfxActionUnload"
#define kOfxActionCreateInstance "OfxActionCreateInstance"
#define kOfxActionDestroyInstance "OfxActionDestroyInstance"
// Sent for each context the host wants, named in inArgs by kOfxImageEffectPropContext. Clips and
// parameters are defined during this action.
#define kOfxImageEffectActionDescribeInContext "OfxImageEffectActionDescribeInContext"
#define kOfxImageEffectActionRender "OfxImageEffectActionRender"

// ---- Properties ------------------------------------------------------------------------------
#define kOfxImageEffectPluginApi "OfxImageEffectPluginAPI"
#define kOfxPluginPropFilePath "OfxPluginPropFilePath"
#define kOfxPropLabel "OfxPropLabel"
#define kOfxPropShortLabel "OfxPropShortLabel"
#define kOfxPropLongLabel "OfxPropLongLabel"
#define kOfxPropPluginDescription "OfxPropPluginDescription"
#define kOfxPropTime "OfxPropTime"
#define kOfxImageEffectPluginPropGrouping "OfxImageEffectPluginPropGrouping"
// Holds several values, one per index, like the supported depths and components below;
// PropertyWriter::Strings writes such lists.
#define kOfxImageEffectPropSupportedContexts "OfxImageEffectPropSupportedContexts"
#define kOfxImageEffectPropContext "OfxImageEffectPropContext"
#define kOfxImageEffectContextFilter "OfxImageEffectContextFilter"
#define kOfxImageEffectContextGeneral "OfxImageEffectContextGeneral"
#define kOfxImageEffectPropSupportedPixelDepths "OfxImageEffectPropSupportedPixelDepths"
#define kOfxImageEffectPropSupportedComponents "OfxImageEffectPropSupportedComponents"
#define kOfxImageEffectPluginPropSingleInstance "OfxImageEffectPluginPropSingleInstance"
#define kOfxImageEffectPluginRenderThreadSafety "OfxImageEffectPluginRenderThreadSafety"
// A promise that the host may run renders at the same time, even on one instance, so render code
// must not write shared state without a lock.
#define kOfxImageEffectRenderFullySafe "OfxImageEffectRenderFullySafe"
#define kOfxImageEffectPluginPropHostFrameThreading "OfxImageEffectPluginPropHostFrameThreading"
#define kOfxImageEffectPropSupportsMultiResolution "OfxImageEffectPropSupportsMultiResolution"
#define kOfxImageEffectPropSupportsTiles "OfxImageEffectPropSupportsTiles"
#define kOfxImageEffectPropTemporalClipAccess "OfxImageEffectPropTemporalClipAccess"
// The reference's string lacks the "Supports" of its name: hosts know only the string.
#define kOfxImageEffectPropSupportsMultipleClipDepths "OfxImageEffectPropMultipleClipDepths"
#define kOfxImageEffectPropSupportsMultipleClipPARs "OfxImageEffectPropSupportsMultipleClipPARs"
#define kOfxImageEffectPluginPropFieldRenderTwiceAlways "OfxImageEffectPluginPropFieldRenderTwiceAlways"
#define kOfxImageClipPropOptional "OfxImageClipPropOptional"
#define kOfxImageEffectSimpleSourceClipName "Source"
#define kOfxImageEffectOutputClipName "Output"

// Four ints in pixel coordinates, half-open like OfxRectI. The window can be smaller than the
// image bounds, so the two must not be mixed up.
#define kOfxImageEffectPropRenderWindow "OfxImageEffectPropRenderWindow"
#define kOfxImageEffectPropRenderScale "OfxImageEffectPropRenderScale"
#define kOfxImageEffectPropPixelDepth "OfxImageEffectPropPixelDepth"
#define kOfxImageEffectPropComponents "OfxImageEffectPropComponents"
#define kOfxImagePropData "OfxImagePropData"
#define kOfxImagePropBounds "OfxImagePropBounds"
// Signed: a negative step means rows further up lie at lower addresses.
#define kOfxImagePropRowBytes "OfxImagePropRowBytes"

// Depth and components together give the bytes per pixel: RGBA takes 4 at byte depth, 8 at short
// and 16 at float.
#define kOfxBitDepthByte "OfxBitDepthByte"
#define kOfxBitDepthShort "OfxBitDepthShort"
#define kOfxBitDepthFloat "OfxBitDepthFloat"
#define kOfxImageComponentRGBA "OfxImageComponentRGBA"
#define kOfxImageComponentRGB "OfxImageComponentRGB"
#define kOfxImageComponentAlpha "OfxImageComponentAlpha"

// ---- Parameters ------------------------------------------------------------------------------
#define kOfxParamTypeBoolean "OfxParamTypeBoolean"
#define kOfxParamTypeDouble "OfxParamTypeDouble"
#define kOfxParamPropDefault "OfxParamPropDefault"
#define kOfxParamPropHint "OfxParamPropHint"
#define kOfxParamPropAnimates "OfxParamPropAnimates"
#define kOfxParamPropMin "OfxParamPropMin"
#define kOfxParamPropMax "OfxParamPropMax"
// The display range only guides the slider, while the min and max above limit the value itself.
#define kOfxParamPropDisplayMin "OfxParamPropDisplayMin"
#define kOfxParamPropDisplayMax "OfxParamPropDisplayMax"
#define kOfxParamPropDigits "OfxParamPropDigits"
#define kOfxParamPropIncrement "OfxParamPropIncrement"
#define kOfxParamPropDoubleType "OfxParamPropDoubleType"
#define kOfxParamDoubleTypePlain "OfxParamDoubleTypePlain"

}  // extern "C"
