#pragma once

#include <objc/runtime.h>

namespace objc
{

class ClassRegistry;

// Defines and registers NSObject, the root class, while the registry is being built.
void installRootClass(ClassRegistry& registry);

// NSObject's -doesNotRecognizeSelector:, also used for objects whose class has none.
void writeUnrecognizedSelector(id self, SEL op) noexcept;

} // namespace objc
