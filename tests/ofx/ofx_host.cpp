// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "ofx_host.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <random>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace ofxtest {
namespace {

// Names the host sets that the plug-in's header has no need to declare.
constexpr char kPropName[] = "OfxPropName";
constexpr char kPropInstanceData[] = "OfxPropInstanceData";
constexpr char kFieldToRender[] = "OfxImageEffectPropFieldToRender";
constexpr char kFieldNone[] = "OfxImageFieldNone";
constexpr char kSequentialRender[] = "OfxImageEffectPropSequentialRenderStatus";
constexpr char kInteractiveRender[] = "OfxImageEffectPropInteractiveRenderStatus";

// What every host of the process saw: the suites' functions carry no host of their own.
struct Log {
    // Guards the four containers below. The suites' functions can run on several render threads at
    // once, so each access to those containers takes this lock; the two atomics are read and
    // written without it.
    std::mutex mutex;
    std::vector<std::string> refusals;
    std::vector<Message> messages;
    std::vector<std::string> suitesAsked;
    // Owns each property set given out by clipGetImage, keyed by its own address, until
    // clipReleaseImage erases it. What remains in the map is therefore exactly the images not yet
    // released, which ImagesOut counts.
    std::map<OfxPropertySetHandle, std::unique_ptr<OfxPropertySetStruct>> images;
    // Counts multiThread calls that asked for more than one thread; a call with a count of 1 is
    // left out.
    std::atomic<int> threadCalls{0};
    // The processor count reported to the plug-in. The constructor of Host overwrites it, so the
    // host built last decides it for the whole process.
    std::atomic<unsigned> threads{4};
};
// A function-local static, built on first use, with initialisation that the language makes
// thread-safe. It lives until the process ends, so its contents carry over from one test and one
// host to the next.
Log& TheLog() {
    static Log log;
    return log;
}

// Takes the log's lock itself. The mutex is not recursive, so code that already holds the lock
// must push to `refusals` directly, as clipReleaseImage does, or it would deadlock.
void Refusal(const std::string& what) {
    std::lock_guard<std::mutex> lock(TheLog().mutex);
    TheLog().refusals.push_back(what);
}

const char* TypeName(PropType type) {
    switch (type) {
        case PropType::Int: return "int";
        case PropType::Double: return "double";
        case PropType::String: return "string";
        default: return "pointer";
    }
}

// The property `name` of `set` for a call of `type` at `index` (-1: a whole-set call of
// `index`-less kind), or null after a refusal that names the fault.
Property* Checked(OfxPropertySetHandle set, const char* name, PropType type, const char* call, OfxStatus* status) {
    // The checks run in this order because the later messages are built from `set->kind` and
    // `name`, which must first be known to be non-null. Every path writes `*status`, so callers
    // can return it unchanged when they get null.
    if (!set || !name) {
        Refusal(std::string(call) + ": a null property set or name");
        *status = kOfxStatErrBadHandle;
        return nullptr;
    }
    auto found = set->properties.find(name);
    if (found == set->properties.end()) {
        Refusal(std::string(call) + ": " + set->kind + " has no property " + name);
        *status = kOfxStatErrUnknown;
        return nullptr;
    }
    // Types must match exactly; nothing is converted. Asking for an Int property through
    // propGetDouble is a refusal, not a widening. Values<T> depends on this, since it picks the
    // vector by T without looking at the property's type.
    if (found->second.type != type) {
        Refusal(std::string(call) + ": " + set->kind + "'s " + name + " is " + TypeName(found->second.type) + ", not " +
                TypeName(type));
        *status = kOfxStatErrValue;
        return nullptr;
    }
    *status = kOfxStatOK;
    return &found->second;
}

// A fixed dimension sets the limit by itself. A dimension of 0 marks an open list, which may be
// written one place past its end but read only where it has values: with 2 entries, index 2 can be
// set and so append, while a read stops at index 1.
bool IndexRefused(OfxPropertySetHandle set, const char* name, const Property& p, int index, bool setting, const char* call) {
    const int limit = p.dimension > 0 ? p.dimension : setting ? p.Count() + 1 : p.Count();
    if (index >= 0 && index < limit) return false;
    Refusal(std::string(call) + ": " + set->kind + "'s " + name + " has no index " + std::to_string(index));
    return true;
}

// Maps a C++ type to the vector that stores it. The primary template has no body, so a type
// without a specialisation fails to link. Call it only after Checked has confirmed the property's
// type, or it yields a vector the property does not use.
template <typename T>
std::vector<T>& Values(Property& p);
template <> std::vector<int>& Values(Property& p) { return p.ints; }
template <> std::vector<double>& Values(Property& p) { return p.doubles; }
template <> std::vector<std::string>& Values(Property& p) { return p.strings; }
template <> std::vector<void*>& Values(Property& p) { return p.pointers; }

// Shared body of the single-value setters: Checked finds the property and verifies its type,
// IndexRefused verifies the place, and only then is the value stored. `T(value)` makes the set's
// own copy of a string, so the plug-in's buffer need not outlive the call.
template <typename T, typename In>
OfxStatus SetOne(OfxPropertySetHandle set, const char* name, int index, In value, PropType type, const char* call) {
    OfxStatus status;
    Property* p = Checked(set, name, type, call, &status);
    if (!p) return status;
    if (IndexRefused(set, name, *p, index, true, call)) return kOfxStatErrBadIndex;
    auto& values = Values<T>(*p);
    // Grows an open list by the one place IndexRefused allows: index 2 on a list of two resizes it
    // to three. A property declared with a fixed dimension already has its full size.
    if (index >= static_cast<int>(values.size())) values.resize(index + 1);
    values[index] = T(value);
    return kOfxStatOK;
}

// Array form of SetOne. The caller's array must hold at least `count` elements, as the loop reads
// them all.
template <typename T, typename In>
OfxStatus SetMany(OfxPropertySetHandle set, const char* name, int count, const In* value, PropType type, const char* call) {
    OfxStatus status;
    Property* p = Checked(set, name, type, call, &status);
    if (!p) return status;
    if (count <= 0 || IndexRefused(set, name, *p, count - 1, true, call)) return kOfxStatErrBadIndex;
    auto& values = Values<T>(*p);
    if (count > static_cast<int>(values.size())) values.resize(count);
    for (int i = 0; i < count; ++i) values[i] = T(value[i]);
    return kOfxStatOK;
}

// Shared body of the single-value getters. `out` turns the stored value into what the C interface
// returns, which matters for strings, stored as std::string but handed out as char*. A null
// `value` returns an error without recording a refusal, because the `||` stops before
// IndexRefused.
template <typename T, typename Out>
OfxStatus GetOne(OfxPropertySetHandle set, const char* name, int index, Out* value, PropType type, const char* call,
                 Out (*out)(T&)) {
    OfxStatus status;
    Property* p = Checked(set, name, type, call, &status);
    if (!p) return status;
    if (!value || IndexRefused(set, name, *p, index, false, call)) return kOfxStatErrBadIndex;
    *value = out(Values<T>(*p)[index]);
    return kOfxStatOK;
}

template <typename T, typename Out>
OfxStatus GetMany(OfxPropertySetHandle set, const char* name, int count, Out* value, PropType type, const char* call,
                  Out (*out)(T&)) {
    OfxStatus status;
    Property* p = Checked(set, name, type, call, &status);
    if (!p) return status;
    // Testing the last index, `count - 1`, covers all the lower ones. Asking for 4 values of a
    // property of dimension 4 tests index 3 and passes; asking for 5 tests index 4 and is refused
    // before anything is written.
    if (!value || count <= 0 || IndexRefused(set, name, *p, count - 1, false, call)) return kOfxStatErrBadIndex;
    for (int i = 0; i < count; ++i) value[i] = out(Values<T>(*p)[i]);
    return kOfxStatOK;
}

int AsInt(int& v) { return v; }
double AsDouble(double& v) { return v; }
// Takes a reference so that the pointer leads into the stored string and not into a temporary
// copy. It stays usable only until that property is set again or its set is destroyed; an empty
// string still gives a valid pointer to its terminator.
char* AsString(std::string& v) { return &v[0]; }
void* AsPointer(void*& v) { return v; }

// The entries are positional and must keep the order of the fields in OfxPropertySuiteV1. Lambdas
// without captures convert to plain function pointers, which is why none of them can hold a host
// and all reporting goes through the shared log.
const OfxPropertySuiteV1 kPropertySuite = {
    [](OfxPropertySetHandle s, const char* n, int i, void* v) { return SetOne<void*>(s, n, i, v, PropType::Pointer, "propSetPointer"); },
    [](OfxPropertySetHandle s, const char* n, int i, const char* v) {
        // A null string is stored as an empty one, since constructing a std::string from a null
        // pointer is undefined.
        return SetOne<std::string>(s, n, i, v ? v : "", PropType::String, "propSetString");
    },
    [](OfxPropertySetHandle s, const char* n, int i, double v) { return SetOne<double>(s, n, i, v, PropType::Double, "propSetDouble"); },
    [](OfxPropertySetHandle s, const char* n, int i, int v) { return SetOne<int>(s, n, i, v, PropType::Int, "propSetInt"); },
    [](OfxPropertySetHandle s, const char* n, int c, void* const* v) {
        return SetMany<void*>(s, n, c, v, PropType::Pointer, "propSetPointerN");
    },
    [](OfxPropertySetHandle s, const char* n, int c, const char* const* v) {
        return SetMany<std::string>(s, n, c, v, PropType::String, "propSetStringN");
    },
    [](OfxPropertySetHandle s, const char* n, int c, const double* v) {
        return SetMany<double>(s, n, c, v, PropType::Double, "propSetDoubleN");
    },
    [](OfxPropertySetHandle s, const char* n, int c, const int* v) { return SetMany<int>(s, n, c, v, PropType::Int, "propSetIntN"); },
    [](OfxPropertySetHandle s, const char* n, int i, void** v) {
        return GetOne<void*>(s, n, i, v, PropType::Pointer, "propGetPointer", AsPointer);
    },
    [](OfxPropertySetHandle s, const char* n, int i, char** v) {
        return GetOne<std::string>(s, n, i, v, PropType::String, "propGetString", AsString);
    },
    [](OfxPropertySetHandle s, const char* n, int i, double* v) {
        return GetOne<double>(s, n, i, v, PropType::Double, "propGetDouble", AsDouble);
    },
    [](OfxPropertySetHandle s, const char* n, int i, int* v) { return GetOne<int>(s, n, i, v, PropType::Int, "propGetInt", AsInt); },
    [](OfxPropertySetHandle s, const char* n, int c, void** v) {
        return GetMany<void*>(s, n, c, v, PropType::Pointer, "propGetPointerN", AsPointer);
    },
    [](OfxPropertySetHandle s, const char* n, int c, char** v) {
        return GetMany<std::string>(s, n, c, v, PropType::String, "propGetStringN", AsString);
    },
    [](OfxPropertySetHandle s, const char* n, int c, double* v) {
        return GetMany<double>(s, n, c, v, PropType::Double, "propGetDoubleN", AsDouble);
    },
    [](OfxPropertySetHandle s, const char* n, int c, int* v) { return GetMany<int>(s, n, c, v, PropType::Int, "propGetIntN", AsInt); },
    [](OfxPropertySetHandle, const char* n) {
        Refusal(std::string("propReset of ") + (n ? n : "?") + ": not a call this host offers");
        return kOfxStatErrUnsupported;
    },
    [](OfxPropertySetHandle s, const char* n, int* count) {
        // Null arguments here return an error without a refusal, unlike in the getters and
        // setters, which go through Checked. No type is checked either, as a dimension can be
        // asked of a property of any type.
        if (!s || !n || !count) return kOfxStatErrBadHandle;
        auto found = s->properties.find(n);
        if (found == s->properties.end()) {
            Refusal("propGetDimension: " + s->kind + " has no property " + n);
            return kOfxStatErrUnknown;
        }
        *count = found->second.Count();
        return kOfxStatOK;
    },
};

// ---- Image effect suite --------------------------------------------------------------------

void DeclareClipProps(OfxPropertySetStruct* props) {
    // The only open list among the clip properties: the plug-in appends one entry for each
    // component type it supports. The others hold one Int each, zero until set.
    props->Declare(kOfxImageEffectPropSupportedComponents, PropType::String, 0);
    props->Declare(kOfxImageEffectPropSupportsTiles, PropType::Int, 1);
    props->Declare(kOfxImageEffectPropTemporalClipAccess, PropType::Int, 1);
    props->Declare(kOfxImageClipPropOptional, PropType::Int, 1);
}

// Answers a suite entry this host does not implement. It records a refusal as well as returning an
// error, so the call shows up in Refusals() even when the plug-in ignores the status.
OfxStatus Unsupported(const char* call) {
    Refusal(std::string(call) + ": not a call this host offers");
    return kOfxStatErrUnsupported;
}

// Entries follow the field order of OfxImageEffectSuiteV1. Several have the same signature, such
// as imageMemoryFree and imageMemoryUnlock, so swapping two of those would still compile.
const OfxImageEffectSuiteV1 kImageEffectSuite = {
    [](OfxImageEffectHandle e, OfxPropertySetHandle* p) {
        if (!e || !p) return kOfxStatErrBadHandle;
        *p = &e->props;
        return kOfxStatOK;
    },
    [](OfxImageEffectHandle e, OfxParamSetHandle* p) {
        if (!e || !p) return kOfxStatErrBadHandle;
        *p = &e->params;
        return kOfxStatOK;
    },
    [](OfxImageEffectHandle e, const char* name, OfxPropertySetHandle* p) {
        if (!e || !name || !p) return kOfxStatErrBadHandle;
        // A second definition under the same name is turned away, so the handle given out for the
        // first stays valid; replacing the entry would destroy the set it points to.
        if (e->clips.count(name)) return kOfxStatErrExists;
        auto clip = std::make_unique<OfxImageClipStruct>();
        clip->name = name;
        clip->props.host = e->props.host;
        clip->props.kind = std::string("clip descriptor ") + name;
        DeclareClipProps(&clip->props);
        *p = &clip->props;
        // Moving the unique_ptr into the map does not move the clip itself, so the property set
        // handle written to `*p` above keeps its address.
        e->clips[name] = std::move(clip);
        return kOfxStatOK;
    },
    [](OfxImageEffectHandle e, const char* name, OfxImageClipHandle* c, OfxPropertySetHandle* p) {
        if (!e || !name || !c) return kOfxStatErrBadHandle;
        auto found = e->clips.find(name);
        if (found == e->clips.end()) return kOfxStatErrUnknown;
        *c = found->second.get();
        // The property set is optional: a caller that wants only the clip handle passes null for
        // it.
        if (p) *p = &found->second->props;
        return kOfxStatOK;
    },
    [](OfxImageClipHandle c, OfxPropertySetHandle* p) {
        if (!c || !p) return kOfxStatErrBadHandle;
        *p = &c->props;
        return kOfxStatOK;
    },
    [](OfxImageClipHandle c, OfxTime, const OfxRectD*, OfxPropertySetHandle* out) {
        if (!c || !out) return kOfxStatErrBadHandle;
        // A clip without an attached image answers kOfxStatFailed and records no refusal, so a
        // test can leave a clip unconnected on purpose.
        if (!c->image) return kOfxStatFailed;
        TestImage& image = *c->image;
        // Each call builds a new property set, so two fetches of one clip give two handles, and
        // each needs its own release. The requested time and region are ignored; the caller gets
        // the whole attached image.
        auto props = std::make_unique<OfxPropertySetStruct>();
        props->host = c->props.host;
        props->kind = c->name + " image";
        props->Declare(kOfxImagePropData, PropType::Pointer, 1);
        props->Declare(kOfxImagePropBounds, PropType::Int, 4);
        props->Declare(kOfxImagePropRowBytes, PropType::Int, 1);
        props->Declare(kOfxImageEffectPropPixelDepth, PropType::String, 1);
        props->Declare(kOfxImageEffectPropComponents, PropType::String, 1);
        // The set carries a pointer into the TestImage's own buffer, not a copy of the pixels. The
        // TestImage must therefore outlive the plug-in's use of the handle.
        props->SetPointer(kOfxImagePropData, image.origin);
        props->SetInts(kOfxImagePropBounds, {image.bounds.x1, image.bounds.y1, image.bounds.x2, image.bounds.y2});
        props->SetInts(kOfxImagePropRowBytes, {static_cast<int>(image.rowBytes)});
        // Depth and components come from the image itself, not from the clip's properties, which
        // SetClipImage can make different.
        props->SetStrings(kOfxImageEffectPropPixelDepth, {image.depth});
        props->SetStrings(kOfxImageEffectPropComponents, {image.components});
        *out = props.get();
        std::lock_guard<std::mutex> lock(TheLog().mutex);
        // Hands ownership to the log. std::move is only a cast, and the transfer happens inside
        // the assignment, so `props.get()` still gives the right key here.
        TheLog().images[props.get()] = std::move(props);
        return kOfxStatOK;
    },
    [](OfxPropertySetHandle image) {
        std::lock_guard<std::mutex> lock(TheLog().mutex);
        // Erasing frees the property set, so the handle is dead afterwards. Releasing the same
        // handle twice, or passing one that never came from clipGetImage, finds no entry and is
        // recorded as a refusal; the push is direct because the lock is already held.
        if (!TheLog().images.erase(image)) {
            TheLog().refusals.push_back("clipReleaseImage: not an image this host handed out");
            return kOfxStatErrBadHandle;
        }
        return kOfxStatOK;
    },
    [](OfxImageClipHandle c, OfxTime, OfxRectD* bounds) {
        if (!c || !bounds) return kOfxStatErrBadHandle;
        if (!c->image) return kOfxStatFailed;
        // The region of definition is the attached image's bounds converted to double, the same
        // for every time asked.
        const OfxRectI& b = c->image->bounds;
        *bounds = {double(b.x1), double(b.y1), double(b.x2), double(b.y2)};
        return kOfxStatOK;
    },
    [](OfxImageEffectHandle) { return 0; },
    [](OfxImageEffectHandle, size_t, OfxImageMemoryHandle*) { return Unsupported("imageMemoryAlloc"); },
    [](OfxImageMemoryHandle) { return Unsupported("imageMemoryFree"); },
    [](OfxImageMemoryHandle, void**) { return Unsupported("imageMemoryLock"); },
    [](OfxImageMemoryHandle) { return Unsupported("imageMemoryUnlock"); },
};

// ---- Parameter suite -----------------------------------------------------------------------

OfxStatus ReadValue(OfxParamHandle param, double time, va_list args) {
    // The variadic argument carries no type, so the parameter's type decides how it is read: an
    // int* for a boolean and a double* for anything else. The plug-in must pass the matching
    // pointer, as a mismatch cannot be detected here.
    const double value = param->ValueAt(time);
    if (param->type == kOfxParamTypeBoolean) {
        int* out = va_arg(args, int*);
        if (!out) return kOfxStatErrBadHandle;
        *out = value != 0;
    } else {
        double* out = va_arg(args, double*);
        if (!out) return kOfxStatErrBadHandle;
        *out = value;
    }
    return kOfxStatOK;
}

// Reads the value at time 0. For a parameter without keys that is its plain value; for an animated
// one it is whatever ValueAt gives at 0.
OfxStatus ParamGetValue(OfxParamHandle param, ...) {
    if (!param) return kOfxStatErrBadHandle;
    va_list args;
    va_start(args, param);
    // After ReadValue has taken an argument from `args`, the list may only be passed to va_end
    // here; reading from it again would be undefined.
    const OfxStatus status = ReadValue(param, 0, args);
    va_end(args);
    return status;
}

OfxStatus ParamGetValueAtTime(OfxParamHandle param, OfxTime time, ...) {
    if (!param) return kOfxStatErrBadHandle;
    va_list args;
    va_start(args, time);
    const OfxStatus status = ReadValue(param, time, args);
    va_end(args);
    return status;
}

// These stubs are named functions because they must match the variadic signatures of the suite.
// They never touch the extra arguments, so they need no va_list.
OfxStatus ParamUnsupportedAt(OfxParamHandle, OfxTime, ...) { return Unsupported("paramGetDerivative"); }
OfxStatus ParamUnsupportedIntegral(OfxParamHandle, OfxTime, OfxTime, ...) { return Unsupported("paramGetIntegral"); }
OfxStatus ParamUnsupportedSet(OfxParamHandle, ...) { return Unsupported("paramSetValue"); }
OfxStatus ParamUnsupportedSetAt(OfxParamHandle, OfxTime, ...) { return Unsupported("paramSetValueAtTime"); }

// Positional, in the field order of OfxParameterSuiteV1. Definition, lookup, reading and the key
// count work; the remaining entries record a refusal.
const OfxParameterSuiteV1 kParameterSuite = {
    [](OfxParamSetHandle set, const char* type, const char* name, OfxPropertySetHandle* props) {
        if (!set || !type || !name) return kOfxStatErrBadHandle;
        // Only booleans and doubles can be defined, the two kinds that ReadValue,
        // DeclareParamProps and NewInstance between them know how to store, default and return.
        if (std::string(type) != kOfxParamTypeBoolean && std::string(type) != kOfxParamTypeDouble) {
            Refusal(std::string("paramDefine: parameters of type ") + type + " are not offered");
            return kOfxStatErrUnsupported;
        }
        if (set->params.count(name)) return kOfxStatErrExists;
        auto param = std::make_unique<OfxParamStruct>();
        param->type = type;
        param->props.host = set->props.host;
        param->props.kind = std::string("parameter ") + name;
        // The properties depend on the type, so they are declared before the handle is given out
        // and the plug-in can set a default or a range straight away.
        Host::DeclareParamProps(&param->props, type);
        if (props) *props = &param->props;
        set->params[name] = std::move(param);
        return kOfxStatOK;
    },
    [](OfxParamSetHandle set, const char* name, OfxParamHandle* param, OfxPropertySetHandle* props) {
        if (!set || !name || !param) return kOfxStatErrBadHandle;
        auto found = set->params.find(name);
        // An unknown parameter name is recorded as a refusal, whereas clipGetHandle returns only
        // an error for an unknown clip.
        if (found == set->params.end()) {
            Refusal(std::string("paramGetHandle: no parameter ") + name);
            return kOfxStatErrUnknown;
        }
        *param = found->second.get();
        if (props) *props = &found->second->props;
        return kOfxStatOK;
    },
    [](OfxParamSetHandle set, OfxPropertySetHandle* props) {
        if (!set || !props) return kOfxStatErrBadHandle;
        *props = &set->props;
        return kOfxStatOK;
    },
    [](OfxParamHandle param, OfxPropertySetHandle* props) {
        if (!param || !props) return kOfxStatErrBadHandle;
        *props = &param->props;
        return kOfxStatOK;
    },
    ParamGetValue,
    ParamGetValueAtTime,
    ParamUnsupportedAt,
    ParamUnsupportedIntegral,
    ParamUnsupportedSet,
    ParamUnsupportedSetAt,
    [](OfxParamHandle param, unsigned int* count) {
        if (!param || !count) return kOfxStatErrBadHandle;
        *count = static_cast<unsigned>(param->keys.size());
        return kOfxStatOK;
    },
    [](OfxParamHandle, unsigned int, OfxTime*) { return Unsupported("paramGetKeyTime"); },
    [](OfxParamHandle, OfxTime, int, int*) { return Unsupported("paramGetKeyIndex"); },
    [](OfxParamHandle, OfxTime) { return Unsupported("paramDeleteKey"); },
    [](OfxParamHandle) { return Unsupported("paramDeleteAllKeys"); },
    [](OfxParamHandle, OfxParamHandle, OfxTime, const OfxRangeD*) { return Unsupported("paramCopy"); },
    [](OfxParamSetHandle, const char*) { return Unsupported("paramEditBegin"); },
    [](OfxParamSetHandle) { return Unsupported("paramEditEnd"); },
};

// ---- Multithread suite: real threads -------------------------------------------------------

thread_local unsigned tThreadIndex = 0;
// Set on threads started by multiThread and left false elsewhere, so multiThreadIsSpawnedThread
// can tell the two apart. Being thread-local, it needs no reset: it goes when the thread ends.
thread_local bool tSpawned = false;

}  // namespace
}  // namespace ofxtest

// Defined in the global namespace, where the suite's handle type expects it, hence the namespaces
// closed above and reopened below. The mutex is recursive, so a thread that holds it may lock it
// again, provided it unlocks as many times.
struct OfxMutex {
    std::recursive_mutex mutex;
};

namespace ofxtest {
namespace {

// Positional like the other suites. Lock and unlock have the same signature, so the compiler would
// not notice if they changed places.
const OfxMultiThreadSuiteV1 kMultiThreadSuite = {
    [](OfxThreadFunctionV1 func, unsigned int count, void* arg) {
        // A count of zero is rejected before any thread starts. A count of 1 still runs on a new
        // thread, not on the caller's.
        if (!func || count == 0) return kOfxStatErrValue;
        std::vector<std::thread> threads;
        for (unsigned i = 0; i < count; ++i)
            threads.emplace_back([=] {
                // The index must be set before `func` runs, because the plug-in may ask for it
                // through multiThreadIndex as well as receive it as an argument.
                tThreadIndex = i;
                tSpawned = true;
                func(i, count, arg);
            });
        // Waits for all the threads before returning, so `arg` may point to the caller's stack and
        // the work is complete when the plug-in continues.
        for (auto& thread : threads) thread.join();
        if (count > 1) ++TheLog().threadCalls;
        return kOfxStatOK;
    },
    [](unsigned int* count) {
        if (!count) return kOfxStatErrBadHandle;
        *count = TheLog().threads.load();
        return kOfxStatOK;
    },
    [](unsigned int* index) {
        if (!index) return kOfxStatErrBadHandle;
        *index = tThreadIndex;
        return kOfxStatOK;
    },
    [] { return tSpawned ? 1 : 0; },
    [](OfxMutexHandle* mutex, int) {
        if (!mutex) return kOfxStatErrBadHandle;
        *mutex = new OfxMutex;
        return kOfxStatOK;
    },
    [](const OfxMutexHandle mutex) {
        // Deleting a null handle does nothing. The lock, unlock and try-lock entries below
        // dereference theirs, so they need a live mutex from mutexCreate.
        delete mutex;
        return kOfxStatOK;
    },
    [](const OfxMutexHandle mutex) {
        mutex->mutex.lock();
        return kOfxStatOK;
    },
    [](const OfxMutexHandle mutex) {
        mutex->mutex.unlock();
        return kOfxStatOK;
    },
    [](const OfxMutexHandle mutex) { return mutex->mutex.try_lock() ? kOfxStatOK : kOfxStatFailed; },
};

// Variadic, so it is a named function and not a lambda in the table. It keeps only the message
// type and the formatted text; the effect handle and the message id are dropped.
OfxStatus PostMessage(void*, const char* type, const char*, const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    // vsnprintf writes at most 1023 characters and a terminator, so a longer message is cut short
    // and does not overrun `text`. The formatting is done before the lock is taken, to keep the
    // lock brief.
    std::vsnprintf(text, sizeof text, format ? format : "", args);
    va_end(args);
    std::lock_guard<std::mutex> lock(TheLog().mutex);
    TheLog().messages.push_back({type ? type : "", text});
    return kOfxStatOK;
}

const OfxMessageSuiteV1 kMessageSuite = {PostMessage};

// Lists what a descriptor of this host offers. A name absent from here, and not declared later by
// NewContextDescriptor or NewInstance, leads to a refusal when the plug-in touches it. The two
// lists with dimension 0 grow as the plug-in adds contexts and depths.
void DeclareEffectProps(OfxPropertySetStruct* props) {
    for (const char* name : {kOfxPropLabel, kOfxPropShortLabel, kOfxPropLongLabel, kOfxImageEffectPluginPropGrouping,
                             kOfxPropPluginDescription, kOfxImageEffectPluginRenderThreadSafety, kOfxPluginPropFilePath})
        props->Declare(name, PropType::String, 1);
    props->Declare(kOfxImageEffectPropSupportedContexts, PropType::String, 0);
    props->Declare(kOfxImageEffectPropSupportedPixelDepths, PropType::String, 0);
    for (const char* name :
         {kOfxImageEffectPluginPropSingleInstance, kOfxImageEffectPluginPropHostFrameThreading,
          kOfxImageEffectPropSupportsMultiResolution, kOfxImageEffectPropSupportsTiles, kOfxImageEffectPropTemporalClipAccess,
          kOfxImageEffectPropSupportsMultipleClipDepths, kOfxImageEffectPropSupportsMultipleClipPARs,
          kOfxImageEffectPluginPropFieldRenderTwiceAlways})
        props->Declare(name, PropType::Int, 1);
}

}  // namespace

// Counts the values actually held, in the one vector the type uses. For an open list this is its
// present length, not its declared dimension of 0.
int Property::Count() const {
    switch (type) {
        case PropType::Int: return static_cast<int>(ints.size());
        case PropType::Double: return static_cast<int>(doubles.size());
        case PropType::String: return static_cast<int>(strings.size());
        default: return static_cast<int>(pointers.size());
    }
}

// Bytes per pixel as channels times bytes per channel: RGB at short depth is 3 * 2 = 6.
// Unrecognised components count as four channels, and a depth other than byte or short as four
// bytes.
int PixelBytesOf(const std::string& components, const std::string& depth) {
    const int channels = components == kOfxImageComponentRGBA ? 4 : components == kOfxImageComponentRGB ? 3
                         : components == kOfxImageComponentAlpha                                  ? 1
                                                                                                  : 4;
    const int bytes = depth == kOfxBitDepthByte ? 1 : depth == kOfxBitDepthShort ? 2 : 4;
    return channels * bytes;
}

namespace {
// Lays out guard, rows, guard in one buffer. A 10 by 4 RGBA byte image with 8 bytes of padding has
// a stride of 10 * 4 + 8 = 48 and 4 * 48 = 192 bytes between the guards. `origin` points into the
// buffer, so the buffer must not be resized afterwards.
TestImage LaidOut(const std::string& components, const std::string& depth, OfxRectI bounds, int padding,
                  bool negativeRowBytes) {
    TestImage image;
    image.depth = depth;
    image.components = components;
    image.bounds = bounds;
    image.pixelBytes = PixelBytesOf(components, depth);
    const ptrdiff_t stride = ptrdiff_t(image.Width()) * image.pixelBytes + padding;
    const size_t rows = static_cast<size_t>(image.Height());
    image.buffer.resize(2 * TestImage::kGuard + rows * static_cast<size_t>(stride));
    uint8_t* first = image.buffer.data() + TestImage::kGuard;
    image.rowBytes = negativeRowBytes ? -stride : stride;
    // With negative row bytes the first row lies last in memory: for 4 rows of 48 bytes the origin
    // is `first` + 144, and three steps of -48 lead back to `first`. The test on `rows` keeps an
    // image without rows from computing `rows - 1` on an unsigned zero.
    image.origin = negativeRowBytes && rows ? first + (rows - 1) * stride : first;
    return image;
}
}  // namespace

// Fills the whole buffer, padding and guards included, with pseudo-random bytes. The sequence of
// std::mt19937 is fixed by the standard, so a seed gives the same image on every platform. At
// float depth the bytes form arbitrary bit patterns, NaN among the possible ones.
TestImage MakeImage(const std::string& components, const std::string& depth, OfxRectI bounds, int padding,
                    bool negativeRowBytes, uint32_t seed) {
    TestImage image = LaidOut(components, depth, bounds, padding, negativeRowBytes);
    std::mt19937 random(seed);
    for (auto& byte : image.buffer) byte = static_cast<uint8_t>(random());
    return image;
}

// Gives every byte the same known value, guards and padding included, so that a later write
// anywhere in the buffer can be found by comparing with `fill`.
TestImage MakeFilledImage(const std::string& components, const std::string& depth, OfxRectI bounds, int padding,
                          bool negativeRowBytes, uint8_t fill) {
    TestImage image = LaidOut(components, depth, bounds, padding, negativeRowBytes);
    std::fill(image.buffer.begin(), image.buffer.end(), fill);
    return image;
}

// ---- Property sets, parameters ---------------------------------------------------------------

}  // namespace ofxtest

// Creates the property with its values zero, empty or null, or as an empty list when `dimension`
// is 0. Declaring a name again replaces the old property and loses its values.
void OfxPropertySetStruct::Declare(const std::string& name, ofxtest::PropType type, int dimension) {
    ofxtest::Property p{type, dimension, {}, {}, {}, {}};
    if (dimension > 0) {
        p.ints.resize(type == ofxtest::PropType::Int ? dimension : 0);
        p.doubles.resize(type == ofxtest::PropType::Double ? dimension : 0);
        p.strings.resize(type == ofxtest::PropType::String ? dimension : 0);
        p.pointers.resize(type == ofxtest::PropType::Pointer ? dimension : 0);
    }
    properties[name] = p;
}
// These host-side setters bypass the suite's checks. An undeclared name throws std::out_of_range
// from `at`, while type and length go untested: the caller must use the declared type and supply
// as many values as the dimension, because IndexRefused goes by the dimension and not by the
// vector's size.
void OfxPropertySetStruct::SetInts(const std::string& name, std::vector<int> values) { properties.at(name).ints = std::move(values); }
void OfxPropertySetStruct::SetDoubles(const std::string& name, std::vector<double> values) {
    properties.at(name).doubles = std::move(values);
}
void OfxPropertySetStruct::SetStrings(const std::string& name, std::vector<std::string> values) {
    properties.at(name).strings = std::move(values);
}
void OfxPropertySetStruct::SetPointer(const std::string& name, void* value) { properties.at(name).pointers = {value}; }
// Returns null for a property that was not declared and records no refusal, as this is the host's
// own lookup and not a call of the plug-in's.
const ofxtest::Property* OfxPropertySetStruct::Find(const std::string& name) const {
    auto found = properties.find(name);
    return found == properties.end() ? nullptr : &found->second;
}

// Keys, when there are any, take precedence over the plain value and must be sorted by ascending
// time. Outside their range the first or last key's value holds; between two keys a double is
// interpolated linearly. With keys (0, 10) and (4, 30), time 1 gives 10 + 20 * 1 / 4 = 15.
double OfxParamStruct::ValueAt(double time) const {
    if (keys.empty()) return value;
    if (time <= keys.front().first) return keys.front().second;
    if (time >= keys.back().first) return keys.back().second;
    // The two returns above leave only times strictly between the first and last key, so the
    // search stops within the vector. It ends with t0 < time <= t1, which keeps the divisor below
    // from being zero.
    size_t next = 1;
    while (keys[next].first < time) ++next;
    const auto& [t0, v0] = keys[next - 1];
    const auto& [t1, v1] = keys[next];
    if (type == kOfxParamTypeBoolean) return v0;  // a boolean holds its key's value
    return v0 + (v1 - v0) * (time - t0) / (t1 - t0);
}

namespace ofxtest {

// A boolean's default is an Int and any other type's a Double; NewInstance reads the default back
// by that distinction. Booleans get no range, increment or digits, so a plug-in that sets those on
// one is refused.
void Host::DeclareParamProps(OfxPropertySetStruct* props, const std::string& type) {
    props->Declare(kOfxPropLabel, PropType::String, 1);
    props->Declare(kOfxParamPropHint, PropType::String, 1);
    props->Declare(kOfxParamPropAnimates, PropType::Int, 1);
    if (type == kOfxParamTypeBoolean) {
        props->Declare(kOfxParamPropDefault, PropType::Int, 1);
        return;
    }
    props->Declare(kOfxParamPropDefault, PropType::Double, 1);
    for (const char* name : {kOfxParamPropMin, kOfxParamPropMax, kOfxParamPropDisplayMin, kOfxParamPropDisplayMax,
                             kOfxParamPropIncrement})
        props->Declare(name, PropType::Double, 1);
    props->Declare(kOfxParamPropDigits, PropType::Int, 1);
    props->Declare(kOfxParamPropDoubleType, PropType::String, 1);
}

// ---- Host ----------------------------------------------------------------------------------

Host::Host(HostOptions options) : options_(options) {
    // The handle given to the plug-in is this property set, and its `host` member points back to
    // this object. The Host must therefore stay at its address for as long as the plug-in can call
    // fetchSuite.
    hostProps_ = NewSet("host");
    hostProps_->Declare(kPropName, PropType::String, 1);
    hostProps_->SetStrings(kPropName, {"org.mirrorkmx.TestHost"});
    host_.host = hostProps_.get();
    host_.fetchSuite = FetchSuite;
    TheLog().threads = options.threads;
}

Host::~Host() = default;

// Builds an empty set tied to this host. `kind` serves only to name the set in refusal messages;
// the caller still has to declare each property before it is set.
std::unique_ptr<OfxPropertySetStruct> Host::NewSet(const std::string& kind) {
    auto set = std::make_unique<OfxPropertySetStruct>();
    set->host = this;
    set->kind = kind;
    return set;
}

// A plain function pointer in the C interface, so it has no `this` and finds its Host through the
// property set the plug-in passes back.
const void* Host::FetchSuite(OfxPropertySetHandle hostProps, const char* name, int version) {
    if (!hostProps || !hostProps->host || !name) return nullptr;
    const HostOptions& o = hostProps->host->options_;
    {
        std::lock_guard<std::mutex> lock(TheLog().mutex);
        // Recorded before the version and the options are looked at, so SuitesAsked also shows
        // requests that were answered with null. An entry is the name, a space and the version.
        TheLog().suitesAsked.push_back(std::string(name) + " " + std::to_string(version));
    }
    if (version != 1) return nullptr;
    const std::string suite = name;
    // Each suite can be switched off through the host's options. The plug-in then gets null, just
    // as it would from a host that lacks the suite.
    if (suite == kOfxPropertySuite) return o.propertySuite ? &kPropertySuite : nullptr;
    if (suite == kOfxImageEffectSuite) return o.effectSuite ? &kImageEffectSuite : nullptr;
    if (suite == kOfxParameterSuite) return o.parameterSuite ? &kParameterSuite : nullptr;
    if (suite == kOfxMultiThreadSuite) return o.threadSuite ? &kMultiThreadSuite : nullptr;
    if (suite == kOfxMessageSuite) return o.messageSuite ? &kMessageSuite : nullptr;
    return nullptr;
}

std::unique_ptr<OfxImageEffectStruct> Host::NewDescriptor(const std::string& pluginPath) {
    auto effect = std::make_unique<OfxImageEffectStruct>();
    effect->props.host = this;
    effect->props.kind = "effect descriptor";
    DeclareEffectProps(&effect->props);
    // Removes properties after the full set is declared, to imitate a host that does not know
    // them. The list must not include kOfxPluginPropFilePath, since SetStrings on the next line
    // would throw for a missing name.
    for (const std::string& lacking : options_.descriptorLacks) effect->props.properties.erase(lacking);
    effect->props.SetStrings(kOfxPluginPropFilePath, {pluginPath});
    effect->params.props.host = this;
    effect->params.props.kind = "parameter set";
    return effect;
}

// Starts from the ordinary descriptor, so `descriptorLacks` applies here too, and adds the
// context, which the plain descriptor does not have.
std::unique_ptr<OfxImageEffectStruct> Host::NewContextDescriptor(const std::string& context) {
    auto effect = NewDescriptor("");
    effect->props.kind = "effect descriptor in " + context;
    effect->props.Declare(kOfxImageEffectPropContext, PropType::String, 1);
    effect->props.SetStrings(kOfxImageEffectPropContext, {context});
    return effect;
}

// Copies what the plug-in described into an object of its own: property sets, clips and parameters
// are duplicated, not shared, so changing an instance leaves the descriptor as it was and several
// instances can be made from one. No image is attached to the clips; SetClipImage does that.
std::unique_ptr<OfxImageEffectStruct> Host::NewInstance(const OfxImageEffectStruct& descriptor, const std::string& context) {
    auto instance = std::make_unique<OfxImageEffectStruct>();
    instance->props = descriptor.props;
    instance->props.kind = "effect instance";
    // Only instances have a place for instance data. Setting it on a descriptor is refused as an
    // unknown property.
    instance->props.Declare(kPropInstanceData, PropType::Pointer, 1);
    instance->params.props = descriptor.params.props;
    for (const auto& [name, clip] : descriptor.clips) {
        auto copy = std::make_unique<OfxImageClipStruct>();
        copy->name = name;
        copy->props = clip->props;
        copy->props.kind = "clip " + name;
        // Depth and components belong to a clip of an instance, not to its descriptor. They stay
        // empty strings until SetClipImage fills them.
        copy->props.Declare(kOfxImageEffectPropPixelDepth, PropType::String, 1);
        copy->props.Declare(kOfxImageEffectPropComponents, PropType::String, 1);
        instance->clips[name] = std::move(copy);
    }
    for (const auto& [name, param] : descriptor.params.params) {
        auto copy = std::make_unique<OfxParamStruct>();
        copy->type = param->type;
        copy->props = param->props;
        const Property* fallback = param->props.Find(kOfxParamPropDefault);
        // The starting value is the default the plug-in described, held as a double for both
        // types: a boolean default of 1 becomes 1.0, which ReadValue turns back into an int. A
        // default that was never set is the zero from Declare.
        copy->value = !fallback ? 0 : fallback->type == PropType::Int ? fallback->ints.at(0) : fallback->doubles.at(0);
        instance->params.params[name] = std::move(copy);
    }
    (void)context;
    return instance;
}

// Builds the argument set of one render action. The sequential and interactive flags are declared
// but not set, so they read as 0. The window is in the order x1, y1, x2, y2.
std::unique_ptr<OfxPropertySetStruct> Host::RenderArgs(double time, OfxRectI window, double scaleX, double scaleY) {
    auto args = NewSet("render arguments");
    args->Declare(kOfxPropTime, PropType::Double, 1);
    args->Declare(kOfxImageEffectPropRenderWindow, PropType::Int, 4);
    args->Declare(kOfxImageEffectPropRenderScale, PropType::Double, 2);
    args->Declare(kFieldToRender, PropType::String, 1);
    args->Declare(kSequentialRender, PropType::Int, 1);
    args->Declare(kInteractiveRender, PropType::Int, 1);
    args->SetDoubles(kOfxPropTime, {time});
    args->SetInts(kOfxImageEffectPropRenderWindow, {window.x1, window.y1, window.x2, window.y2});
    args->SetDoubles(kOfxImageEffectPropRenderScale, {scaleX, scaleY});
    args->SetStrings(kFieldToRender, {kFieldNone});
    return args;
}

// Returns a copy made under the lock, so the caller can go through it while threads still log. The
// list covers every host of the process and is never emptied, so a test must compare it with the
// count it saw at its start.
std::vector<std::string> Host::Refusals() const {
    std::lock_guard<std::mutex> lock(TheLog().mutex);
    return TheLog().refusals;
}
std::vector<Message> Host::Messages() const {
    std::lock_guard<std::mutex> lock(TheLog().mutex);
    return TheLog().messages;
}
// Empties the messages alone; refusals, requested suites and images still out are kept.
void Host::ClearMessages() {
    std::lock_guard<std::mutex> lock(TheLog().mutex);
    TheLog().messages.clear();
}
std::vector<std::string> Host::SuitesAsked() const {
    std::lock_guard<std::mutex> lock(TheLog().mutex);
    return TheLog().suitesAsked;
}
// Images fetched by the plug-in and not yet released, over all hosts of the process. It should be
// 0 once a render has returned.
int Host::ImagesOut() const {
    std::lock_guard<std::mutex> lock(TheLog().mutex);
    return static_cast<int>(TheLog().images.size());
}
int Host::ThreadCalls() const { return TheLog().threadCalls.load(); }

// ---- Binary --------------------------------------------------------------------------------

std::string Binary::BinaryPath(const std::string& bundle) {
    std::string name = bundle;
    while (!name.empty() && (name.back() == '/' || name.back() == '\\')) name.pop_back();
    // The stem is the last path component without ".bundle", and the trailing separators are gone
    // by now, so that component is not empty for a path like "out/foo.ofx.bundle/". On Linux that
    // path gives "out/foo.ofx.bundle/Contents/Linux-x86-64/foo.ofx".
    const size_t slash = name.find_last_of("/\\");
    std::string stem = slash == std::string::npos ? name : name.substr(slash + 1);
    const std::string suffix = ".bundle";
    // The strict comparison leaves a directory named just ".bundle" alone, so the stem is never
    // cut down to nothing.
    if (stem.size() > suffix.size() && stem.compare(stem.size() - suffix.size(), suffix.size(), suffix) == 0)
        stem.resize(stem.size() - suffix.size());
#ifdef _WIN32
    const char* arch = "Win64";
#else
    const char* arch = "Linux-x86-64";
#endif
    return name + "/Contents/" + arch + "/" + stem;
}

// Returns null on failure with the reason in `*error`, which must not be a null pointer; on
// success `*error` is left untouched.
std::unique_ptr<Binary> Binary::Open(const std::string& bundle, std::string* error) {
    const std::string path = BinaryPath(bundle);
    // Tested before loading so that a wrong bundle path gets its own message, apart from a binary
    // that exists but fails to load.
    if (!std::ifstream(path, std::ios::binary).good()) {
        *error = "no plug-in binary in the bundle: " + path + " is not there";
        return nullptr;
    }
    auto binary = std::unique_ptr<Binary>(new Binary);
    void* get = nullptr;
    void* count = nullptr;
#ifdef _WIN32
    HMODULE module = LoadLibraryA(path.c_str());
    if (!module) {
        *error = path + " does not load (error " + std::to_string(GetLastError()) + ")";
        return nullptr;
    }
    // Stored before the exports are looked up, so that an early return below unloads the module
    // through the destructor.
    binary->module_ = module;
    get = reinterpret_cast<void*>(GetProcAddress(module, "OfxGetPlugin"));
    count = reinterpret_cast<void*>(GetProcAddress(module, "OfxGetNumberOfPlugins"));
#else
    // RTLD_NOW makes an unresolved symbol fail here, with a message, and not at some later call.
    // RTLD_LOCAL keeps the plug-in's symbols from serving libraries loaded after it.
    binary->module_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!binary->module_) {
        *error = path + " does not load: " + dlerror();
        return nullptr;
    }
    get = dlsym(binary->module_, "OfxGetPlugin");
    count = dlsym(binary->module_, "OfxGetNumberOfPlugins");
#endif
    if (!get || !count) {
        *error = path + " is not an OpenFX binary: it does not export OfxGetNumberOfPlugins and OfxGetPlugin";
        return nullptr;
    }
    binary->get_ = reinterpret_cast<OfxGetPluginFunction*>(get);
    // The plug-in count is asked for once, on opening, and kept.
    binary->count_ = reinterpret_cast<OfxGetNumberOfPluginsFunction*>(count)();
    return binary;
}

// After this, every pointer obtained from the module is dead, its main entry included. Sessions
// must have made their last call, unload among them, before the Binary goes.
Binary::~Binary() {
    if (!module_) return;
#ifdef _WIN32
    FreeLibrary(static_cast<HMODULE>(module_));
#else
    dlclose(module_);
#endif
}

// ---- Session -------------------------------------------------------------------------------

OfxStatus Session::Action(const char* action, const void* handle, OfxPropertySetHandle in, OfxPropertySetHandle out) const {
    return plugin_->mainEntry(action, handle, in, out);
}

// setHost comes first because the plug-in needs the host to fetch its suites, which OpenFX lets it
// do from the load action on.
OfxStatus Session::Load() {
    plugin_->setHost(host_->Get());
    return Action(kOfxActionLoad, nullptr);
}

OfxStatus Session::Describe() {
    // The descriptor is stored in the session before the action runs and stays there whatever the
    // status, so a test can inspect what the plug-in set. Describing again replaces it.
    descriptor_ = host_->NewDescriptor(Binary::BinaryPath(bundle_));
    return Action(kOfxActionDescribe, descriptor_.get());
}

OfxStatus Session::DescribeInContext(const std::string& context) {
    auto descriptor = host_->NewContextDescriptor(context);
    auto args = host_->NewSet("describe-in-context arguments");
    // The context is given twice, on the descriptor and in the arguments, so the plug-in can read
    // it from either.
    args->Declare(kOfxImageEffectPropContext, PropType::String, 1);
    args->SetStrings(kOfxImageEffectPropContext, {context});
    const OfxStatus status = Action(kOfxImageEffectActionDescribeInContext, descriptor.get(), args.get());
    // Kept even when the action fails, so check the status before using it. Describing the same
    // context again destroys the earlier descriptor, and with it any pointer ContextDescriptor
    // returned for it.
    contexts_[context] = std::move(descriptor);
    return status;
}

OfxImageEffectStruct* Session::ContextDescriptor(const std::string& context) {
    auto found = contexts_.find(context);
    return found == contexts_.end() ? nullptr : found->second.get();
}

// Needs a previous DescribeInContext for the same context; without one it sets kOfxStatErrUnknown
// and the plug-in is not called.
std::unique_ptr<OfxImageEffectStruct> Session::CreateInstance(const std::string& context, OfxStatus* status) {
    OfxImageEffectStruct* descriptor = ContextDescriptor(context);
    if (!descriptor) {
        *status = kOfxStatErrUnknown;
        return nullptr;
    }
    auto instance = host_->NewInstance(*descriptor, context);
    *status = Action(kOfxActionCreateInstance, instance.get());
    // kOfxStatReplyDefault counts as success, as it means the plug-in has nothing to do for the
    // action. On any other status the instance is freed without a destroy action, since it was
    // never created on the plug-in's side.
    if (*status != kOfxStatOK && *status != kOfxStatReplyDefault) return nullptr;
    return instance;
}

// Takes ownership: the instance is still whole while the plug-in handles the action and is freed
// when this returns, whatever the status. Handles to its clips and parameters end with it.
OfxStatus Session::DestroyInstance(std::unique_ptr<OfxImageEffectStruct> instance) {
    return Action(kOfxActionDestroyInstance, instance.get());
}

OfxStatus Session::Render(OfxImageEffectStruct* instance, double time, OfxRectI window, double scaleX, double scaleY) {
    // The arguments live only for this one action, so the plug-in must not keep the handle after
    // it returns.
    auto args = host_->RenderArgs(time, window, scaleX, scaleY);
    return Action(kOfxImageEffectActionRender, instance, args.get());
}

OfxStatus Session::Unload() { return Action(kOfxActionUnload, nullptr); }

void SetParamValue(OfxImageEffectStruct* instance, const std::string& name, double value) {
    OfxParamStruct& param = *instance->params.params.at(name);
    // Keys would override the plain value in ValueAt, so they are dropped first. An unknown
    // parameter name throws from `at` above.
    param.keys.clear();
    param.value = value;
}

// `keys` are pairs of time and value, in ascending order of time, as ValueAt searches them without
// sorting. The plain value is kept and applies again if an empty list is given.
void SetParamKeys(OfxImageEffectStruct* instance, const std::string& name, std::vector<std::pair<double, double>> keys) {
    instance->params.params.at(name)->keys = std::move(keys);
}

// Attaches an image without taking ownership, so it must outlive the renders that use it; null
// disconnects the clip. `clipDepth` and `clipComponents` replace what the clip reports while the
// image's own set keeps the real format, which lets a test make the two disagree.
void SetClipImage(OfxImageEffectStruct* instance, const std::string& clip, TestImage* image, const char* clipDepth,
                  const char* clipComponents) {
    OfxImageClipStruct& c = *instance->clips.at(clip);
    c.image = image;
    c.props.SetStrings(kOfxImageEffectPropPixelDepth, {clipDepth ? clipDepth : image ? image->depth : ""});
    c.props.SetStrings(kOfxImageEffectPropComponents, {clipComponents ? clipComponents : image ? image->components : ""});
}

}  // namespace ofxtest
