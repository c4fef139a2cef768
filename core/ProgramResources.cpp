/*
 * Keeps one lazily read reference per program resource in a single function-local Caches object.
 * Each accessor reads its picture or sound by number only while its slot is empty, and after that
 * it hands out the same object. release empties every slot.
 */
#include "ProgramResources.h"

#include "Resources.h"

namespace brenvik {

namespace {

struct Caches {
    fw::Ref<fw::Picture> upp1;
    fw::Ref<fw::Picture> ner1;
    fw::Ref<fw::Picture> spc2;
    fw::Ref<fw::Picture> menupic;
    fw::Ref<fw::Sound> alarm;
};

Caches& caches()
{
    static Caches theCaches;
    return theCaches;
}

// A null result from read leaves the slot empty, so the next call tries the resource file again
// instead of caching the failure.
template <class T> fw::Ref<T> cached(fw::Ref<T>& cache, fw::Ref<T> (*read)(int32_t), int32_t number)
{
    if (!cache)
        cache = read(number);
    return cache;
}

} // namespace

fw::Ref<fw::Picture> upp1()
{
    return cached(caches().upp1, &fw::GetPicture, 168);
}

fw::Ref<fw::Picture> ner1()
{
    return cached(caches().ner1, &fw::GetPicture, 169);
}

fw::Ref<fw::Picture> spc2()
{
    return cached(caches().spc2, &fw::GetPicture, 170);
}

fw::Ref<fw::Picture> menupic()
{
    return cached(caches().menupic, &fw::GetPicture, 171);
}

fw::Ref<fw::Sound> alarm()
{
    return cached(caches().alarm, &fw::GetSound, 168);
}

void ProgramResources::release()
{
    Caches& c = caches();
    c.upp1 = nullptr;
    c.ner1 = nullptr;
    c.alarm = nullptr;
    c.spc2 = nullptr;
    c.menupic = nullptr;
}

} // namespace brenvik
