#pragma once

#include "formats/tiff/TiffCodec.h"

#include <vector>

namespace Qorva::Document::FileFormat::Codecs {

// TIFF LZW (Compression 5): codes of 9 to 12 bits, Clear 256, end of information 257. Decodes the
// usual most-significant-bit-first streams and the old bit-reversed form (a strip starting 00 01);
// encodes the usual form with a hash table and a compression-ratio check that clears the table when
// the ratio falls.
//
// Limits: the string table holds at most 4096 entries and is sized once, so entries never move;
// a code above the table size, or above 257 right after Clear, fails with "Read error!".
class TiffLZWCodec : public TiffCodec
{
public:
    explicit TiffLZWCodec(TiffFileStruct* tiff);

    void Begin() override;
    int ReadBytes(void* buffer, int count) override;
    int WriteBytes(const void* data, int count) override;
    int Finish() override;

    struct LzwEntry
    {
        const LzwEntry* prefix;
        int length;
        quint16 value;
        quint8 firstByte;
    };
    struct LzwHashSlot
    {
        qint32 fcode;
        quint16 code;
    };

    static constexpr int MaxEntries = 4096;
    static constexpr int HashSize = 9001;

private:
    template <bool LsbFirst>
    int decode(quint8* out, int pos, int count);
    void resetTable();
    void putCode(int code);
    void clearHash();

    // Decoder: the table's entries below tableSize are in use.
    std::vector<LzwEntry> codeTable;
    int tableSize = 0;
    const LzwEntry* pendingEntry = nullptr;
    int pendingDone = 0;
    const LzwEntry* prevEntry = nullptr;
    quint32 bitBuffer = 0;
    int bitCount = 0;
    int codeWidth = 9;
    int earlyChange = 1;
    bool oldStyle = false;
    bool ended = false;

    // Encoder.
    std::vector<LzwHashSlot> hashTable;
    std::vector<quint8> outBytes;
    quint32 nextData = 0;
    int nextBits = 0;
    int nBits = 9;
    int maxCode = 511;
    quint16 oldCode = 0xFFFF;
    quint16 freeEntry = 258;
    int checkpoint = 10000;
    int inCount = 0;
    int outCount = 0;
    int ratio = 0;
};

} // namespace Qorva::Document::FileFormat::Codecs
