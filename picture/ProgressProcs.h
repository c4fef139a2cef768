#pragma once

#include <QuickTime/ImageCompression.h>

#include "PluginSDK.h"

#include <cstdint>

// What the progress procedures of the exporter and importer classes share. The reference value
// is the object; its progress mode and its host handlers of ProgressOpen,
// ProgressUpdatePercent(percent as double) as boolean and ProgressClose decide what happens. A
// handler the host does not have is skipped; a true answer of ProgressUpdatePercent cancels:
// -128 (userCanceledErr) for the exporter, 1 for the importer.
// (They live with their classes: QTGraphicsExporterKWB.h and QTGraphicsImporterKWB.h.)

// What both classes keep for their progress: the mode and the three handlers.
struct ProgressState {
    int32_t* mode;
    void* const* handlers; // open, update percent, close
};

// Raises the event of one progress message; the answer of the procedure (cancelAnswer when
// the host asks to cancel).
OSErr raiseProgress(FrameworkObject object, const ProgressState& state, short message, Fixed completeness,
                    OSErr cancelAnswer);

// The three progress events, registered by each class that raises them, in this order:
// ProgressOpen, ProgressUpdatePercent(percent as double) as boolean, ProgressClose.
struct ProgressEvents {
    PluginEventDefinition records[3] = {
        {"ProgressOpen", 0},
        {"ProgressUpdatePercent(percent as double) as boolean", 0},
        {"ProgressClose", 0},
    };
    // The host's handlers of the three events for the object (null where it has none).
    void fetchHandlers(FrameworkObject self, void** handlers) const;
};

// The progress modes of the Progress property.
enum ProgressMode : int32_t {
    kProgressUnchanged = 1,
    kProgressEvents = 2,
    kProgressEventsAndYield = 3
};
