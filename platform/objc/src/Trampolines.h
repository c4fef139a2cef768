#pragma once

#include <objc/runtime.h>

// Symbols shared by the assembly message senders and the C++ lookup; internal to the library.
extern "C" {

// Called by the senders with the arguments they received.
__attribute__((visibility("hidden"))) IMP objc_msg_lookup_stret(id self, SEL op);
__attribute__((visibility("hidden"))) IMP objc_msg_lookup_super(objc_super* super, SEL op);
__attribute__((visibility("hidden"))) void objc_reportUnrecognizedSelector(id self, SEL op);

// Assembly stubs, jumped to in place of a method: they return 0 in every result register.
// The forwarders first send -doesNotRecognizeSelector: (the stret one reads self and the
// selector one register later, after the hidden struct pointer).
__attribute__((visibility("hidden"))) void objc_returnZero(void);
__attribute__((visibility("hidden"))) void objc_forwardUnrecognized(void);
__attribute__((visibility("hidden"))) void objc_forwardUnrecognizedStret(void);
}
