// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
//
// A test program that joins a thread and then faults, for the harness's control
// (harness_control.sh): run whole it must be reported as failed, and without its faults it
// must pass. The thread comes first because once a thread of the process has ended, Wine's
// debugger used to end a crashed process with exit code 0. It faults in the three ways Wine
// reports differently: a page fault, an illegal instruction and a stack overflow, of which
// only the first gets a "page fault on ... access" line beside "wine: Unhandled ...".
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

TEST(ThreadThenFault, IllegalInstruction) {
    std::printf("running ud2\n");
    std::fflush(stdout);
    __builtin_trap();
}

// Each call holds a page that the compiler cannot drop; the depth is read from a volatile so
// that the recursion is not known to be endless.
volatile int recursionLimit = 1 << 30;

int Recurse(int depth) {
    volatile char page[4096];
    page[0] = static_cast<char>(depth);
    if (depth >= recursionLimit) return page[0];
    return Recurse(depth + 1) + page[0];
}

TEST(ThreadThenFault, StackOverflow) {
    std::printf("recursing\n");
    std::fflush(stdout);
    EXPECT_EQ(Recurse(0), 0) << "the recursion came back";
}

}  // namespace
