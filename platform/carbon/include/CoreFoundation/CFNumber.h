/*
 * CFBoolean: the two constant objects kCFBooleanTrue and kCFBooleanFalse ("NSCFBoolean").
 * Retaining and releasing them has no lasting effect.
 */
#ifndef BRENVIK_CFNUMBER_H
#define BRENVIK_CFNUMBER_H

#include <CoreFoundation/CFBase.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef const struct CFBooleanOpaque* CFBooleanRef;

extern const CFBooleanRef kCFBooleanTrue;
extern const CFBooleanRef kCFBooleanFalse;

/* False for NULL or an object that is not a CFBoolean. */
Boolean CFBooleanGetValue(CFBooleanRef boolean);

#ifdef __cplusplus
}
#endif

#endif /* BRENVIK_CFNUMBER_H */
