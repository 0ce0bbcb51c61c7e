// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
//
// A small OpenFX host of the project's own, written from the OpenFX reference: it loads a
// plug-in binary from its bundle as a host does, hands it the property, image-effect,
// parameter, multithread and message suites, and runs its actions. Its property sets know
// each property's name, type and dimension and refuse anything else; every refusal is kept,
// and a test that sees one fails. Parameters animate: a value at a time comes from the key
// frames, linearly for doubles, held for booleans.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ofx/ofx_api.h"

namespace ofxtest {

enum class PropType { Int, Double, String, Pointer };

// One property: its values, of one type; a fixed dimension, or 0 for any number of values.
struct Property {
    PropType type;
    int dimension;
    std::vector<int> ints;
    std::vector<double> doubles;
    std::vector<std::string> strings;
    std::vector<void*> pointers;
    int Count() const;
};

class Host;
struct TestImage;

}  // namespace ofxtest

// The handles' structs, which the API leaves to the host.
struct OfxPropertySetStruct {
    ofxtest::Host* host;
    std::string kind;  // what the set is, for the refusals' words
    std::map<std::string, ofxtest::Property> properties;
    void Declare(const std::string& name, ofxtest::PropType type, int dimension);
    // Host-side access (no refusals: the host knows its own sets).
    void SetInts(const std::string& name, std::vector<int> values);
    void SetDoubles(const std::string& name, std::vector<double> values);
    void SetStrings(const std::string& name, std::vector<std::string> values);
    void SetPointer(const std::string& name, void* value);
    const ofxtest::Property* Find(const std::string& name) const;
};

struct OfxParamStruct {
    std::string type;  // kOfxParamTypeBoolean or kOfxParamTypeDouble
    OfxPropertySetStruct props;
    double value = 0;                              // the user's value where there are no keys
    std::vector<std::pair<double, double>> keys;  // (time, value), rising times
    double ValueAt(double time) const;
};

struct OfxParamSetStruct {
    OfxPropertySetStruct props;
    std::map<std::string, std::unique_ptr<OfxParamStruct>> params;
};

struct OfxImageClipStruct {
    std::string name;
    OfxPropertySetStruct props;
    ofxtest::TestImage* image = nullptr;  // what clipGetImage hands out, at any time
};

struct OfxImageEffectStruct {
    OfxPropertySetStruct props;
    OfxParamSetStruct params;
    std::map<std::string, std::unique_ptr<OfxImageClipStruct>> clips;
};

namespace ofxtest {

// A picture in a host's layout: bounds, rows from the bottom, rowBytes from one row to the one
// above (negative: rows run down in memory), padding after each row's pixels, and guard bytes
// before and after the whole buffer that nothing may write.
struct TestImage {
    std::string depth, components;
    OfxRectI bounds;
    int pixelBytes;
    ptrdiff_t rowBytes;
    std::vector<uint8_t> buffer;
    uint8_t* origin;  // pixel (x1, y1)
    static constexpr size_t kGuard = 64;
    int Width() const { return bounds.x2 - bounds.x1; }
    int Height() const { return bounds.y2 - bounds.y1; }
    uint8_t* Pixel(int x, int y) { return origin + (y - bounds.y1) * rowBytes + ptrdiff_t(x - bounds.x1) * pixelBytes; }
};

// Bytes a pixel of these components and depth takes, as the test host reads them.
int PixelBytesOf(const std::string& components, const std::string& depth);
// An image of random bytes (NaNs and negative floats among them), or filled with `fill`.
TestImage MakeImage(const std::string& components, const std::string& depth, OfxRectI bounds, int padding,
                    bool negativeRowBytes, uint32_t seed);
TestImage MakeFilledImage(const std::string& components, const std::string& depth, OfxRectI bounds, int padding,
                          bool negativeRowBytes, uint8_t fill);

struct HostOptions {
    bool propertySuite = true, effectSuite = true, parameterSuite = true, threadSuite = true, messageSuite = true;
    unsigned threads = 4;  // what multiThreadNumCPUs answers; each is a real thread
    // Properties an older host's effect descriptors lack (setting them is then refused).
    std::vector<std::string> descriptorLacks;
};

struct Message {
    std::string type, text;
};

// A loaded binary: its two exports and its plug-ins.
class Binary {
public:
    // The binary of bundle `bundle` (…/Name.ofx.bundle) for this machine's architecture, or
    // null with `error` saying why: no binary there, it does not load, or it lacks the exports.
    static std::unique_ptr<Binary> Open(const std::string& bundle, std::string* error);
    ~Binary();
    int PluginCount() const { return count_; }
    OfxPlugin* Plugin(int nth) const { return get_(nth); }
    static std::string BinaryPath(const std::string& bundle);

private:
    void* module_ = nullptr;
    int count_ = 0;
    OfxGetPluginFunction* get_ = nullptr;
};

class Host {
public:
    explicit Host(HostOptions options = {});
    ~Host();
    OfxHost* Get() { return &host_; }
    const HostOptions& options() const { return options_; }

    std::unique_ptr<OfxPropertySetStruct> NewSet(const std::string& kind);
    // An effect descriptor for Describe, and one for DescribeInContext in `context`.
    std::unique_ptr<OfxImageEffectStruct> NewDescriptor(const std::string& pluginPath);
    std::unique_ptr<OfxImageEffectStruct> NewContextDescriptor(const std::string& context);
    // An instance of a described effect: clips and parameters copied from the descriptor.
    std::unique_ptr<OfxImageEffectStruct> NewInstance(const OfxImageEffectStruct& descriptor, const std::string& context);
    // The render action's arguments.
    std::unique_ptr<OfxPropertySetStruct> RenderArgs(double time, OfxRectI window, double scaleX, double scaleY);

    // What the host refused and the messages it was sent, by every host of the process.
    std::vector<std::string> Refusals() const;
    std::vector<Message> Messages() const;
    void ClearMessages();
    std::vector<std::string> SuitesAsked() const;
    int ImagesOut() const;    // fetched and not yet released
    int ThreadCalls() const;  // multiThread calls that ran more than one thread

    // The param set of a descriptor or instance: a parameter's props are declared by type.
    static void DeclareParamProps(OfxPropertySetStruct* props, const std::string& type);

private:
    static const void* FetchSuite(OfxPropertySetHandle host, const char* name, int version);
    HostOptions options_;
    OfxHost host_;
    std::unique_ptr<OfxPropertySetStruct> hostProps_;
    mutable std::mutex mutex_;
    std::vector<std::string> refusals_;
    std::vector<Message> messages_;
    std::vector<std::string> suitesAsked_;
    int imagesOut_ = 0;
    int threadCalls_ = 0;
};

// The whole host side of one plug-in of one binary: setHost, load, describe, describe in a
// context; instances; render; unload at the end.
class Session {
public:
    Session(Host* host, OfxPlugin* plugin, std::string bundle) : host_(host), plugin_(plugin), bundle_(std::move(bundle)) {}
    OfxStatus Action(const char* action, const void* handle, OfxPropertySetHandle in = nullptr,
                     OfxPropertySetHandle out = nullptr) const;
    OfxStatus Load();
    OfxStatus Describe();
    OfxStatus DescribeInContext(const std::string& context);
    OfxImageEffectStruct* Descriptor() { return descriptor_.get(); }
    OfxImageEffectStruct* ContextDescriptor(const std::string& context);
    // An instance with its CreateInstance run; null when that failed (status in *status).
    std::unique_ptr<OfxImageEffectStruct> CreateInstance(const std::string& context, OfxStatus* status);
    OfxStatus DestroyInstance(std::unique_ptr<OfxImageEffectStruct> instance);
    OfxStatus Render(OfxImageEffectStruct* instance, double time, OfxRectI window, double scaleX = 1, double scaleY = 1);
    OfxStatus Unload();

private:
    Host* host_;
    OfxPlugin* plugin_;
    std::string bundle_;
    std::unique_ptr<OfxImageEffectStruct> descriptor_;
    std::map<std::string, std::unique_ptr<OfxImageEffectStruct>> contexts_;
};

// Instance-side settings a test makes, as a host's user would.
void SetParamValue(OfxImageEffectStruct* instance, const std::string& name, double value);
void SetParamKeys(OfxImageEffectStruct* instance, const std::string& name, std::vector<std::pair<double, double>> keys);
// Hands the clip an image; the clip's depth and components become the image's unless told.
void SetClipImage(OfxImageEffectStruct* instance, const std::string& clip, TestImage* image,
                  const char* clipDepth = nullptr, const char* clipComponents = nullptr);

}  // namespace ofxtest
