#pragma once

#include "PluginSDK.h"

#include <MacTypes.h>
#include <QuickTime/Movies.h>

#include <cstdint>

// Objects of the plug-in vendor's other libraries that Vellumport creates by class name and
// reads in place. Their classes have no superclass, and the framework puts the instance data
// of every such class at the same offset: the one it wrote into Vellumport's own records.
//
// QTUserDataKWB: pointer-sized words; word 0 the tag 'QTUD', first byte of word 1 "owns", word
// 3 the user data. IntegerRectKWB: four int32, top, bottom, left, right. A point object: two
// Doubles, x then y.
struct QTUserDataKWBData {
    uintptr_t classTag;
    uint8_t ownsUserData;
    uint8_t padding[sizeof(uintptr_t) - 1];
    uintptr_t reserved;
    UserData userData;
};

struct IntegerRectKWBData {
    int32_t top;
    int32_t bottom;
    int32_t left;
    int32_t right;
};

struct DoublePointData {
    double x;
    double y;
};

// Where instance data of a root plug-in class begins; set by PluginEntry from a registered
// record of Vellumport.
void setForeignDataOffset(int32_t offset);

// The user data a QTUserDataKWB object holds (still the object's), or null.
UserData GetQTUserDataKWB(FrameworkObject object);
// A new QTUserDataKWB object holding the user data, or null; without an object, owned user
// data is disposed.
FrameworkObject NewQTUserDataKWB(UserData userData, bool owns);
// The point's x and y as Fixed (x 65536, cut toward zero); false for null.
bool GetFixedDoublePoint(FrameworkObject object, FixedPoint& point);
// A new IntegerRectKWB object of the rectangle, or null.
FrameworkObject CreateIntegerRect(const Rect& rect);
// The rectangle of an IntegerRectKWB object, each side cut to 16 bits; false for null.
bool GetIntegerRect(FrameworkObject object, Rect& rect);
