/* QuickTime.framework: the Movie Toolbox subset, the Component Manager, the Image Compression
   Manager and the graphics importer and exporter components. */
#ifndef BRENVIK_QUICKTIME_H
#define BRENVIK_QUICKTIME_H

#include <QuickTime/Components.h>
#include <QuickTime/ImageCompression.h>
#include <QuickTime/Movies.h>
#include <QuickTime/QuickTimeComponents.h>

#endif /* BRENVIK_QUICKTIME_H */
