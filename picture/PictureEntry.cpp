// Vellumport's only export, PluginInit, and its start.
#include "HostServices.h"
#include "PictureFunctions.h"
#include "PictureLibrary.h"
#include "PluginServices.h"
#include "QTGraphicsExporterKWB.h"
#include "QTGraphicsImporterImageDescriptionKWB.h"
#include "QTGraphicsImporterKWB.h"
#include "QTGraphicsImporterMatrixKWB.h"
#include "VendorObjects.h"

#include "PluginSDK.h"

void PluginEntry()
{
    using namespace PictureLibrary;
    // Every QuickTime-dependent step depends on this result: when it is 0, the optional exporter
    // functions and both progress procedures stay null.
    movieToolboxResult = HostServices::startMovieToolbox();
    if (movieToolboxResult != 0) {
        loadqtapi();
        ecallback = NewICMProgressUPP(ExICMProgressProc);
        icallback = NewICMProgressUPP(MyICMProgressProc);
    }
    // Classes and global methods are registered whether or not QuickTime started.
    PluginServices::registerClassExtension(&PictureFunctions::memoryBlockExtension());
    // The matrix class goes first; its dataOffset is later handed on as the data offset of the
    // vendor's classes.
    PluginServices::registerClass(&QTGraphicsImporterMatrixKWB::definition());
    PluginServices::registerClass(&QTGraphicsImporterKWB::definition());
    PluginServices::registerClass(&QTGraphicsExporterKWB::definition());
    PluginServices::registerClass(&QTGraphicsImporterImageDescriptionKWB::definition());
    // The vendor's classes have no superclass either: their instance data starts where the
    // framework put ours.
    setForeignDataOffset(QTGraphicsImporterMatrixKWB::definition().dataOffset);
    // The loop count matches the fixed size of the array globalMethods returns.
    PluginMethodDefinition* methods = PictureFunctions::globalMethods();
    for (int i = 0; i < PictureFunctions::kGlobalMethodCount; ++i)
        PluginServices::registerMethod(&methods[i]);
}

extern "C" __attribute__((visibility("default"))) void PluginInit(ServiceResolver resolver)
{
    // The resolver is stored before the version and before any registration is made.
    PluginServices::setResolver(resolver);
    PluginServices::registerPluginVersion(kPluginInterfaceVersion);
    PluginEntry();
}
