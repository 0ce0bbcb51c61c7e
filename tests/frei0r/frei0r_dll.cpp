// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// The frei0r entry points of the built bandmirror.dll, in place of the glue objects: the
// filter's own tests then run against the DLL as a Windows host loads it. Every call into it
// goes through KeepsCalleeSaved, so a call that hands back a register the Windows x64
// convention makes callee-saved (xmm6-xmm15 among them) changed fails the test that made it.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <type_traits>

extern "C" {
#include <frei0r.h>
}

#include "engine/callee_saved.h"

namespace {

// The DLL of this build, or the one BANDMIRROR_DLL names (the zip's, in the package tests).
const char* FilterPath() {
    const char* path = std::getenv("BANDMIRROR_DLL");
    return path && *path ? path : BANDMIRROR_DLL;
}

HMODULE Filter() {
    static HMODULE module = [] {
        HMODULE loaded = LoadLibraryA(FilterPath());
        if (!loaded) {
            std::fprintf(stderr, "cannot load %s (error %lu)\n", FilterPath(), GetLastError());
            std::abort();
        }
        return loaded;
    }();
    return module;
}

template <class Function>
Function* Entry(const char* name) {
    FARPROC entry = GetProcAddress(Filter(), name);
    if (!entry) {
        std::fprintf(stderr, "%s exports no %s\n", FilterPath(), name);
        std::abort();
    }
    return reinterpret_cast<Function*>(reinterpret_cast<void*>(entry));
}

// Calls the DLL's entry `name` with these arguments and answers what it answers.
template <class Function, class... Args>
auto Call(const char* name, Args... args) {
    Function* const entry = Entry<Function>(name);
    if constexpr (std::is_void_v<decltype(entry(args...))>) {
        EXPECT_TRUE(KeepsCalleeSaved([&] { entry(args...); })) << name << " changed a callee-saved register";
    } else {
        decltype(entry(args...)) result{};
        EXPECT_TRUE(KeepsCalleeSaved([&] { result = entry(args...); }))
            << name << " changed a callee-saved register";
        return result;
    }
}

}  // namespace

extern "C" {

int f0r_init() { return Call<decltype(f0r_init)>("f0r_init"); }

void f0r_deinit() { Call<decltype(f0r_deinit)>("f0r_deinit"); }

void f0r_get_plugin_info(f0r_plugin_info_t* info) { Call<decltype(f0r_get_plugin_info)>("f0r_get_plugin_info", info); }

void f0r_get_param_info(f0r_param_info_t* info, int index) {
    Call<decltype(f0r_get_param_info)>("f0r_get_param_info", info, index);
}

f0r_instance_t f0r_construct(unsigned int width, unsigned int height) {
    return Call<decltype(f0r_construct)>("f0r_construct", width, height);
}

void f0r_destruct(f0r_instance_t instance) { Call<decltype(f0r_destruct)>("f0r_destruct", instance); }

void f0r_set_param_value(f0r_instance_t instance, f0r_param_t param, int index) {
    Call<decltype(f0r_set_param_value)>("f0r_set_param_value", instance, param, index);
}

void f0r_get_param_value(f0r_instance_t instance, f0r_param_t param, int index) {
    Call<decltype(f0r_get_param_value)>("f0r_get_param_value", instance, param, index);
}

void f0r_update(f0r_instance_t instance, double time, const uint32_t* inframe, uint32_t* outframe) {
    Call<decltype(f0r_update)>("f0r_update", instance, time, inframe, outframe);
}

void f0r_update2(f0r_instance_t instance, double time, const uint32_t* inframe1, const uint32_t* inframe2,
                 const uint32_t* inframe3, uint32_t* outframe) {
    Call<decltype(f0r_update2)>("f0r_update2", instance, time, inframe1, inframe2, inframe3, outframe);
}

}  // extern "C"
