// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
//
// ofx/ofx_api.h against the OpenFX reference, as far as a host and a plug-in depend on it: the
// place of every suite entry (a host hands a table; an entry out of place calls another
// function), the OfxPlugin and OfxHost structs, the status codes and the strings.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "ofx/ofx_api.h"

namespace {

// Holds the declarations of ofx/ofx_api.h against numbers and texts written out here, without
// loading a plug-in or a host. AT turns a suite member into an Entry with its byte offset and its
// expected place, and ExpectTable checks a whole suite from such entries. NAMED does the like for
// strings, pairing a macro's name with its value and the expected text. The tests share no state
// and can run in any order. A change to the header that breaks one of them changes what crosses
// the binary boundary between host and plug-in.
struct Entry {
    const char* name;
    // In bytes from the start of the suite struct, as offsetof gives it; ExpectTable turns `place`
    // into bytes before comparing the two.
    size_t offset;
    size_t place;  // its number in the reference's table, from 0
};
// #member keeps the member's name for the failure message, while offsetof takes the same token as
// a member, so the name printed cannot differ from the entry checked. A member missing from the
// header stops the build.
#define AT(suite, member, place) Entry{#member, offsetof(suite, member), place}

// Checks a suite in two ways, since neither is enough alone. The size shows an entry too many or
// too few, even one added at the end, and the offsets show entries that changed places, which
// leave the size as it was. Both rest on each entry being one pointer wide: with 8-byte pointers,
// 18 entries take 144 bytes and place 17 starts at byte 136.
void ExpectTable(const char* suite, size_t size, std::initializer_list<Entry> entries) {
    // EXPECT rather than ASSERT, so that after a wrong size the loop still names the entries that
    // are out of place.
    EXPECT_EQ(size, entries.size() * sizeof(void*)) << suite << " has another number of entries";
    for (const Entry& e : entries) EXPECT_EQ(e.offset, e.place * sizeof(void*)) << suite << "::" << e.name;
}

TEST(OfxApi, SuiteEntriesInTheirPlaces) {
    // The first sixteen places are four groups of four: set one value, set N values, get one, get
    // N. Each group runs pointer, string, double, int, so propGetInt is 8 + 3 = 11 and propGetIntN
    // is 12 + 3 = 15.
    ExpectTable("OfxPropertySuiteV1", sizeof(OfxPropertySuiteV1),
                {AT(OfxPropertySuiteV1, propSetPointer, 0), AT(OfxPropertySuiteV1, propSetString, 1),
                 AT(OfxPropertySuiteV1, propSetDouble, 2), AT(OfxPropertySuiteV1, propSetInt, 3),
                 AT(OfxPropertySuiteV1, propSetPointerN, 4), AT(OfxPropertySuiteV1, propSetStringN, 5),
                 AT(OfxPropertySuiteV1, propSetDoubleN, 6), AT(OfxPropertySuiteV1, propSetIntN, 7),
                 AT(OfxPropertySuiteV1, propGetPointer, 8), AT(OfxPropertySuiteV1, propGetString, 9),
                 AT(OfxPropertySuiteV1, propGetDouble, 10), AT(OfxPropertySuiteV1, propGetInt, 11),
                 AT(OfxPropertySuiteV1, propGetPointerN, 12), AT(OfxPropertySuiteV1, propGetStringN, 13),
                 AT(OfxPropertySuiteV1, propGetDoubleN, 14), AT(OfxPropertySuiteV1, propGetIntN, 15),
                 AT(OfxPropertySuiteV1, propReset, 16), AT(OfxPropertySuiteV1, propGetDimension, 17)});
    // Thirteen entries, so 104 bytes with 8-byte pointers. A suite must be declared up to its last
    // entry even if the plug-in calls only a few of them, because the size is checked as well as
    // the places.
    ExpectTable("OfxImageEffectSuiteV1", sizeof(OfxImageEffectSuiteV1),
                {AT(OfxImageEffectSuiteV1, getPropertySet, 0), AT(OfxImageEffectSuiteV1, getParamSet, 1),
                 AT(OfxImageEffectSuiteV1, clipDefine, 2), AT(OfxImageEffectSuiteV1, clipGetHandle, 3),
                 AT(OfxImageEffectSuiteV1, clipGetPropertySet, 4), AT(OfxImageEffectSuiteV1, clipGetImage, 5),
                 AT(OfxImageEffectSuiteV1, clipReleaseImage, 6), AT(OfxImageEffectSuiteV1, clipGetRegionOfDefinition, 7),
                 AT(OfxImageEffectSuiteV1, abort, 8), AT(OfxImageEffectSuiteV1, imageMemoryAlloc, 9),
                 AT(OfxImageEffectSuiteV1, imageMemoryFree, 10), AT(OfxImageEffectSuiteV1, imageMemoryLock, 11),
                 AT(OfxImageEffectSuiteV1, imageMemoryUnlock, 12)});
    // Some of these functions, paramGetValue and paramSetValue among them, take variable
    // arguments. The compiler cannot check those arguments, so a call through the wrong place
    // could go unnoticed until it runs.
    ExpectTable("OfxParameterSuiteV1", sizeof(OfxParameterSuiteV1),
                {AT(OfxParameterSuiteV1, paramDefine, 0), AT(OfxParameterSuiteV1, paramGetHandle, 1),
                 AT(OfxParameterSuiteV1, paramSetGetPropertySet, 2), AT(OfxParameterSuiteV1, paramGetPropertySet, 3),
                 AT(OfxParameterSuiteV1, paramGetValue, 4), AT(OfxParameterSuiteV1, paramGetValueAtTime, 5),
                 AT(OfxParameterSuiteV1, paramGetDerivative, 6), AT(OfxParameterSuiteV1, paramGetIntegral, 7),
                 AT(OfxParameterSuiteV1, paramSetValue, 8), AT(OfxParameterSuiteV1, paramSetValueAtTime, 9),
                 AT(OfxParameterSuiteV1, paramGetNumKeys, 10), AT(OfxParameterSuiteV1, paramGetKeyTime, 11),
                 AT(OfxParameterSuiteV1, paramGetKeyIndex, 12), AT(OfxParameterSuiteV1, paramDeleteKey, 13),
                 AT(OfxParameterSuiteV1, paramDeleteAllKeys, 14), AT(OfxParameterSuiteV1, paramCopy, 15),
                 AT(OfxParameterSuiteV1, paramEditBegin, 16), AT(OfxParameterSuiteV1, paramEditEnd, 17)});
    // The thread functions fill places 0 to 3 and the mutex functions 4 to 8. The odd capital in
    // mutexUnLock is the reference's own spelling.
    ExpectTable("OfxMultiThreadSuiteV1", sizeof(OfxMultiThreadSuiteV1),
                {AT(OfxMultiThreadSuiteV1, multiThread, 0), AT(OfxMultiThreadSuiteV1, multiThreadNumCPUs, 1),
                 AT(OfxMultiThreadSuiteV1, multiThreadIndex, 2), AT(OfxMultiThreadSuiteV1, multiThreadIsSpawnedThread, 3),
                 AT(OfxMultiThreadSuiteV1, mutexCreate, 4), AT(OfxMultiThreadSuiteV1, mutexDestroy, 5),
                 AT(OfxMultiThreadSuiteV1, mutexLock, 6), AT(OfxMultiThreadSuiteV1, mutexUnLock, 7),
                 AT(OfxMultiThreadSuiteV1, mutexTryLock, 8)});
    // With a single entry the offset is bound to be 0 if it comes first, so it is mainly the size
    // that tells here.
    ExpectTable("OfxMessageSuiteV1", sizeof(OfxMessageSuiteV1), {AT(OfxMessageSuiteV1, message, 0)});
}

// Offsets are written as multiples of the pointer size p, with the two version numbers sharing one
// pointer-sized slot. That holds only for 8-byte pointers: with p = 4, pluginVersionMinor and
// setHost would both be expected at byte 16.
TEST(OfxApi, PluginAndHostStructs) {
    // Pointers, then int and unsigned fields at their natural alignment, as a C compiler lays
    // out the reference's structs on both 64-bit ABIs.
    const size_t p = sizeof(void*);
    EXPECT_EQ(offsetof(OfxPlugin, pluginApi), 0u);
    EXPECT_EQ(offsetof(OfxPlugin, apiVersion), p);
    // apiVersion is a 4-byte int at byte 8; four bytes of padding follow it, so that this pointer
    // starts at 16 and not at 12.
    EXPECT_EQ(offsetof(OfxPlugin, pluginIdentifier), 2 * p);
    EXPECT_EQ(offsetof(OfxPlugin, pluginVersionMajor), 3 * p);
    // Major and minor version lie side by side at bytes 24 and 28, which leaves no padding before
    // setHost at 32.
    EXPECT_EQ(offsetof(OfxPlugin, pluginVersionMinor), 3 * p + 4);
    EXPECT_EQ(offsetof(OfxPlugin, setHost), 4 * p);
    EXPECT_EQ(offsetof(OfxPlugin, mainEntry), 5 * p);
    // The size, 48 bytes, also shows a field added after mainEntry, which no offset above would
    // reveal.
    EXPECT_EQ(sizeof(OfxPlugin), 6 * p);
    EXPECT_EQ(offsetof(OfxHost, host), 0u);
    EXPECT_EQ(offsetof(OfxHost, fetchSuite), p);
    EXPECT_EQ(sizeof(OfxHost), 2 * p);
    // Four ints and four doubles without padding. Unlike the structs above, these sizes do not
    // depend on the pointer size.
    EXPECT_EQ(sizeof(OfxRectI), 16u);
    EXPECT_EQ(sizeof(OfxRectD), 32u);
}

TEST(OfxApi, StatusCodes) {
    // The codes run without a gap from 0 to 14, with the three replies at the end; only the image
    // format error stands apart, at 1000. The numbers are written out and not counted from the
    // position in the list, so reordering the lines changes nothing.
    const std::pair<int, int> codes[] = {
        {kOfxStatOK, 0},           {kOfxStatFailed, 1},        {kOfxStatErrFatal, 2},
        {kOfxStatErrUnknown, 3},   {kOfxStatErrMissingHostFeature, 4}, {kOfxStatErrUnsupported, 5},
        {kOfxStatErrExists, 6},    {kOfxStatErrFormat, 7},     {kOfxStatErrMemory, 8},
        {kOfxStatErrBadHandle, 9}, {kOfxStatErrBadIndex, 10},  {kOfxStatErrValue, 11},
        {kOfxStatReplyYes, 12},    {kOfxStatReplyNo, 13},      {kOfxStatReplyDefault, 14},
        {kOfxStatErrImageFormat, 1000},
    };
    for (const auto& [declared, reference] : codes) EXPECT_EQ(declared, reference);
}

// #macro is not expanded and gives the name, while the plain use expands to the header's text.
// std::make_pair turns the literals, arrays of different lengths, into const char*, so that all of
// them fit one array type.
#define NAMED(macro, text) std::make_pair(#macro, std::make_pair(macro, text))

TEST(OfxApi, Strings) {
    // A text is not always the macro's name without its k: the plug-in API ends in capital "API",
    // and the two clip names are just "Source" and "Output". Copy a new text from the reference
    // and do not derive it from the name.
    const std::pair<const char*, std::pair<const char*, const char*>> names[] = {
        NAMED(kOfxPropertySuite, "OfxPropertySuite"),
        NAMED(kOfxImageEffectSuite, "OfxImageEffectSuite"),
        NAMED(kOfxParameterSuite, "OfxParameterSuite"),
        NAMED(kOfxMultiThreadSuite, "OfxMultiThreadSuite"),
        NAMED(kOfxMessageSuite, "OfxMessageSuite"),
        NAMED(kOfxMessageError, "OfxMessageError"),
        NAMED(kOfxActionLoad, "OfxActionLoad"),
        NAMED(kOfxActionDescribe, "OfxActionDescribe"),
        NAMED(kOfxActionUnload, "OfxActionUnload"),
        NAMED(kOfxActionCreateInstance, "OfxActionCreateInstance"),
        NAMED(kOfxActionDestroyInstance, "OfxActionDestroyInstance"),
        NAMED(kOfxImageEffectActionDescribeInContext, "OfxImageEffectActionDescribeInContext"),
        NAMED(kOfxImageEffectActionRender, "OfxImageEffectActionRender"),
        NAMED(kOfxImageEffectPluginApi, "OfxImageEffectPluginAPI"),
        NAMED(kOfxPluginPropFilePath, "OfxPluginPropFilePath"),
        NAMED(kOfxPropLabel, "OfxPropLabel"),
        NAMED(kOfxPropShortLabel, "OfxPropShortLabel"),
        NAMED(kOfxPropLongLabel, "OfxPropLongLabel"),
        NAMED(kOfxPropPluginDescription, "OfxPropPluginDescription"),
        NAMED(kOfxPropTime, "OfxPropTime"),
        NAMED(kOfxImageEffectPluginPropGrouping, "OfxImageEffectPluginPropGrouping"),
        NAMED(kOfxImageEffectPropSupportedContexts, "OfxImageEffectPropSupportedContexts"),
        NAMED(kOfxImageEffectPropContext, "OfxImageEffectPropContext"),
        NAMED(kOfxImageEffectContextFilter, "OfxImageEffectContextFilter"),
        NAMED(kOfxImageEffectContextGeneral, "OfxImageEffectContextGeneral"),
        NAMED(kOfxImageEffectPropSupportedPixelDepths, "OfxImageEffectPropSupportedPixelDepths"),
        NAMED(kOfxImageEffectPropSupportedComponents, "OfxImageEffectPropSupportedComponents"),
        NAMED(kOfxImageEffectPluginPropSingleInstance, "OfxImageEffectPluginPropSingleInstance"),
        NAMED(kOfxImageEffectPluginRenderThreadSafety, "OfxImageEffectPluginRenderThreadSafety"),
        NAMED(kOfxImageEffectRenderFullySafe, "OfxImageEffectRenderFullySafe"),
        NAMED(kOfxImageEffectPluginPropHostFrameThreading, "OfxImageEffectPluginPropHostFrameThreading"),
        NAMED(kOfxImageEffectPropSupportsMultiResolution, "OfxImageEffectPropSupportsMultiResolution"),
        NAMED(kOfxImageEffectPropSupportsTiles, "OfxImageEffectPropSupportsTiles"),
        NAMED(kOfxImageEffectPropTemporalClipAccess, "OfxImageEffectPropTemporalClipAccess"),
        NAMED(kOfxImageEffectPropSupportsMultipleClipDepths, "OfxImageEffectPropMultipleClipDepths"),  // no "Supports"
        NAMED(kOfxImageEffectPropSupportsMultipleClipPARs, "OfxImageEffectPropSupportsMultipleClipPARs"),
        NAMED(kOfxImageEffectPluginPropFieldRenderTwiceAlways, "OfxImageEffectPluginPropFieldRenderTwiceAlways"),
        NAMED(kOfxImageClipPropOptional, "OfxImageClipPropOptional"),
        NAMED(kOfxImageEffectSimpleSourceClipName, "Source"),
        NAMED(kOfxImageEffectOutputClipName, "Output"),
        NAMED(kOfxImageEffectPropRenderWindow, "OfxImageEffectPropRenderWindow"),
        NAMED(kOfxImageEffectPropRenderScale, "OfxImageEffectPropRenderScale"),
        NAMED(kOfxImageEffectPropPixelDepth, "OfxImageEffectPropPixelDepth"),
        NAMED(kOfxImageEffectPropComponents, "OfxImageEffectPropComponents"),
        NAMED(kOfxImagePropData, "OfxImagePropData"),
        NAMED(kOfxImagePropBounds, "OfxImagePropBounds"),
        NAMED(kOfxImagePropRowBytes, "OfxImagePropRowBytes"),
        NAMED(kOfxBitDepthByte, "OfxBitDepthByte"),
        NAMED(kOfxBitDepthShort, "OfxBitDepthShort"),
        NAMED(kOfxBitDepthFloat, "OfxBitDepthFloat"),
        NAMED(kOfxImageComponentRGBA, "OfxImageComponentRGBA"),
        NAMED(kOfxImageComponentRGB, "OfxImageComponentRGB"),
        NAMED(kOfxImageComponentAlpha, "OfxImageComponentAlpha"),
        NAMED(kOfxParamTypeBoolean, "OfxParamTypeBoolean"),
        NAMED(kOfxParamTypeDouble, "OfxParamTypeDouble"),
        NAMED(kOfxParamPropDefault, "OfxParamPropDefault"),
        NAMED(kOfxParamPropHint, "OfxParamPropHint"),
        NAMED(kOfxParamPropAnimates, "OfxParamPropAnimates"),
        NAMED(kOfxParamPropMin, "OfxParamPropMin"),
        NAMED(kOfxParamPropMax, "OfxParamPropMax"),
        NAMED(kOfxParamPropDisplayMin, "OfxParamPropDisplayMin"),
        NAMED(kOfxParamPropDisplayMax, "OfxParamPropDisplayMax"),
        NAMED(kOfxParamPropDigits, "OfxParamPropDigits"),
        NAMED(kOfxParamPropIncrement, "OfxParamPropIncrement"),
        NAMED(kOfxParamPropDoubleType, "OfxParamPropDoubleType"),
        NAMED(kOfxParamDoubleTypePlain, "OfxParamDoubleTypePlain"),
    };
    // Compares the characters, not the pointers: equal literals need not share an address. The
    // macro's name is added because the two texts alone would not say which line of the table
    // failed.
    for (const auto& [macro, strings] : names) EXPECT_STREQ(strings.first, strings.second) << macro;
}

}  // namespace
