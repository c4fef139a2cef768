// QT atom containers: the C entry points over AtomTree. Every call reads the container anew
// and checks it, so a container changed or damaged by its owner is refused, not misread.
#include "AtomTree.h"
#include "Guarded.h"
#include "HandleBytes.h"
#include "MoviesError.h"

#include "QuickTime/Movies.h"

#include <algorithm>
#include <cstring>

using namespace qtime;

namespace {

// Parses the container's current bytes into tree: nilHandleErr when the handle yields no bytes,
// otherwise whatever AtomTree::read reports.
OSErr readTree(QTAtomContainer container, AtomTree& tree)
{
    std::span<const uint8_t> bytes;
    if (!handleBytes(container, bytes))
        return nilHandleErr;
    return tree.read(bytes);
}

// One more than the highest id among children of that type, and at least 1: ids 1 and 4 of the
// type give 5, and no such child gives 1.
int32_t unusedId(const AtomTree::Node& parent, uint32_t type)
{
    int32_t id = 1;
    for (const AtomTree::Node& child : parent.children) {
        if (child.type == type)
            id = std::max(id, child.id + 1);
    }
    return id;
}

// Reads the tree, changes it and writes the whole container back; any error before the write
// leaves the container as it was.
OSErr insertChild(QTAtomContainer container, QTAtom parentAtom, QTAtomType atomType, QTAtomID id,
                  short index, long dataSize, const void* data, QTAtom* newAtom)
{
    AtomTree tree;
    if (const OSErr error = readTree(container, tree); error != noErr)
        return error;
    AtomTree::Node* parent = tree.find(parentAtom);
    // An unknown parent is invalidAtomErr; a negative size, or a positive size with no data, is
    // paramErr.
    if (!parent || dataSize < 0 || (dataSize > 0 && !data))
        return parent ? OSErr(paramErr) : OSErr(invalidAtomErr);
    // A leaf that holds bytes cannot take children; an empty leaf can, and then stops being a
    // leaf.
    if (parent->isLeaf() && !parent->data.empty())
        return invalidAtomErr;
    if (parent->children.size() >= AtomTree::kMaxAtoms)
        return memFullErr;
    // Id 0 asks for a fresh id of that type.
    if (id == 0)
        id = unusedId(*parent, atomType);
    for (const AtomTree::Node& child : parent->children) {
        if (child.type == atomType && child.id == id)
            return duplicateAtomTypeAndIDErr;
    }
    AtomTree::Node node;
    node.type = atomType;
    node.id = id;
    const auto* bytes = static_cast<const uint8_t*>(data);
    node.data.assign(bytes, bytes + (dataSize > 0 ? dataSize : 0));
    // index counts from 1; 0, a negative value or one past the end appends. With 3 children, index
    // 2 puts the node at position 1 and index 9 at position 3.
    const std::size_t at = index <= 0 || std::size_t(index) > parent->children.size()
                               ? parent->children.size()
                               : std::size_t(index - 1);
    parent->children.insert(parent->children.begin() + long(at), std::move(node));
    // The new node's address may have moved; its place in the parent has not.
    const std::vector<uint8_t> written = tree.written();
    if (const OSErr error = setHandleBytes(container, written); error != noErr)
        return error;
    if (newAtom) {
        // The written bytes are parsed again and the new atom is taken at the same position under
        // the parent. parentAtom still names the parent because only bytes after the parent's
        // header have moved.
        AtomTree again;
        again.read(written);
        AtomTree::Node* again_parent = again.find(parentAtom);
        *newAtom = again_parent ? QTAtom(again_parent->children[at].offset) : 0;
    }
    return noErr;
}

} // namespace

extern "C" {

OSErr QTNewAtomContainer(QTAtomContainer* atomData)
{
    return setMoviesError(guardedCall([&]() -> OSErr {
        if (!atomData)
            return paramErr;
        AtomTree tree;
        *atomData = newHandleWith(tree.written());
        return *atomData ? noErr : memFullErr;
    }));
}

OSErr QTDisposeAtomContainer(QTAtomContainer atomData)
{
    // Not wrapped in guardedCall; the result is the Memory Manager's MemError after disposal.
    if (!atomData)
        return setMoviesError(nilHandleErr);
    DisposeHandle(atomData);
    return setMoviesError(MemError());
}

OSErr QTInsertChild(QTAtomContainer container, QTAtom parentAtom, QTAtomType atomType,
                    QTAtomID id, short index, long dataSize, void* data, QTAtom* newAtom)
{
    return setMoviesError(guardedCall([&]() -> OSErr {
        return insertChild(container, parentAtom, atomType, id, index, dataSize, data, newAtom);
    }));
}

QTAtom QTFindChildByIndex(QTAtomContainer container, QTAtom parentAtom, QTAtomType atomType,
                          short index, QTAtomID* id)
{
    // index counts from 1 among children of atomType only. Index 0, a bad container or no such
    // child gives 0; otherwise the result is the child's header offset.
    return guardedValue<QTAtom>(0, [&]() -> QTAtom {
        AtomTree tree;
        AtomTree::Node* parent = readTree(container, tree) == noErr ? tree.find(parentAtom) : nullptr;
        short seen = 0;
        for (const AtomTree::Node* child = parent ? parent->children.data() : nullptr;
             parent && child != parent->children.data() + parent->children.size(); ++child) {
            if (child->type == atomType && ++seen == index) {
                if (id)
                    *id = child->id;
                return QTAtom(child->offset);
            }
        }
        return 0;
    });
}

QTAtom QTFindChildByID(QTAtomContainer container, QTAtom parentAtom, QTAtomType atomType,
                       QTAtomID id, short* index)
{
    return guardedValue<QTAtom>(0, [&]() -> QTAtom {
        AtomTree tree;
        AtomTree::Node* parent = readTree(container, tree) == noErr ? tree.find(parentAtom) : nullptr;
        if (!parent)
            return 0;
        // index receives the 1-based position among children of that type, the same numbering
        // QTFindChildByIndex uses.
        short seen = 0;
        for (const AtomTree::Node& child : parent->children) {
            if (child.type != atomType)
                continue;
            ++seen;
            if (child.id == id) {
                if (index)
                    *index = seen;
                return QTAtom(child.offset);
            }
        }
        return 0;
    });
}

short QTCountChildrenOfType(QTAtomContainer container, QTAtom parentAtom, QTAtomType childType)
{
    return guardedValue<short>(0, [&]() -> short {
        AtomTree tree;
        AtomTree::Node* parent = readTree(container, tree) == noErr ? tree.find(parentAtom) : nullptr;
        // A bad container or unknown parent counts as 0.
        if (!parent)
            return 0;
        return short(std::count_if(parent->children.begin(), parent->children.end(),
                                   [&](const AtomTree::Node& c) { return c.type == childType; }));
    });
}

OSErr QTGetAtomDataPtr(QTAtomContainer container, QTAtom atom, long* dataSize, Ptr* atomData)
{
    return setMoviesError(guardedCall([&]() -> OSErr {
        AtomTree tree;
        if (const OSErr error = readTree(container, tree); error != noErr)
            return error;
        // The container itself (kParentAtomIsContainer) has no data of its own and is refused as
        // invalidAtomErr.
        AtomTree::Node* node = atom == kParentAtomIsContainer ? nullptr : tree.find(atom);
        if (!node)
            return invalidAtomErr;
        if (!node->isLeaf())
            return notLeafAtomErr;
        if (dataSize)
            *dataSize = long(node->data.size());
        // Points into the container's own bytes, just past the atom's 20-byte header, rather than
        // at a copy.
        if (atomData)
            *atomData = *container + node->offset + AtomTree::kAtomHeaderSize;
        return noErr;
    }));
}

OSErr QTCopyAtomDataToPtr(QTAtomContainer container, QTAtom atom, Boolean sizeOrLessOK,
                          long size, void* targetPtr, long* actualSize)
{
    long length = 0;
    Ptr bytes = nullptr;
    // On failure here the movies error has already been set by QTGetAtomDataPtr.
    const OSErr error = QTGetAtomDataPtr(container, atom, &length, &bytes);
    if (error != noErr)
        return error;
    // The data must fit. A 6-byte atom into size 8 copies 6 bytes when sizeOrLessOK is true and is
    // paramErr when it is false, as is any atom longer than size.
    if (!targetPtr || size < 0 || length > size || (!sizeOrLessOK && length != size))
        return setMoviesError(paramErr);
    std::memcpy(targetPtr, bytes, std::size_t(length));
    if (actualSize)
        *actualSize = length;
    return setMoviesError(noErr);
}

OSErr QTValidateAtomContainer(QTAtomContainer container)
{
    return setMoviesError(guardedCall([&]() -> OSErr {
        AtomTree tree;
        // Valid means the whole handle parses as one atom tree with no bytes left over.
        return readTree(container, tree);
    }));
}

} // extern "C"
