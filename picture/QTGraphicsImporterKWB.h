#pragma once

#include "MemberSupport.h"

#include "PluginSDK.h"

#include <Carbon/MacMemory.h>
#include <QuickTime/ImageCompression.h>

// "QTGraphicsImporterKWB": one graphics importer component, opened on a file, a URL or bytes;
// the image's facts, how it is drawn, and the pictures, worlds and files made of it. Every
// member keeps the result of its QuickTime call in Lasterror.
namespace QTGraphicsImporterKWB {

struct Data {
    int32_t Progress;
    intptr_t Handle;
    int32_t Lasterror;
    ::Handle dataHandle; // the bytes of OpenData or the URL of OpenURL, held while in use
    void* handlers[3]; // ProgressOpen, ProgressUpdatePercent, ProgressClose
};

PluginClassDefinition& definition();
Data* dataOf(FrameworkObject object);
// The component of an importer object (what an exporter takes as its input); null for none.
ComponentInstance componentOfImporter(FrameworkObject object);

} // namespace QTGraphicsImporterKWB

// The importer's ICM progress procedure; the reference value is the importer object.
OSErr MyICMProgressProc(short message, Fixed completeness, SRefCon refcon);
