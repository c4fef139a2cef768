#pragma once

#include "PixelImage.h"

#include <Carbon/QuickDraw.h>

namespace qtime {

// A GWorld over pixels that stay the caller's (for CopyBits), disposed with the object.
class BorrowedWorld {
public:
    BorrowedWorld() = default;
    ~BorrowedWorld();
    BorrowedWorld(const BorrowedWorld&) = delete;
    BorrowedWorld& operator=(const BorrowedWorld&) = delete;

    OSErr open(const PixelView& pixels);
    GWorldPtr world() const { return m_world; }
    const BitMap* bits() const;

private:
    GWorldPtr m_world = nullptr;
};

// Keeps the caller's current port and device across QuickDraw calls.
class SavedGWorld {
public:
    SavedGWorld() { GetGWorld(&m_port, &m_device); }
    ~SavedGWorld() { SetGWorld(m_port, m_device); }
    SavedGWorld(const SavedGWorld&) = delete;
    SavedGWorld& operator=(const SavedGWorld&) = delete;

private:
    CGrafPtr m_port = nullptr;
    GDHandle m_device = nullptr;
};

} // namespace qtime
