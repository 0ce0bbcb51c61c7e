// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
//
// A test program that joins a thread and then faults, for the harness's control
// (harness_control.sh): run whole it must be reported as failed, and without its last test it
// must pass. The thread comes first because once a thread of the process has ended, Wine's
// debugger used to end a crashed process with exit code 0.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <thread>

namespace {

TEST(ThreadThenFault, JoinsAThread) {
    std::atomic<bool> ran{false};
    std::thread worker([&ran] { ran = true; });
    worker.join();
    EXPECT_TRUE(ran);
}

// An address in the first page, which Windows never maps. Read from a volatile so that the
// compiler cannot see a null store and turn it into a trap instruction of its own.
volatile std::uintptr_t unmappedAddress = 16;

TEST(ThreadThenFault, AccessViolation) {
    std::printf("writing to %#x\n", static_cast<unsigned>(unmappedAddress));
    std::fflush(stdout);
    *reinterpret_cast<volatile int*>(unmappedAddress) = 1;
    ADD_FAILURE() << "the write to an unmapped address went through";
}

}  // namespace
