/* The Core Foundation subset: strings, data, URLs, bundles and Booleans. */
#ifndef BRENVIK_COREFOUNDATION_H
#define BRENVIK_COREFOUNDATION_H

#include <CoreFoundation/CFBase.h>
#include <CoreFoundation/CFBundle.h>
#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFNumber.h>
#include <CoreFoundation/CFString.h>
#include <CoreFoundation/CFURL.h>

#endif /* BRENVIK_COREFOUNDATION_H */
