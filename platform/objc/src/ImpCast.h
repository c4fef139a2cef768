#pragma once

#include <objc/runtime.h>

namespace objc
{

// Method implementations have many signatures; the runtime stores them all as IMP. The detour
// through void (*)() is the conversion the language leaves open between function types.
template <typename Function> IMP toImp(Function* function)
{
    return reinterpret_cast<IMP>(reinterpret_cast<void (*)()>(function));
}

template <typename Signature> Signature* fromImp(IMP imp)
{
    return reinterpret_cast<Signature*>(reinterpret_cast<void (*)()>(imp));
}

} // namespace objc
