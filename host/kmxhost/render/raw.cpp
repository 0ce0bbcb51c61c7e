// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later

// kmxhost render --raw: frames from standard input to standard output, each written as soon
// as it is rendered. Only the frame in flight is held, once as read and once as rendered.
#include <cstdio>
#include <new>
#include <vector>

#include "host/kmxhost/commands.h"
#include "host/kmxhost/counted.h"
#include "host/kmxhost/progress.h"
#include "interrupt.h"
#include "module_render.h"
#include "raw_frames.h"
#include "raw_output.h"
#include "render.h"

namespace {

// Renders raw frames from standard input to standard output. RenderRaw sets up the buffers and the
// module's run, then reads, renders and writes one frame per pass. Whatever stops the loop, it
// then ends the module's run, flushes the output, finishes the progress line and only then
// reports. The first error recorded decides the message and the exit code, and an interruption
// counts only when there is none.
constexpr size_t kStreamBuffer = 1 << 20;

}  // namespace

int RenderRaw(const RenderJob& job) {
    std::string error;
    RawLayout layout;
    if (!MakeRawLayout(job.width, job.height, &layout, &error)) {
        Complain(error);
        return kExitFailed;
    }
    std::vector<uint8_t> source, rendered;
    try {
        source.resize(layout.BufferBytes());
        rendered.resize(layout.BufferBytes());
    } catch (const std::bad_alloc&) {
        Complain("out of memory: a " + std::to_string(job.width) + "x" + std::to_string(job.height) +
                 " frame is too large for one frame in memory");
        return kExitFailed;
    }
    // Comes before the first read: in text mode Windows would turn CR LF pairs into LF and take a
    // Ctrl-Z byte for the end of the input.
    MakeBinary(stdin);
    RawOutput output(GetStdHandle(STD_OUTPUT_HANDLE), kStreamBuffer);

    ModuleRender render(job.module);
    const BITMAPINFOHEADER header = layout.Header();
    // The buffers given to Begin serve every Frame call too, and neither vector is resized after
    // this.
    if (!render.SetKeys(job.keys, job.frames, &error) ||
        !render.Begin(&header, source.data(), rendered.data(), &error)) {
        Complain(error);
        return kExitFailed;
    }
    Progress progress(stderr, job.progress, job.frames);
    int exitCode = 0;
    // Also the number of frames handed to output, since a break skips the increment.
    uint32_t time = 0;
    // Ctrl-C ends ffmpeg on either side too: a stream that ends, is cut or stops taking frames
    // then ends by the interruption, not by a fault of its own.
    for (; (job.frames == 0 || time < job.frames) && !Interrupted(); ++time) {
        size_t got = 0;
        const RawRead read = ReadRawFrame(stdin, layout, source.data(), &got);
        // No error yet: the check after the loop decides whether the stream ended too early.
        if (read == RawRead::kEnd) break;
        // Asked again because the interruption may have come while the read was waiting.
        if (read != RawRead::kFrame && Interrupted()) break;
        if (read != RawRead::kFrame) {
            error = read == RawRead::kCut ? "standard input ends inside frame " + std::to_string(time) + " (" +
                                                std::to_string(got) + " of " + std::to_string(layout.FrameBytes()) +
                                                " bytes); it is not written"
                                          : "cannot read standard input at frame " + std::to_string(time);
            exitCode = kExitFailed;
            break;
        }
        if (!render.Frame(time, source.data(), rendered.data(), &error)) {
            exitCode = kExitFailed;
            break;
        }
        // True may mean only that the frame is buffered, so a write error can show up at a later
        // frame or at the final Flush.
        if (!output.WriteFrame(layout, rendered.data())) {
            if (Interrupted()) break;
            error = "cannot write frame " + std::to_string(time) + " to standard output: " +
                    OutputFailureReason(output.Failure());
            exitCode = kExitFailed;
            break;
        }
        progress.FrameDone();
    }
    bool interrupted = exitCode == 0 && Interrupted();
    // With 10 frames asked for and a stream that ends after 7, time is 7 and the run fails; with
    // job.frames 0 any length will do.
    if (exitCode == 0 && !interrupted && job.frames != 0 && time < job.frames) {
        error = "standard input ended after " + std::to_string(time) + " of " + Counted(job.frames, "frame");
        exitCode = kExitFailed;
    }
    // A string of its own, so that a failing End cannot replace the message of an earlier error.
    std::string endError;
    if (!render.End(&endError) && exitCode == 0) {
        error = endError;
        exitCode = kExitFailed;
    }
    // Flush stands first in the condition so that it runs after a failure too, and whole frames
    // still in the buffer go out.
    if (!output.Flush() && exitCode == 0) {
        interrupted = Interrupted();
        if (!interrupted) {
            error = "cannot write to standard output: " + OutputFailureReason(output.Failure());
            exitCode = kExitFailed;
        }
    }
    progress.Finish();
    if (exitCode != 0) Complain(error);
    if (exitCode != 0 || !interrupted) return exitCode;
    // Counts from the bytes delivered, not from time, which includes frames that never left the
    // buffer. The division drops a frame cut part way: 30 bytes of 12-byte frames are 2 whole
    // ones.
    ReportInterrupted(output.Delivered() / layout.FrameBytes());
    return kExitInterrupted;
}
