#pragma once

#include <QtGlobal>

#include <memory>
#include <vector>

namespace Qorva::Document::FileFormat {

// A JPEG Huffman decoding table: the binary code tree with the canonical code assignment of its
// DHT segment (16 counts of codes of length 1 to 16, then the symbols), and a lookup of
// the next 8 bits that finds codes of up to 7 bits at once. Counts that over-subscribe the code
// space give an empty table (no codes).
class HuffmanTreeData
{
public:
    struct Node
    {
        int child[2] = {-1, -1};
        quint16 symbol = 0;
    };
    // The node reached by 8 bits, or by the k bits that end at a leaf (length k) or at a missing
    // branch (length k, symbol 0); length 0 means "continue from node bit by bit".
    struct Lookup
    {
        int node = 0;
        quint8 length = 0;
        quint8 symbol = 0;
    };

    HuffmanTreeData(const quint8 counts[16], const quint8* symbols, int symbolCount);

    bool isEmpty() const { return nodes.size() <= 1; }

    std::vector<Node> nodes;
    Lookup lookup[256];
};

using HuffmanTreePtr = std::shared_ptr<const HuffmanTreeData>;

} // namespace Qorva::Document::FileFormat
