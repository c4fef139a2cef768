// Image description extensions: big-endian atoms after the 86-byte record, counted in idSize.
// Every call checks the record and walks the atoms within idSize, so a damaged description
// gives badImageDescription and is never read beyond its handle.
#include "ByteReader.h"
#include "Guarded.h"
#include "HandleBytes.h"

#include "QuickTime/ImageCompression.h"
#include "QuickTime/Movies.h"

#include <cstring>
#include <vector>

using namespace qtime;

namespace {

// One atom found by readExtensions. Its offset and size let later calls copy its data or erase it
// from the handle.
struct Extension {
    uint32_t type;
    std::size_t offset; // of the atom's header in the handle
    std::size_t size;   // of the whole atom
};

// The handle must be non-nil and hold the 86-byte record, and idSize must lie between 86 and the
// handle's size. Atoms are then walked from byte 86 to idSize, in order. Each atom starts with a
// 4-byte size that counts its own 8-byte header, then a 4-byte type. For example, idSize 106 can
// hold one 20-byte atom carrying 12 bytes of data. Bytes after idSize are ignored.
OSErr readExtensions(ImageDescriptionHandle desc, std::vector<Extension>& out)
{
    std::span<const uint8_t> bytes;
    if (!handleBytes(reinterpret_cast<Handle>(desc), bytes))
        return nilHandleErr;
    if (bytes.size() < kImageDescriptionSize)
        return badImageDescription;
    const SInt32 idSize = (*desc)->idSize;
    if (idSize < SInt32(kImageDescriptionSize) || std::size_t(idSize) > bytes.size())
        return badImageDescription;
    ByteReader in(bytes.first(std::size_t(idSize)));
    in.seek(kImageDescriptionSize);
    while (in.remaining() > 0) {
        const std::size_t offset = in.position();
        uint32_t size = 0;
        uint32_t type = 0;
        // size is rejected below 8 before size - 8 is computed, because the unsigned subtraction
        // would wrap. A size reaching past idSize fails the skip, so the walk always ends.
        if (!in.readU32BE(size) || !in.readU32BE(type) || size < 8 || !in.skip(size - 8))
            return badImageDescription;
        out.push_back({type, offset, size});
    }
    return noErr;
}

// index counts from 1 among atoms of the given type, so 0 or a negative index finds nothing. With
// atoms A, B, A, type A at index 2 is the third atom.
const Extension* nth(const std::vector<Extension>& extensions, uint32_t type, long index)
{
    long seen = 0;
    for (const Extension& e : extensions) {
        if (e.type == type && ++seen == index)
            return &e;
    }
    return nullptr;
}

} // namespace

extern "C" {

// *extension is cleared first, so every error leaves it null. On success it is a new handle with
// the atom's data, without its 8-byte header.
OSErr GetImageDescriptionExtension(ImageDescriptionHandle desc, Handle* extension, long idType,
                                   long index)
{
    return guardedCall([&]() -> OSErr {
        if (!extension)
            return paramErr;
        *extension = nullptr;
        std::vector<Extension> extensions;
        if (const OSErr error = readExtensions(desc, extensions); error != noErr)
            return error;
        const Extension* found = nth(extensions, uint32_t(idType), index);
        if (!found)
            return codecExtensionNotFoundErr;
        const auto* base = reinterpret_cast<const uint8_t*>(*desc);
        *extension = newHandleWith({base + found->offset + 8, found->size - 8});
        return *extension ? noErr : memFullErr;
    });
}

// The new atom goes at idSize, and the handle is rewritten from its first idSize bytes, so
// anything stored past idSize is dropped. The size check keeps the new idSize a positive SInt32.
OSErr AddImageDescriptionExtension(ImageDescriptionHandle desc, Handle extension, long idType)
{
    return guardedCall([&]() -> OSErr {
        std::vector<Extension> extensions;
        if (const OSErr error = readExtensions(desc, extensions); error != noErr)
            return error;
        std::span<const uint8_t> data;
        if (!handleBytes(extension, data))
            return nilHandleErr;
        const std::size_t idSize = std::size_t((*desc)->idSize);
        if (idSize + data.size() + 8 > 0x7FFFFFFF)
            return paramErr;
        std::vector<uint8_t> atom;
        putU32BE(atom, uint32_t(data.size() + 8));
        putU32BE(atom, uint32_t(idType));
        atom.insert(atom.end(), data.begin(), data.end());
        Handle h = reinterpret_cast<Handle>(desc);
        std::vector<uint8_t> bytes(reinterpret_cast<const uint8_t*>(*h), reinterpret_cast<const uint8_t*>(*h) + idSize);
        bytes.insert(bytes.end(), atom.begin(), atom.end());
        // Setting the handle's bytes can move the block, so idSize is written through *desc only
        // afterwards.
        if (const OSErr error = setHandleBytes(h, bytes); error != noErr)
            return error;
        (*desc)->idSize = SInt32(bytes.size());
        return noErr;
    });
}

// Erases the atom's bytes, shifting later atoms down, and shrinks idSize by the atom's size.
OSErr RemoveImageDescriptionExtension(ImageDescriptionHandle desc, long idType, long index)
{
    return guardedCall([&]() -> OSErr {
        std::vector<Extension> extensions;
        if (const OSErr error = readExtensions(desc, extensions); error != noErr)
            return error;
        const Extension* found = nth(extensions, uint32_t(idType), index);
        if (!found)
            return codecExtensionNotFoundErr;
        Handle h = reinterpret_cast<Handle>(desc);
        const std::size_t idSize = std::size_t((*desc)->idSize);
        std::vector<uint8_t> bytes(reinterpret_cast<const uint8_t*>(*h), reinterpret_cast<const uint8_t*>(*h) + idSize);
        bytes.erase(bytes.begin() + long(found->offset), bytes.begin() + long(found->offset + found->size));
        if (const OSErr error = setHandleBytes(h, bytes); error != noErr)
            return error;
        (*desc)->idSize = SInt32(bytes.size());
        return noErr;
    });
}

// *count is set only after the description parses, so on an error it keeps the caller's value.
OSErr CountImageDescriptionExtensionType(ImageDescriptionHandle desc, long idType, long* count)
{
    return guardedCall([&]() -> OSErr {
        if (!count)
            return paramErr;
        std::vector<Extension> extensions;
        if (const OSErr error = readExtensions(desc, extensions); error != noErr)
            return error;
        *count = 0;
        for (const Extension& e : extensions)
            *count += e.type == uint32_t(idType) ? 1 : 0;
        return noErr;
    });
}

} // extern "C"
