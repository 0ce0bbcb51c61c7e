# SPDX-FileCopyrightText: 2026 The mirror.kmx developers
# SPDX-License-Identifier: GPL-2.0-or-later

# CalleeSavedKept(call, context): runs call(context) with every register the Windows x64
# convention makes callee-saved (rbx, rbp, rsi, rdi, r12-r15, xmm6-xmm15) set to a known
# pattern, and answers 1 when the call gave them all back, 0 otherwise. The caller's own
# values of those registers are kept, as the convention asks of this function too.
        .intel_syntax noprefix

        .section .rdata,"dr"
        .p2align 4
xmm_patterns:
        .rept 10
        .quad 0x0f1e2d3c4b5a6978 + (. - xmm_patterns), 0x8796a5b4c3d2e1f0 - (. - xmm_patterns)
        .endr

        .text
        .globl  CalleeSavedKept
        .def    CalleeSavedKept; .scl 2; .type 32; .endef
CalleeSavedKept:
        push    rbx
        push    rbp
        push    rsi
        push    rdi
        push    r12
        push    r13
        push    r14
        push    r15
        # 32 bytes of shadow space, 160 for the caller's xmm6-xmm15 and 8 for the call's
        # target: after the eight pushes rsp is 8 past a 16-byte boundary, and 200 aligns it.
        sub     rsp, 200
        movdqa  [rsp + 32], xmm6
        movdqa  [rsp + 48], xmm7
        movdqa  [rsp + 64], xmm8
        movdqa  [rsp + 80], xmm9
        movdqa  [rsp + 96], xmm10
        movdqa  [rsp + 112], xmm11
        movdqa  [rsp + 128], xmm12
        movdqa  [rsp + 144], xmm13
        movdqa  [rsp + 160], xmm14
        movdqa  [rsp + 176], xmm15
        mov     [rsp + 192], rcx

        lea     rax, [rip + xmm_patterns]
        movdqa  xmm6, [rax]
        movdqa  xmm7, [rax + 16]
        movdqa  xmm8, [rax + 32]
        movdqa  xmm9, [rax + 48]
        movdqa  xmm10, [rax + 64]
        movdqa  xmm11, [rax + 80]
        movdqa  xmm12, [rax + 96]
        movdqa  xmm13, [rax + 112]
        movdqa  xmm14, [rax + 128]
        movdqa  xmm15, [rax + 144]
        movabs  rbx, 0x1b1b1b1b1b1b1b01
        movabs  rbp, 0x1b1b1b1b1b1b1b02
        movabs  rsi, 0x1b1b1b1b1b1b1b03
        movabs  rdi, 0x1b1b1b1b1b1b1b04
        movabs  r12, 0x1b1b1b1b1b1b1b05
        movabs  r13, 0x1b1b1b1b1b1b1b06
        movabs  r14, 0x1b1b1b1b1b1b1b07
        movabs  r15, 0x1b1b1b1b1b1b1b08
        mov     rcx, rdx
        call    [rsp + 192]

        xor     eax, eax
        movabs  rcx, 0x1b1b1b1b1b1b1b01
        cmp     rbx, rcx
        jne     restore
        inc     rcx
        cmp     rbp, rcx
        jne     restore
        inc     rcx
        cmp     rsi, rcx
        jne     restore
        inc     rcx
        cmp     rdi, rcx
        jne     restore
        inc     rcx
        cmp     r12, rcx
        jne     restore
        inc     rcx
        cmp     r13, rcx
        jne     restore
        inc     rcx
        cmp     r14, rcx
        jne     restore
        inc     rcx
        cmp     r15, rcx
        jne     restore
        lea     rdx, [rip + xmm_patterns]
        .irp    reg, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15
        pcmpeqb xmm\reg, [rdx + 16 * (\reg - 6)]
        pmovmskb ecx, xmm\reg
        cmp     ecx, 0xffff
        jne     restore
        .endr
        mov     eax, 1

restore:
        movdqa  xmm6, [rsp + 32]
        movdqa  xmm7, [rsp + 48]
        movdqa  xmm8, [rsp + 64]
        movdqa  xmm9, [rsp + 80]
        movdqa  xmm10, [rsp + 96]
        movdqa  xmm11, [rsp + 112]
        movdqa  xmm12, [rsp + 128]
        movdqa  xmm13, [rsp + 144]
        movdqa  xmm14, [rsp + 160]
        movdqa  xmm15, [rsp + 176]
        add     rsp, 200
        pop     r15
        pop     r14
        pop     r13
        pop     r12
        pop     rdi
        pop     rsi
        pop     rbp
        pop     rbx
        ret
