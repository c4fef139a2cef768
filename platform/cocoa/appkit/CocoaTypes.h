#pragma once

#include <objc/runtime.h>

#include <cstdint>

// Foundation's scalar and geometry types as a 64-bit Cocoa lays them out.
using NSInteger = intptr_t;
using NSUInteger = uintptr_t;
using CGFloat = double;

struct NSPoint {
    CGFloat x = 0;
    CGFloat y = 0;
};

struct NSSize {
    CGFloat width = 0;
    CGFloat height = 0;
};

struct NSRect {
    NSPoint origin;
    NSSize size;
};

constexpr CGFloat NSVariableStatusItemLength = -1.0;
constexpr CGFloat NSSquareStatusItemLength = -2.0;
constexpr CGFloat kStatusBarThickness = 22.0;

// The framework exports its C interface only; everything else stays inside.
#define COCOA_EXPORT __attribute__((visibility("default")))

// An exception handler as NSSetUncaughtExceptionHandler takes it.
using NSUncaughtExceptionHandler = void(id exception);
