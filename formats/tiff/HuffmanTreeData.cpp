#include "formats/tiff/HuffmanTreeData.h"

namespace Qorva::Document::FileFormat {

HuffmanTreeData::HuffmanTreeData(const quint8 counts[16], const quint8* symbols, int symbolCount)
{
    nodes.resize(1);
    // Canonical assignment: codes of each length in order, doubling to the next length.
    int code = 0;
    int index = 0;
    bool overSubscribed = false;
    for (int length = 1; length <= 16 && !overSubscribed; ++length) {
        for (int i = 0; i < counts[length - 1]; ++i, ++code) {
            if (code >= (1 << length) || index >= symbolCount) {
                overSubscribed = true;
                break;
            }
            int node = 0;
            for (int bit = length - 1; bit >= 0; --bit) {
                const int b = (code >> bit) & 1;
                if (nodes[size_t(node)].child[b] < 0) {
                    nodes[size_t(node)].child[b] = int(nodes.size());
                    nodes.emplace_back();
                }
                node = nodes[size_t(node)].child[b];
            }
            nodes[size_t(node)].symbol = symbols[index++];
        }
        code <<= 1;
    }
    if (overSubscribed)
        nodes.assign(1, Node{});
    for (int v = 0; v < 256; ++v) {
        int node = 0;
        Lookup entry{0, 0, 0};
        for (int k = 0; k < 8; ++k) {
            const int next = nodes[size_t(node)].child[(v >> (7 - k)) & 1];
            if (next < 0) {
                // A branch missing at the root still consumes the bit that found it.
                entry = {node, quint8(k > 0 ? k : 1), 0};
                break;
            }
            node = next;
            const Node& n = nodes[size_t(node)];
            if (n.child[0] < 0 && n.child[1] < 0 && k < 7) {
                entry = {node, quint8(k + 1), quint8(n.symbol)};
                break;
            }
            entry = {node, 0, 0};
        }
        lookup[v] = entry;
    }
}

} // namespace Qorva::Document::FileFormat
