/*
 * Parses a QT atom container into a tree of Node values and writes the tree back out. read checks
 * the 12-byte container header, then readNode recurses through the atoms. It bounds the depth and
 * the total atom count and requires each parent's children to fill it exactly. written rebuilds
 * the bytes from scratch, and writeNode stamps each node with its new offset, which find matches
 * against.
 */
#include "AtomTree.h"

#include "ByteReader.h"

#include "QuickTime/Movies.h"

namespace qtime {

namespace {

// Type of the root atom of a new, empty tree.
constexpr uint32_t kRootType = fourCC("sean");

AtomTree::Node* findIn(AtomTree::Node& node, int32_t atom);

} // namespace

AtomTree::AtomTree()
{
    m_root.type = kRootType;
    m_root.id = 1;
    m_root.offset = kHeaderSize;
}

OSErr AtomTree::read(std::span<const uint8_t> bytes)
{
    m_atoms = 0;
    // At least the container header and one atom header, 32 bytes.
    if (bytes.size() < kHeaderSize + kAtomHeaderSize)
        return invalidAtomContainerErr;
    for (std::size_t i = 0; i < 10; ++i) {
        if (bytes[i] != 0)
            return invalidAtomContainerErr;
    }
    Node root;
    std::size_t used = 0;
    // Read into a local root, so a failed read keeps the previous tree.
    if (const OSErr error = readNode(bytes, kHeaderSize, 0, root, used); error != noErr)
        return error;
    // Bytes after the root atom make the container invalid.
    if (kHeaderSize + used != bytes.size())
        return invalidAtomContainerErr;
    m_root = std::move(root);
    return noErr;
}

OSErr AtomTree::readNode(std::span<const uint8_t> bytes, std::size_t offset, int depth,
                         Node& node, std::size_t& used)
{
    if (depth > kMaxDepth || ++m_atoms > kMaxAtoms)
        return invalidAtomContainerErr;
    ByteReader in(bytes);
    uint32_t size = 0;
    uint32_t id = 0;
    uint16_t childCount = 0;
    in.seek(offset);
    in.readU32BE(size);
    in.readU32BE(node.type);
    in.readU32BE(id);
    in.skip(2);
    in.readU16BE(childCount);
    // The size counts the 20-byte header, and the body must lie within the bytes given; for a
    // child those bytes are cut at the end of its parent's body.
    if (!in.skip(4) || size < kAtomHeaderSize || size - kAtomHeaderSize > in.remaining())
        return invalidAtomContainerErr;
    node.id = int32_t(id);
    node.offset = uint32_t(offset);
    std::size_t inside = size - kAtomHeaderSize;
    std::size_t at = offset + kAtomHeaderSize;
    if (childCount == 0) {
        node.data.assign(bytes.begin() + long(at), bytes.begin() + long(at + inside));
    } else {
        node.children.resize(childCount);
        for (Node& child : node.children) {
            std::size_t childSize = 0;
            if (readNode(bytes.first(at + inside), at, depth + 1, child, childSize) != noErr)
                return invalidAtomContainerErr;
            at += childSize;
            inside -= childSize;
        }
        // Children must fill the body exactly: a 60-byte parent with two 20-byte children leaves
        // 20 bytes over and is refused.
        if (inside != 0)
            return invalidAtomContainerErr;
    }
    used = size;
    return noErr;
}

std::vector<uint8_t> AtomTree::written()
{
    std::vector<uint8_t> out(kHeaderSize, 0);
    writeNode(m_root, out);
    return out;
}

void AtomTree::writeNode(Node& node, std::vector<uint8_t>& out)
{
    // Offsets are assigned as the bytes are written, so after written() they match the output.
    node.offset = uint32_t(out.size());
    const std::size_t start = out.size();
    putU32BE(out, 0); // size, set below
    putU32BE(out, node.type);
    putU32BE(out, uint32_t(node.id));
    putU16BE(out, 0);
    putU16BE(out, uint32_t(node.children.size()));
    putU32BE(out, 0);
    if (node.isLeaf())
        out.insert(out.end(), node.data.begin(), node.data.end());
    for (Node& child : node.children)
        writeNode(child, out);
    // The size is filled in once the children are out and counts the header, the data and all
    // descendants.
    setU32BE(out.data() + start, uint32_t(out.size() - start));
}

AtomTree::Node* AtomTree::find(int32_t atom)
{
    if (atom == kParentAtomIsContainer)
        return &m_root;
    return findIn(m_root, atom);
}

namespace {

// Depth-first search for the node whose header offset equals atom.
AtomTree::Node* findIn(AtomTree::Node& node, int32_t atom)
{
    if (int32_t(node.offset) == atom)
        return &node;
    for (AtomTree::Node& child : node.children) {
        if (AtomTree::Node* found = findIn(child, atom))
            return found;
    }
    return nullptr;
}

} // namespace

} // namespace qtime
