#pragma once

#include <MacTypes.h>

#include <cstdint>
#include <span>
#include <vector>

namespace qtime {

// A QT atom container read into a tree, changed there, and written back whole. Offsets are
// those of the written form: each node knows where its header stands.
class AtomTree {
public:
    struct Node {
        uint32_t type = 0;
        int32_t id = 0;
        std::vector<uint8_t> data; // a leaf's bytes
        std::vector<Node> children;
        uint32_t offset = 0;       // of the header in the container

        bool isLeaf() const { return children.empty(); }
    };

    static constexpr std::size_t kHeaderSize = 12;
    static constexpr std::size_t kAtomHeaderSize = 20;
    static constexpr int kMaxDepth = 32;
    static constexpr std::size_t kMaxAtoms = 65536;

    AtomTree();
    // invalidAtomContainerErr for malformed bytes (sizes, counts, depth, too many atoms).
    OSErr read(std::span<const uint8_t> bytes);
    std::vector<uint8_t> written();

    Node& root() { return m_root; }
    // The node whose header is at `atom` (0: the root), or null.
    Node* find(int32_t atom);

private:
    OSErr readNode(std::span<const uint8_t> bytes, std::size_t offset, int depth, Node& node,
                   std::size_t& used);
    void writeNode(Node& node, std::vector<uint8_t>& out);

    Node m_root;
    std::size_t m_atoms = 0;
};

} // namespace qtime
