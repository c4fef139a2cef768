#pragma once

#include <QuickTime/QuickTime.h>

#include <cstdint>

// Vellumport's library state, written once by PluginEntry before any member runs and never
// released.
namespace PictureLibrary {

using GetThumbnailEnabledProc = ComponentResult (*)(GraphicsExportComponent, Boolean*, long*, long*);
using SetThumbnailEnabledProc = ComponentResult (*)(GraphicsExportComponent, Boolean, long, long);
using SetExifEnabledProc = ComponentResult (*)(GraphicsExportComponent, Boolean);
using GetExifEnabledProc = ComponentResult (*)(GraphicsExportComponent, Boolean*);

// What StartMovieToolbox returned; non-zero when QuickTime is available.
extern int32_t movieToolboxResult;
// The progress procedures of the exporter and importer classes; null without QuickTime.
extern ICMProgressUPP ecallback;
extern ICMProgressUPP icallback;
// The four optional exporter functions, found by name in QuickTime.framework, or null.
extern GetThumbnailEnabledProc MyGraphicsExportGetThumbnailEnabled;
extern SetThumbnailEnabledProc MyGraphicsExportSetThumbnailEnabled;
extern SetExifEnabledProc MyGraphicsExportSetExifEnabled;
extern GetExifEnabledProc MyGraphicsExportGetExifEnabled;

// Fills the four pointers from the bundle "QuickTime.framework"; they stay null when it does
// not load or lacks a function. The bundle stays loaded.
void loadqtapi();

} // namespace PictureLibrary

// Vellumport's start: QuickTime, the optional functions, the progress procedures, then the
// registrations in their order (MemoryBlock extension, matrix, importer, exporter, image
// description, the five global methods). No result is tested.
void PluginEntry();
