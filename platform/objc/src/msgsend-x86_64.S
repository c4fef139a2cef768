/*
 * Message senders for x86-64 (System V). Each saves every argument register (%rdi..%r9,
 * %xmm0..%xmm7, and %rax, which carries the vector-register count of a variadic call), asks the
 * C++ side for the method, restores the registers and jumps to the method, which then returns
 * straight to the caller. The frame below %rbp is 192 bytes:
 *     0..127 %xmm0..%xmm7, 128 %rdi, 136 %rsi, 144 %rdx, 152 %rcx, 160 %r8, 168 %r9, 176 %rax
 */

#include "MethodCacheLayout.h"

    .section .rodata
    .p2align 3
cacheHashMultiplier:
    .quad OBJC_CACHE_HASH_MULTIPLIER

    .text

.macro SAVE_ARGUMENTS
    push %rbp
    .cfi_adjust_cfa_offset 8
    .cfi_offset %rbp, -16
    mov %rsp, %rbp
    .cfi_def_cfa_register %rbp
    sub $192, %rsp
    movdqu %xmm0, 0(%rsp)
    movdqu %xmm1, 16(%rsp)
    movdqu %xmm2, 32(%rsp)
    movdqu %xmm3, 48(%rsp)
    movdqu %xmm4, 64(%rsp)
    movdqu %xmm5, 80(%rsp)
    movdqu %xmm6, 96(%rsp)
    movdqu %xmm7, 112(%rsp)
    mov %rdi, 128(%rsp)
    mov %rsi, 136(%rsp)
    mov %rdx, 144(%rsp)
    mov %rcx, 152(%rsp)
    mov %r8, 160(%rsp)
    mov %r9, 168(%rsp)
    mov %rax, 176(%rsp)
.endm

/* Restores the arguments and puts the method, returned by the lookup in %rax, into %r11. */
.macro RESTORE_ARGUMENTS
    mov %rax, %r11
    movdqu 0(%rsp), %xmm0
    movdqu 16(%rsp), %xmm1
    movdqu 32(%rsp), %xmm2
    movdqu 48(%rsp), %xmm3
    movdqu 64(%rsp), %xmm4
    movdqu 80(%rsp), %xmm5
    movdqu 96(%rsp), %xmm6
    movdqu 112(%rsp), %xmm7
    mov 128(%rsp), %rdi
    mov 136(%rsp), %rsi
    mov 144(%rsp), %rdx
    mov 152(%rsp), %rcx
    mov 160(%rsp), %r8
    mov 168(%rsp), %r9
    mov 176(%rsp), %rax
    leave
    .cfi_def_cfa %rsp, 8
    .cfi_restore %rbp
.endm

/* Zero in every register a result can come back in. */
.macro ZERO_RESULT
    xor %edx, %edx
    xorps %xmm0, %xmm0
    xorps %xmm1, %xmm1
.endm

.macro BEGIN name, hidden=0
    .globl \name
    .if \hidden
    .hidden \name
    .endif
    .type \name, @function
    .p2align 4
\name:
    .cfi_startproc
.endm

.macro END name
    .cfi_endproc
    .size \name, . - \name
.endm

/* The first bucket of the receiver's class cache (MethodCacheLayout.h, as MethodCache::find
   reads it): on a hit, straight to the method with every argument register as it came. Only
   %r10 and %r11 are used, which carry no argument; anything else goes to `miss`, the lookup. */
.macro CACHE_PROBE self, sel, miss
    mov (\self), %r10
    test %r10, %r10
    jz \miss
    mov OBJC_CLASS_CACHE_OFFSET(%r10), %r10
    test %r10, %r10
    jz \miss
    test \sel, \sel
    jz \miss
    mov \sel, %r11
    shr $3, %r11
    imul cacheHashMultiplier(%rip), %r11
    shr $32, %r11
    and OBJC_CACHE_TABLE_MASK(%r10), %r11
    shl $OBJC_CACHE_BUCKET_SHIFT, %r11
    add OBJC_CACHE_TABLE_BUCKETS(%r10), %r11
    cmp (%r11), \sel
    jne \miss
    jmp *8(%r11)
.endm

/* objc_msgSend and objc_msgSend_fpret: self in %rdi, the selector in %rsi. */
.macro PLAIN_SENDER name
BEGIN \name
    test %rdi, %rdi
    jz 1f
    CACHE_PROBE %rdi, %rsi, 2f
2:
    SAVE_ARGUMENTS
    call objc_msg_lookup@PLT
    RESTORE_ARGUMENTS
    jmp *%r11
1:
    xor %eax, %eax
    ZERO_RESULT
    ret
END \name
.endm

PLAIN_SENDER objc_msgSend
PLAIN_SENDER objc_msgSend_fpret

/* The hidden struct pointer is in %rdi, so self is in %rsi and the selector in %rdx. The struct
   pointer is also the result in %rax. */
BEGIN objc_msgSend_stret
    test %rsi, %rsi
    jz 1f
    SAVE_ARGUMENTS
    mov %rsi, %rdi
    mov %rdx, %rsi
    call objc_msg_lookup_stret@PLT
    RESTORE_ARGUMENTS
    jmp *%r11
1:
    mov %rdi, %rax
    ZERO_RESULT
    ret
END objc_msgSend_stret

/* %rdi points at a struct objc_super; the method receives its receiver as self. */
BEGIN objc_msgSendSuper
    test %rdi, %rdi
    jz 1f
    SAVE_ARGUMENTS
    call objc_msg_lookup_super@PLT
    RESTORE_ARGUMENTS
    mov (%rdi), %rdi
    jmp *%r11
1:
    xor %eax, %eax
    ZERO_RESULT
    ret
END objc_msgSendSuper

BEGIN objc_returnZero, 1
    xor %eax, %eax
    ZERO_RESULT
    ret
END objc_returnZero

BEGIN objc_forwardUnrecognized, 1
    sub $8, %rsp
    .cfi_adjust_cfa_offset 8
    call objc_reportUnrecognizedSelector@PLT
    add $8, %rsp
    .cfi_adjust_cfa_offset -8
    xor %eax, %eax
    ZERO_RESULT
    ret
END objc_forwardUnrecognized

BEGIN objc_forwardUnrecognizedStret, 1
    push %rdi
    .cfi_adjust_cfa_offset 8
    mov %rsi, %rdi
    mov %rdx, %rsi
    call objc_reportUnrecognizedSelector@PLT
    pop %rax
    .cfi_adjust_cfa_offset -8
    ZERO_RESULT
    ret
END objc_forwardUnrecognizedStret

    .section .note.GNU-stack, "", @progbits
