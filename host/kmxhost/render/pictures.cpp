// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// kmxhost render PICTURE and render 'DIR/%04d.png': PNG frames in DIR, each written as soon as
// it is rendered. Every input is checked before the first frame is written.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "host/kmxhost/commands.h"
#include "host/kmxhost/counted.h"
#include "host/kmxhost/picture.h"
#include "host/kmxhost/progress.h"
#include "host/kmxhost/whole_file.h"
#include "interrupt.h"
#include "module_render.h"
#include "numbered_names.h"
#include "render.h"

namespace {

// ffmpeg's numbering may start anywhere from 0 to 4.
constexpr unsigned kLastFirstIndex = 4;

bool Exists(const std::string& path) {
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        std::fclose(file);
        return true;
    }
    return false;
}

// frame-NNNN.png as RenderedFramePath names it (four digits at least, no zeros before more):
// its index, or -1 for any other name.
long long FrameIndexOf(const std::string& name) {
    const size_t digits = name.size() - std::strlen("frame-.png");
    if (name.size() < std::strlen("frame-0000.png") || name.compare(0, 6, "frame-") != 0 ||
        name.compare(name.size() - 4, 4, ".png") != 0 || digits > 10 || (digits > 4 && name[6] == '0'))
        return -1;
    long long index = 0;
    for (size_t i = 6; i < 6 + digits; ++i) {
        if (name[i] < '0' || name[i] > '9') return -1;
        index = index * 10 + (name[i] - '0');
    }
    return index;
}

// Frames of an earlier render in the folder stop the render before anything is written, as
// ffmpeg stops on an output that exists. With --overwrite, those past this render's end are
// removed first, so that the folder holds this render alone. A frame-NNNN.png.partial is the
// cut frame of a run that was killed while writing it: once the render goes ahead, it goes.
// No other file is touched.
bool PrepareFolder(const RenderJob& job, uint32_t count, std::string* error) {
    std::vector<std::pair<long long, std::string>> frames;
    std::vector<std::string> partials;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((job.folder + "\\frame-*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            std::string whole;
            if (IsPartialName(found.cFileName, &whole) && FrameIndexOf(whole) >= 0)
                partials.push_back(found.cFileName);
            else if (FrameIndexOf(found.cFileName) >= 0)
                frames.emplace_back(FrameIndexOf(found.cFileName), found.cFileName);
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    if (!frames.empty() && !job.overwrite) {
        *error = job.folder + " holds " + std::to_string(frames.size()) + " frame-NNNN.png of an earlier render: " +
                 "give --overwrite (-y) to replace them";
        return false;
    }
    std::vector<std::string> removed = partials;
    for (const auto& frame : frames)
        if (frame.first >= count) removed.push_back(frame.second);
    for (const std::string& name : removed) {
        const std::string path = job.folder + "/" + name;
        if (!DeleteFileA(path.c_str())) {
            *error = "cannot remove " + path + " of an earlier render (Windows error " + std::to_string(GetLastError()) + ")";
            return false;
        }
    }
    return true;
}

// The run over frames 0 .. count - 1: source(time) gives each frame's picture.
template <typename Source>
int RenderFrames(const RenderJob& job, uint32_t count, const Picture& first, Source source) {
    std::string error;
    Picture rendered;
    try {
        rendered = first;
    } catch (const std::bad_alloc&) {
        Complain("out of memory for a frame of " + job.input);
        return kExitFailed;
    }
    if (!PrepareFolder(job, count, &error)) {
        Complain(error);
        return kExitFailed;
    }
    ModuleRender render(job.module);
    if (!render.SetKeys(job.keys, count, &error) ||
        !render.Begin(&first.header, first.bits.data(), rendered.bits.data(), &error)) {
        Complain(error);
        return kExitFailed;
    }
    if (!MakeFolders(job.folder, &error)) {
        Complain(error);
        return kExitFailed;
    }
    Progress progress(stderr, job.progress, count);
    uint32_t time = 0;
    for (; time < count && !Interrupted(); ++time) {
        const Picture* picture = source(time, &error);
        if (!picture || !render.Frame(time, picture->bits.data(), rendered.bits.data(), &error)) break;
        const std::string path = RenderedFramePath(job.folder, time);
        const SaveResult saved = SavePng(rendered, path);
        if (saved != SaveResult::kSaved) {
            error = SaveError(saved, path);
            break;
        }
        progress.FrameDone();
    }
    std::string endError;
    if (!render.End(&endError) && error.empty()) error = endError;
    progress.Finish();
    if (!error.empty()) {
        Complain(error);
        return kExitFailed;
    }
    if (time < count) {
        ReportInterrupted(time);
        return kExitInterrupted;
    }
    if (count == 1)
        std::printf("1 frame in %s\n", RenderedFramePath(job.folder, 0).c_str());
    else
        std::printf("%u frames in %s ... %s\n", count, RenderedFramePath(job.folder, 0).c_str(),
                    RenderedFramePath(job.folder, count - 1).c_str());
    return 0;
}

}  // namespace

int RenderPicture(const RenderJob& job) {
    Picture picture;
    std::string error;
    if (!LoadPicture(job.input, &picture, &error)) {
        Complain(error);
        return kExitFailed;
    }
    // Without --frames the clip runs to its last key.
    const uint32_t count = job.frames ? job.frames : job.keys.back().time + 1;
    return RenderFrames(job, count, picture,
                        [&](uint32_t, std::string*) -> const Picture* { return &picture; });
}

int RenderSequence(const RenderJob& job) {
    NumberedNames names;
    std::string error;
    ParseNumberedNames(job.input, &names, &error);
    unsigned start = 0;
    while (start <= kLastFirstIndex && !Exists(names.Name(start))) ++start;
    if (start > kLastFirstIndex) {
        Complain("no picture " + names.Name(0) + " (nor up to " + names.Name(kLastFirstIndex) + ")");
        return kExitFailed;
    }
    // Every size before any frame is written: pictures of differing sizes make no clip.
    int width = 0, height = 0;
    uint32_t count = 0;
    for (; job.frames == 0 || count < job.frames; ++count) {
        const std::string path = names.Name(start + count);
        if (count > 0 && !Exists(path)) break;
        int w = 0, h = 0;
        if (!PictureSize(path, &w, &h, &error)) {
            Complain(error);
            return kExitFailed;
        }
        if (count == 0) {
            width = w;
            height = h;
        } else if (w != width || h != height) {
            Complain("pictures of differing sizes: " + path + " is " + std::to_string(w) + "x" + std::to_string(h) +
                     ", " + names.Name(start) + " is " + std::to_string(width) + "x" + std::to_string(height));
            return kExitFailed;
        }
    }
    if (job.frames != 0 && count < job.frames) {
        Complain("only " + Counted(count, "picture") + " from " + names.Name(start) + ", not " +
                 std::to_string(job.frames));
        return kExitFailed;
    }

    Picture picture;
    if (!LoadPicture(names.Name(start), &picture, &error)) {
        Complain(error);
        return kExitFailed;
    }
    // The picture of each frame replaces the last, so one source is held at a time.
    return RenderFrames(job, count, picture, [&](uint32_t time, std::string* failure) -> const Picture* {
        if (time == 0) return &picture;
        const std::string path = names.Name(start + time);
        if (!LoadPicture(path, &picture, failure)) return nullptr;
        if (picture.Width() != width || picture.Height() != height) {
            *failure = "pictures of differing sizes: " + path + " changed while rendering";
            return nullptr;
        }
        return &picture;
    });
}
