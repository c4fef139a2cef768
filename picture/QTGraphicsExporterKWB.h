#pragma once

#include "MemberSupport.h"

#include "PluginSDK.h"

#include <QuickTime/ImageCompression.h>

// "QTGraphicsExporterKWB": one graphics exporter component, its input (a picture, a GWorld or
// an importer object) and its settings; exports to its output file or into a string. Every
// member keeps the result of its QuickTime call in Lasterror.
namespace QTGraphicsExporterKWB {

struct Data {
    int32_t Progress;
    intptr_t Handle;
    int32_t Lasterror;
    FrameworkObject inputImporter; // one reference held, or null
    FrameworkObject inputPicture;  // one reference held, or null
    void* handlers[3];             // ProgressOpen, ProgressUpdatePercent, ProgressClose
};

PluginClassDefinition& definition();
Data* dataOf(FrameworkObject object);

} // namespace QTGraphicsExporterKWB

// The exporter's ICM progress procedure; the reference value is the exporter object.
OSErr ExICMProgressProc(short message, Fixed completeness, SRefCon refcon);
