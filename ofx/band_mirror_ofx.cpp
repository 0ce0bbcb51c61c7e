// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
//
// Band Mirror as an OpenFX image effect, in the order a host calls it: the binary's one
// plug-in, load, describe, describe in a context, instances, render. The engine says which
// source row or column each output row or column shows; pixel_moves.cpp moves the pixels.
#include <atomic>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "effect/band_index_map.h"
#include "ofx_api.h"
#include "ofx_suites.h"
#include "pixel_moves.h"

namespace bandmirror_ofx {
namespace {

// Saved projects name the plug-in by this identifier: it never changes.
constexpr char kIdentifier[] = "org.mirrorkmx.BandMirror";
constexpr char kVerticalParam[] = "vertical";
constexpr char kBandSizeParam[] = "bandSize";

// Set by setHost and load, before any other action; renders on many threads only read them.
OfxHost* gHost = nullptr;
HostSuites gSuites;
bool gLoaded = false;

// ---- Load, unload -------------------------------------------------------------------------

OfxStatus Load() {
    gLoaded = FetchSuites(gHost, &gSuites);
    return gLoaded ? kOfxStatOK : kOfxStatErrMissingHostFeature;
}

OfxStatus Unload() {
    gLoaded = false;
    gSuites = HostSuites{};
    return kOfxStatOK;
}

// ---- What the effect is --------------------------------------------------------------------

OfxStatus Describe(OfxImageEffectHandle effect) {
    OfxPropertySetHandle props = nullptr;
    if (gSuites.effect->getPropertySet(effect, &props) != kOfxStatOK) return kOfxStatErrBadHandle;
    return PropertyWriter(gSuites.property, props)
        .String(kOfxPropLabel, "Band Mirror")
        // Natron files plug-ins under the grouping's first word, and "Filter" is one of its
        // toolbar's own groups; Resolve lists an OpenFX plug-in under its grouping.
        .String(kOfxImageEffectPluginPropGrouping, "Filter")
        .Strings(kOfxImageEffectPropSupportedContexts, {kOfxImageEffectContextFilter, kOfxImageEffectContextGeneral})
        .Strings(kOfxImageEffectPropSupportedPixelDepths, {kOfxBitDepthByte, kOfxBitDepthShort, kOfxBitDepthFloat})
        // Renders keep nothing between calls: any number at once, of one instance or many.
        .String(kOfxImageEffectPluginRenderThreadSafety, kOfxImageEffectRenderFullySafe)
        // Whole frames: the bands count from the picture's top row and end at its edges, so a
        // render needs the picture's extent, which a whole source image is, exactly as the
        // host has it (docs/ofx.md). A host's default is tiles.
        .Int(kOfxImageEffectPropSupportsTiles, 0)
        // The rest only restate the defaults or help a host show the effect.
        .Optional()
        .Int(kOfxImageEffectPropSupportsMultiResolution, 1)
        .Int(kOfxImageEffectPropTemporalClipAccess, 0)
        .Int(kOfxImageEffectPropSupportsMultipleClipDepths, 0)
        .Int(kOfxImageEffectPropSupportsMultipleClipPARs, 0)
        .String(kOfxPropShortLabel, "Band Mirror")
        .String(kOfxPropLongLabel, "Band Mirror")
        .String(kOfxPropPluginDescription,
                "Cuts the frame into bands of rows (or of columns) and shows in each band the picture "
                "around it squeezed to half its height (or width).")
        .Int(kOfxImageEffectPluginPropSingleInstance, 0)
        .Int(kOfxImageEffectPluginPropHostFrameThreading, 0)
        .Int(kOfxImageEffectPluginPropFieldRenderTwiceAlways, 0)
        .status();
}

// ---- What it needs in a context: its clips and parameters -----------------------------------

OfxStatus DefineClip(OfxImageEffectHandle effect, const char* name) {
    OfxPropertySetHandle props = nullptr;
    const OfxStatus defined = gSuites.effect->clipDefine(effect, name, &props);
    if (defined != kOfxStatOK) return defined;
    return PropertyWriter(gSuites.property, props)
        .Strings(kOfxImageEffectPropSupportedComponents,
                 {kOfxImageComponentRGBA, kOfxImageComponentRGB, kOfxImageComponentAlpha})
        .Int(kOfxImageEffectPropSupportsTiles, 0)
        .Optional()
        .Int(kOfxImageEffectPropTemporalClipAccess, 0)
        .status();
}

OfxStatus DefineParams(OfxImageEffectHandle effect) {
    OfxParamSetHandle params = nullptr;
    if (gSuites.effect->getParamSet(effect, &params) != kOfxStatOK) return kOfxStatErrBadHandle;
    OfxPropertySetHandle vertical = nullptr;
    OfxPropertySetHandle bandSize = nullptr;
    OfxStatus status = gSuites.parameter->paramDefine(params, kOfxParamTypeBoolean, kVerticalParam, &vertical);
    if (status != kOfxStatOK) return status;
    status = PropertyWriter(gSuites.property, vertical)
                 .String(kOfxPropLabel, "Vertical bands")
                 .Int(kOfxParamPropDefault, 0)
                 .Optional()
                 .String(kOfxParamPropHint, "Bands of pixel columns instead of rows")
                 .Int(kOfxParamPropAnimates, 1)
                 .status();
    if (status != kOfxStatOK) return status;
    // A Double shown in whole pixels: Natron holds an Integer's value from one key frame to the
    // next, and a band that widens between key frames should widen smoothly.
    status = gSuites.parameter->paramDefine(params, kOfxParamTypeDouble, kBandSizeParam, &bandSize);
    if (status != kOfxStatOK) return status;
    return PropertyWriter(gSuites.property, bandSize)
        .String(kOfxPropLabel, "Band size")
        .Double(kOfxParamPropDefault, bandmirror::kDefaultBandSize)
        .Double(kOfxParamPropMin, kMinMirrorSize)
        .Double(kOfxParamPropMax, kMaxMirrorSize)
        .Optional()
        .String(kOfxParamPropHint, "Band size in pixels (2 to 100), rounded half up")
        .String(kOfxParamPropDoubleType, kOfxParamDoubleTypePlain)
        .Double(kOfxParamPropDisplayMin, kMinMirrorSize)
        .Double(kOfxParamPropDisplayMax, kMaxMirrorSize)
        .Double(kOfxParamPropIncrement, 1)
        .Int(kOfxParamPropDigits, 0)
        .Int(kOfxParamPropAnimates, 1)
        .status();
}

OfxStatus DescribeInContext(OfxImageEffectHandle effect) {
    OfxStatus status = DefineClip(effect, kOfxImageEffectSimpleSourceClipName);
    if (status == kOfxStatOK) status = DefineClip(effect, kOfxImageEffectOutputClipName);
    if (status == kOfxStatOK) status = DefineParams(effect);
    return status;
}

// ---- Render --------------------------------------------------------------------------------

// Bytes a pixel of these components and this depth takes; 0 for what the plug-in does not take.
int32_t PixelBytes(const char* components, const char* depth) {
    if (!components || !depth) return 0;
    int32_t channels = 0;
    if (!std::strcmp(components, kOfxImageComponentRGBA)) channels = 4;
    else if (!std::strcmp(components, kOfxImageComponentRGB)) channels = 3;
    else if (!std::strcmp(components, kOfxImageComponentAlpha)) channels = 1;
    int32_t channelBytes = 0;
    if (!std::strcmp(depth, kOfxBitDepthByte)) channelBytes = 1;
    else if (!std::strcmp(depth, kOfxBitDepthShort)) channelBytes = 2;
    else if (!std::strcmp(depth, kOfxBitDepthFloat)) channelBytes = 4;
    return channels * channelBytes;
}

bool Same(const char* a, const char* b) { return a && b && !std::strcmp(a, b); }

// The host's value at the frame's time, rounded half up, then scaled by the render scale along
// the bands' axis (a proxy looks like the full render) and rounded half up again, then into
// the engine's range.
int32_t BandSizeDrawn(double value, double scale) {
    if (!std::isfinite(value)) value = bandmirror::kDefaultBandSize;
    if (!std::isfinite(scale) || scale <= 0) scale = 1;
    const double drawn = std::floor(std::floor(value + 0.5) * scale + 0.5);
    return bandmirror::ClampBandSize(drawn > 1e9 ? 1000000000LL : drawn < -1e9 ? -1000000000LL
                                                                                   : static_cast<long long>(drawn));
}

// Both images of a render, released however the render ends.
struct RenderImages {
    OfxPropertySetHandle source = nullptr;
    OfxPropertySetHandle output = nullptr;
    ~RenderImages() {
        if (source) gSuites.effect->clipReleaseImage(source);
        if (output) gSuites.effect->clipReleaseImage(output);
    }
};

bool Inside(const OfxRectI& inner, const OfxRectI& outer) {
    return inner.x1 >= outer.x1 && inner.y1 >= outer.y1 && inner.x2 <= outer.x2 && inner.y2 <= outer.y2;
}

// What an image must be before its pixels are touched: what its clip said, pixels there, and
// row bytes that hold a row of its bounds.
OfxStatus CheckImage(OfxImageEffectHandle effect, const char* clip, const HostImage& image, OfxPropertySetHandle clipProps,
                     int32_t* pixelBytes) {
    char* depth = nullptr;
    char* components = nullptr;
    if (gSuites.property->propGetString(clipProps, kOfxImageEffectPropPixelDepth, 0, &depth) != kOfxStatOK ||
        gSuites.property->propGetString(clipProps, kOfxImageEffectPropComponents, 0, &components) != kOfxStatOK) {
        PostError(gSuites, effect, "Band Mirror: the %s clip has no pixel depth or components", clip);
        return kOfxStatFailed;
    }
    *pixelBytes = PixelBytes(image.components, image.depth);
    if (*pixelBytes == 0) {
        PostError(gSuites, effect, "Band Mirror takes RGBA, RGB or Alpha images of 8, 16 or 32-bit float, not %s %s",
                  image.components ? image.components : "?", image.depth ? image.depth : "?");
        return kOfxStatErrImageFormat;
    }
    if (!Same(image.depth, depth) || !Same(image.components, components)) {
        PostError(gSuites, effect, "Band Mirror: the %s image is %s %s, its clip said %s %s", clip, image.components,
                  image.depth, components ? components : "?", depth ? depth : "?");
        return kOfxStatErrImageFormat;
    }
    const OfxRectI& b = image.bounds;
    const int64_t width = int64_t{b.x2} - b.x1;
    const int64_t rowBytes = image.rowBytes < 0 ? -int64_t{image.rowBytes} : int64_t{image.rowBytes};
    if (!image.data || b.x2 < b.x1 || b.y2 < b.y1 || rowBytes < width * *pixelBytes) {
        PostError(gSuites, effect, "Band Mirror: the %s image's bounds (%d,%d)-(%d,%d) do not fit its %d row bytes",
                  clip, b.x1, b.y1, b.x2, b.y2, image.rowBytes);
        return kOfxStatErrImageFormat;
    }
    return kOfxStatOK;
}

PixelPlane PlaneOf(const HostImage& image) {
    return {static_cast<uint8_t*>(image.data), image.rowBytes, image.bounds.x1, image.bounds.y1, image.bounds.x2,
            image.bounds.y2};
}

// One slice of the window's rows per thread of the host's multithread suite; the threads
// share only the flag a failed slice sets.
struct ThreadedMove {
    const BandMove* move;
    std::atomic<bool> failed{false};
};
constexpr unsigned kMaxThreads = 64;
// Smaller windows stay on the render's own thread: a thread costs more than it moves.
constexpr uint64_t kThreadedBytes = uint64_t{1} << 20;

void MoveSlice(unsigned index, unsigned count, void* arg) {
    auto* job = static_cast<ThreadedMove*>(arg);
    const BandMove& move = *job->move;
    const int64_t rows = move.windowY2 - move.windowY1;
    const auto y1 = static_cast<int32_t>(move.windowY1 + rows * index / count);
    const auto y2 = static_cast<int32_t>(move.windowY1 + rows * (index + 1) / count);
    if (!MoveBands(move, y1, y2)) job->failed = true;
}

bool MoveAll(const BandMove& move) {
    const int64_t rows = move.windowY2 - move.windowY1;
    const uint64_t bytes = uint64_t(rows) * uint64_t(move.windowX2 - move.windowX1) * uint64_t(move.pixelBytes);
    unsigned threads = 1;
    if (gSuites.thread && bytes >= kThreadedBytes && gSuites.thread->multiThreadNumCPUs(&threads) != kOfxStatOK)
        threads = 1;
    if (threads > kMaxThreads) threads = kMaxThreads;
    if (threads > rows / 16) threads = static_cast<unsigned>(rows / 16);
    if (threads > 1) {
        ThreadedMove job;
        job.move = &move;
        if (gSuites.thread->multiThread(MoveSlice, threads, &job) == kOfxStatOK) return !job.failed;
    }
    return MoveBands(move, move.windowY1, move.windowY2);
}

OfxStatus Render(OfxImageEffectHandle effect, OfxPropertySetHandle inArgs) {
    const OfxPropertySuiteV1& prop = *gSuites.property;
    OfxTime time = 0;
    int window[4] = {0, 0, 0, 0};
    double scale[2] = {1, 1};
    if (prop.propGetDouble(inArgs, kOfxPropTime, 0, &time) != kOfxStatOK ||
        prop.propGetIntN(inArgs, kOfxImageEffectPropRenderWindow, 4, window) != kOfxStatOK ||
        prop.propGetDoubleN(inArgs, kOfxImageEffectPropRenderScale, 2, scale) != kOfxStatOK)
        return kOfxStatErrBadHandle;

    OfxImageClipHandle sourceClip = nullptr, outputClip = nullptr;
    OfxPropertySetHandle sourceClipProps = nullptr, outputClipProps = nullptr;
    OfxParamSetHandle params = nullptr;
    OfxParamHandle vertical = nullptr, bandSize = nullptr;
    if (gSuites.effect->clipGetHandle(effect, kOfxImageEffectSimpleSourceClipName, &sourceClip, &sourceClipProps) !=
            kOfxStatOK ||
        gSuites.effect->clipGetHandle(effect, kOfxImageEffectOutputClipName, &outputClip, &outputClipProps) != kOfxStatOK ||
        gSuites.effect->getParamSet(effect, &params) != kOfxStatOK ||
        gSuites.parameter->paramGetHandle(params, kVerticalParam, &vertical, nullptr) != kOfxStatOK ||
        gSuites.parameter->paramGetHandle(params, kBandSizeParam, &bandSize, nullptr) != kOfxStatOK)
        return kOfxStatErrBadHandle;

    RenderImages images;
    if (gSuites.effect->clipGetImage(sourceClip, time, nullptr, &images.source) != kOfxStatOK) images.source = nullptr;
    if (gSuites.effect->clipGetImage(outputClip, time, nullptr, &images.output) != kOfxStatOK) images.output = nullptr;
    if (!images.source || !images.output) {
        PostError(gSuites, effect, "Band Mirror: the host gave no %s image", images.source ? "output" : "source");
        return kOfxStatFailed;
    }
    HostImage source, output;
    if (ReadImage(gSuites.property, images.source, &source) != kOfxStatOK ||
        ReadImage(gSuites.property, images.output, &output) != kOfxStatOK) {
        PostError(gSuites, effect, "Band Mirror: an image lacks its data, bounds, row bytes, depth or components");
        return kOfxStatFailed;
    }
    int32_t sourceBytes = 0, outputBytes = 0;
    OfxStatus status = CheckImage(effect, "source", source, sourceClipProps, &sourceBytes);
    if (status == kOfxStatOK) status = CheckImage(effect, "output", output, outputClipProps, &outputBytes);
    if (status != kOfxStatOK) return status;
    const OfxRectI renderWindow = {window[0], window[1], window[2], window[3]};
    if (renderWindow.x1 > renderWindow.x2 || renderWindow.y1 > renderWindow.y2 || !Inside(renderWindow, output.bounds) ||
        !Inside(renderWindow, source.bounds)) {
        PostError(gSuites, effect, "Band Mirror: the render window (%d,%d)-(%d,%d) is not inside both images",
                  renderWindow.x1, renderWindow.y1, renderWindow.x2, renderWindow.y2);
        return kOfxStatErrImageFormat;
    }

    int verticalValue = 0;
    double bandSizeValue = bandmirror::kDefaultBandSize;
    if (gSuites.parameter->paramGetValueAtTime(vertical, time, &verticalValue) != kOfxStatOK ||
        gSuites.parameter->paramGetValueAtTime(bandSize, time, &bandSizeValue) != kOfxStatOK)
        return kOfxStatErrBadHandle;

    BandMove move = {};
    move.source = PlaneOf(source);
    move.output = PlaneOf(output);
    move.windowX1 = renderWindow.x1;
    move.windowY1 = renderWindow.y1;
    move.windowX2 = renderWindow.x2;
    move.windowY2 = renderWindow.y2;
    move.pixelBytes = sourceBytes;
    move.vertical = verticalValue != 0;
    move.bandSize = BandSizeDrawn(bandSizeValue, move.vertical ? scale[0] : scale[1]);
    if (!PrepareBandMove(&move)) return kOfxStatErrImageFormat;
    std::vector<uint32_t> map;
    const int64_t count = move.vertical ? int64_t{source.bounds.x2} - source.bounds.x1
                                        : int64_t{source.bounds.y2} - source.bounds.y1;
    if (!bandmirror::BandIndexMap(move.vertical, move.bandSize, static_cast<uint32_t>(count), &map)) {
        PostError(gSuites, effect, "Band Mirror: no memory for a picture of %lld %s", static_cast<long long>(count),
                  move.vertical ? "columns" : "rows");
        return kOfxStatErrMemory;
    }
    move.map = map.data();
    if (!MoveAll(move)) return kOfxStatErrMemory;
    return kOfxStatOK;
}

// ---- The entry point and the plug-in -------------------------------------------------------

OfxStatus Dispatch(const char* action, OfxImageEffectHandle effect, OfxPropertySetHandle inArgs) {
    if (!std::strcmp(action, kOfxActionLoad)) return Load();
    if (!gLoaded) return kOfxStatFailed;
    if (!std::strcmp(action, kOfxActionUnload)) return Unload();
    if (!std::strcmp(action, kOfxActionDescribe)) return Describe(effect);
    if (!std::strcmp(action, kOfxImageEffectActionDescribeInContext)) return DescribeInContext(effect);
    // An instance keeps nothing of its own: its parameters are the host's.
    if (!std::strcmp(action, kOfxActionCreateInstance) || !std::strcmp(action, kOfxActionDestroyInstance))
        return kOfxStatOK;
    if (!std::strcmp(action, kOfxImageEffectActionRender)) return Render(effect, inArgs);
    return kOfxStatReplyDefault;
}

OfxStatus MainEntry(const char* action, const void* handle, OfxPropertySetHandle inArgs, OfxPropertySetHandle) {
    if (!action) return kOfxStatErrUnknown;
    try {
        return Dispatch(action, static_cast<OfxImageEffectHandle>(const_cast<void*>(handle)), inArgs);
    } catch (const std::bad_alloc&) {
        return kOfxStatErrMemory;
    } catch (...) {
        return kOfxStatFailed;
    }
}

void SetHost(OfxHost* host) { gHost = host; }

OfxPlugin gPlugin = {
    kOfxImageEffectPluginApi, 1, kIdentifier, BANDMIRROR_VERSION_MAJOR, BANDMIRROR_VERSION_MINOR, SetHost, MainEntry,
};

}  // namespace
}  // namespace bandmirror_ofx

extern "C" {

int OfxGetNumberOfPlugins(void) { return 1; }

OfxPlugin* OfxGetPlugin(int nth) { return nth == 0 ? &bandmirror_ofx::gPlugin : nullptr; }

}  // extern "C"
