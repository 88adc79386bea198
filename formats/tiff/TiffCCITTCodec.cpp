#include "formats/tiff/TiffCCITTCodec.h"

#include "formats/BaseReadWrite.h"
#include "formats/tiff/TiffFileStruct.h"

#include <algorithm>
#include <cstring>

namespace Qorva::Document::FileFormat::Codecs {

namespace {

using Entry = TiffCCITTCodec::Entry;

struct Code
{
    int run;
    const char* bits;
};

// ITU-T T.4 terminating codes (runs 0 to 63) and make-up codes (64 to 1728) of each colour.
constexpr Code kWhiteCodes[] = {
    {0, "00110101"}, {1, "000111"}, {2, "0111"}, {3, "1000"}, {4, "1011"}, {5, "1100"}, {6, "1110"},
    {7, "1111"}, {8, "10011"}, {9, "10100"}, {10, "00111"}, {11, "01000"}, {12, "001000"}, {13, "000011"},
    {14, "110100"}, {15, "110101"}, {16, "101010"}, {17, "101011"}, {18, "0100111"}, {19, "0001100"},
    {20, "0001000"}, {21, "0010111"}, {22, "0000011"}, {23, "0000100"}, {24, "0101000"}, {25, "0101011"},
    {26, "0010011"}, {27, "0100100"}, {28, "0011000"}, {29, "00000010"}, {30, "00000011"}, {31, "00011010"},
    {32, "00011011"}, {33, "00010010"}, {34, "00010011"}, {35, "00010100"}, {36, "00010101"}, {37, "00010110"},
    {38, "00010111"}, {39, "00101000"}, {40, "00101001"}, {41, "00101010"}, {42, "00101011"}, {43, "00101100"},
    {44, "00101101"}, {45, "00000100"}, {46, "00000101"}, {47, "00001010"}, {48, "00001011"}, {49, "01010010"},
    {50, "01010011"}, {51, "01010100"}, {52, "01010101"}, {53, "00100100"}, {54, "00100101"}, {55, "01011000"},
    {56, "01011001"}, {57, "01011010"}, {58, "01011011"}, {59, "01001010"}, {60, "01001011"}, {61, "00110010"},
    {62, "00110011"}, {63, "00110100"},
    {64, "11011"}, {128, "10010"}, {192, "010111"}, {256, "0110111"}, {320, "00110110"}, {384, "00110111"},
    {448, "01100100"}, {512, "01100101"}, {576, "01101000"}, {640, "01100111"}, {704, "011001100"},
    {768, "011001101"}, {832, "011010010"}, {896, "011010011"}, {960, "011010100"}, {1024, "011010101"},
    {1088, "011010110"}, {1152, "011010111"}, {1216, "011011000"}, {1280, "011011001"}, {1344, "011011010"},
    {1408, "011011011"}, {1472, "010011000"}, {1536, "010011001"}, {1600, "010011010"}, {1664, "011000"},
    {1728, "010011011"},
};

constexpr Code kBlackCodes[] = {
    {0, "0000110111"}, {1, "010"}, {2, "11"}, {3, "10"}, {4, "011"}, {5, "0011"}, {6, "0010"}, {7, "00011"},
    {8, "000101"}, {9, "000100"}, {10, "0000100"}, {11, "0000101"}, {12, "0000111"}, {13, "00000100"},
    {14, "00000111"}, {15, "000011000"}, {16, "0000010111"}, {17, "0000011000"}, {18, "0000001000"},
    {19, "00001100111"}, {20, "00001101000"}, {21, "00001101100"}, {22, "00000110111"}, {23, "00000101000"},
    {24, "00000010111"}, {25, "00000011000"}, {26, "000011001010"}, {27, "000011001011"}, {28, "000011001100"},
    {29, "000011001101"}, {30, "000001101000"}, {31, "000001101001"}, {32, "000001101010"}, {33, "000001101011"},
    {34, "000011010010"}, {35, "000011010011"}, {36, "000011010100"}, {37, "000011010101"}, {38, "000011010110"},
    {39, "000011010111"}, {40, "000001101100"}, {41, "000001101101"}, {42, "000011011010"}, {43, "000011011011"},
    {44, "000001010100"}, {45, "000001010101"}, {46, "000001010110"}, {47, "000001010111"}, {48, "000001100100"},
    {49, "000001100101"}, {50, "000001010010"}, {51, "000001010011"}, {52, "000000100100"}, {53, "000000110111"},
    {54, "000000111000"}, {55, "000000100111"}, {56, "000000101000"}, {57, "000001011000"}, {58, "000001011001"},
    {59, "000000101011"}, {60, "000000101100"}, {61, "000001011010"}, {62, "000001100110"}, {63, "000001100111"},
    {64, "0000001111"}, {128, "000011001000"}, {192, "000011001001"}, {256, "000001011011"},
    {320, "000000110011"}, {384, "000000110100"}, {448, "000000110101"}, {512, "0000001101100"},
    {576, "0000001101101"}, {640, "0000001001010"}, {704, "0000001001011"}, {768, "0000001001100"},
    {832, "0000001001101"}, {896, "0000001110010"}, {960, "0000001110011"}, {1024, "0000001110100"},
    {1088, "0000001110101"}, {1152, "0000001110110"}, {1216, "0000001110111"}, {1280, "0000001010010"},
    {1344, "0000001010011"}, {1408, "0000001010100"}, {1472, "0000001010101"}, {1536, "0000001011010"},
    {1600, "0000001011011"}, {1664, "0000001100100"}, {1728, "0000001100101"},
};

// The extended make-up codes, common to both colours.
constexpr Code kCommonCodes[] = {
    {1792, "00000001000"}, {1856, "00000001100"}, {1920, "00000001101"}, {1984, "000000010010"},
    {2048, "000000010011"}, {2112, "000000010100"}, {2176, "000000010101"}, {2240, "000000010110"},
    {2304, "000000010111"}, {2368, "000000011100"}, {2432, "000000011101"}, {2496, "000000011110"},
    {2560, "000000011111"},
};

struct ModeCode
{
    quint8 state;
    quint32 param;
    const char* bits;
};

constexpr ModeCode kModeCodes[] = {
    {TiffCCITTCodec::Pass, 0, "0001"},        {TiffCCITTCodec::Horizontal, 0, "001"},
    {TiffCCITTCodec::V0, 0, "1"},             {TiffCCITTCodec::VR, 1, "011"},
    {TiffCCITTCodec::VR, 2, "000011"},        {TiffCCITTCodec::VR, 3, "0000011"},
    {TiffCCITTCodec::VL, 1, "010"},           {TiffCCITTCodec::VL, 2, "000010"},
    {TiffCCITTCodec::VL, 3, "0000010"},       {TiffCCITTCodec::Extension, 0, "0000001"},
};

// Fills every index of an n-bit table whose first bits (bit 0 first) are the code's.
void place(std::vector<Entry>& table, int n, const char* bits, quint8 state, quint32 param)
{
    const int w = int(std::strlen(bits));
    int code = 0;
    for (int j = 0; j < w; ++j)
        if (bits[j] == '1')
            code |= 1 << j;
    for (int high = 0; high < (1 << (n - w)); ++high)
        table[size_t(code | (high << w))] = {state, quint8(w), param};
}

std::vector<Entry> runTable(int n, const Code* codes, size_t count, quint8 term, quint8 makeUp)
{
    std::vector<Entry> table(size_t(1) << n, Entry{TiffCCITTCodec::Invalid, 0, 0});
    for (size_t i = 0; i < count; ++i)
        place(table, n, codes[i].bits, codes[i].run < 64 ? term : makeUp, quint32(codes[i].run));
    for (const Code& c : kCommonCodes)
        place(table, n, c.bits, TiffCCITTCodec::MakeUp, quint32(c.run));
    // Eleven zeros begin an EOL.
    for (int high = 0; high < (1 << (n - 11)); ++high)
        table[size_t(high << 11)] = {TiffCCITTCodec::EOL, 11, 0};
    return table;
}

struct Tables
{
    Tables()
        : white(runTable(12, kWhiteCodes, std::size(kWhiteCodes), TiffCCITTCodec::TermWhite,
                         TiffCCITTCodec::MakeUpWhite)),
          black(runTable(13, kBlackCodes, std::size(kBlackCodes), TiffCCITTCodec::TermBlack,
                         TiffCCITTCodec::MakeUpBlack)),
          mode(128, Entry{TiffCCITTCodec::Invalid, 0, 0})
    {
        for (const ModeCode& m : kModeCodes)
            place(mode, 7, m.bits, m.state, m.param);
        mode[0] = {TiffCCITTCodec::EOL, 7, 0};
    }
    std::vector<Entry> white, black, mode;
};

const Tables& tables()
{
    static const Tables t;
    return t;
}

} // namespace

TiffCCITTCodec::TiffCCITTCodec(TiffFileStruct* tiff) : TiffCodec(tiff)
{
    listSize = int(checkedSize((qint64(width) + 31) / 32 * 32 + 3));
    checkedSize(qint64(listSize) * 2 * qint64(sizeof(quint32)));
    runs.assign(size_t(listSize) * 2, 0);
    curRuns = runs.data();
    refRuns = runs.data() + listSize;
    tables();
}

TiffCCITT_T4Codec::TiffCCITT_T4Codec(TiffFileStruct* tiff) : TiffCCITTCodec(tiff), t4Options(tiff->t4Options) {}

void TiffCCITTCodec::Begin()
{
    releaseInput();
    bitBuffer = 0;
    bitCount = 0;
    padBits = 0;
    bytesIn = 0;
    refRuns[0] = quint32(width);
    refRuns[1] = 0;
    refCount = 2;
    eolSeen = false;
}

quint32 TiffCCITTCodec::peekBits(int n)
{
    while (bitCount < n) {
        quint32 byte = 0;
        if (padBits == 0) {
            try {
                byte = kReverseBits[fillOrderTable[nextByte()]];
                ++bytesIn;
            } catch (const FileFormatError&) {
                padBits = 8;
            }
        } else {
            padBits += 8;
        }
        if (padBits > 32)
            throwFileFormatError("Read error!");
        bitBuffer |= byte << bitCount;
        bitCount += 8;
    }
    return bitBuffer & ((1u << n) - 1);
}

void TiffCCITTCodec::dropBits(int n)
{
    if (n <= 0)
        return;
    peekBits(n);
    // Bits added past the end of the data are never consumed.
    if (padBits > 0 && bitCount - n < padBits)
        throwFileFormatError("Read error!");
    bitBuffer = n >= 32 ? 0 : bitBuffer >> n;
    bitCount -= n;
}

const TiffCCITTCodec::Entry& TiffCCITTCodec::lookup(const Entry* table, int bits)
{
    const Entry& e = table[peekBits(bits)];
    dropBits(e.width);
    return e;
}

bool TiffCCITTCodec::setValue(int x)
{
    if (x < 0 || runPos >= runStart + listSize)
        return false;
    *runPos++ = quint32(runLength + x);
    a0 += x;
    runLength = 0;
    return true;
}

void TiffCCITTCodec::startRow()
{
    a0 = 0;
    runLength = 0;
    runStart = runPos = curRuns;
}

// One run of the colour: make-up codes accumulate, a terminating code records the run. False when
// the row ends (invalid code, EOL, a full list).
bool TiffCCITTCodec::runCode(bool white)
{
    const auto& t = tables();
    for (;;) {
        const Entry& e = white ? lookup(t.white.data(), 12) : lookup(t.black.data(), 13);
        switch (e.state) {
        case MakeUpWhite:
        case MakeUpBlack:
        case MakeUp:
            // Make-up codes past the row's end are corrupt (and would overflow the position).
            if (a0 > width)
                return false;
            a0 += int(e.param);
            runLength += int(e.param);
            break;
        case TermWhite:
        case TermBlack:
            return setValue(int(e.param));
        case EOL:
            eolSeen = true;
            return false;
        default:
            return false;
        }
    }
}

void TiffCCITTCodec::decode1D()
{
    for (;;) {
        if (!runCode(true) || a0 >= width)
            return;
        if (!runCode(false) || a0 >= width)
            return;
        if (runPos - runStart >= 2 && runPos[-1] == 0 && runPos[-2] == 0)
            runPos -= 2;
    }
}

int TiffCCITTCodec::refRun()
{
    // Past the end of the reference line there are no further changes.
    if (refPos >= refRuns + refCount)
        return width;
    return int(*refPos++);
}

void TiffCCITTCodec::moveB1PastA0()
{
    while (runPos != runStart && b1 <= a0 && b1 < width) {
        b1 += refRun();
        b1 += refRun();
    }
}

void TiffCCITTCodec::decode2D()
{
    const auto& t = tables();
    refPos = refRuns;
    b1 = refRun();
    while (a0 < width) {
        const Entry& e = lookup(t.mode.data(), 7);
        switch (e.state) {
        case Pass:
            moveB1PastA0();
            b1 += refRun();
            if (b1 < a0)
                return;
            runLength += b1 - a0;
            a0 = b1;
            b1 += refRun();
            break;
        case Horizontal: {
            const bool white = ((runPos - runStart) & 1) == 0;
            if (!runCode(white) || !runCode(!white))
                return;
            moveB1PastA0();
            break;
        }
        case V0:
        case VR:
            moveB1PastA0();
            if (!setValue(b1 - a0 + int(e.param)))
                return;
            b1 += refRun();
            break;
        case VL:
            moveB1PastA0();
            if (!setValue(b1 - a0 - int(e.param)) || refPos == refRuns)
                return;
            --refPos;
            b1 -= int(*refPos);
            break;
        case Extension:
            setValue(width - a0);
            return;
        case EOL:
            setValue(width - a0);
            dropBits(4);
            eolSeen = true;
            return;
        default:
            return;
        }
    }
    if (runLength != 0 && runLength + a0 < width) {
        if (peekBits(1) == 0)
            return;
        dropBits(1);
    }
}

void TiffCCITTCodec::fillRow(quint8* row) const
{
    std::memset(row, 0, size_t(rowBytes));
    const qint64 limit = std::min<qint64>(width, qint64(rowBytes) * 8);
    qint64 x = 0;
    for (const quint32* p = runStart; p < runPos && x < limit; ++p) {
        const qint64 end = std::min<qint64>(limit, x + *p);
        if ((p - runStart) & 1) {
            qint64 i = x;
            for (; i < end && (i & 7); ++i)
                row[i >> 3] |= quint8(0x80 >> (i & 7));
            if (end - i >= 8) {
                std::memset(row + (i >> 3), 0xFF, size_t((end - i) >> 3));
                i += (end - i) & ~qint64(7);
            }
            for (; i < end; ++i)
                row[i >> 3] |= quint8(0x80 >> (i & 7));
        }
        x = end;
    }
}

void TiffCCITTCodec::completeRuns()
{
    if (runLength != 0)
        setValue(0);
    if (a0 != width) {
        while (a0 > width && runPos > runStart) {
            --runPos;
            a0 -= int(*runPos);
        }
        if (a0 < width) {
            if ((runPos - runStart) & 1)
                setValue(0);
            setValue(width - a0);
        } else if (a0 > width) {
            setValue(width);
            setValue(0);
        }
    }
}

void TiffCCITTCodec::swapLines()
{
    // The list's capacity holds the extra run: setValue refuses past its end.
    setValue(0);
    refCount = int(runPos - runStart);
    std::swap(curRuns, refRuns);
}

int TiffCCITTCodec::ReadBytes(void* buffer, int count)
{
    if (count <= 0 || rowBytes <= 0)
        return 0;
    auto* out = static_cast<quint8*>(buffer);
    InputScope scope(*this);
    std::vector<quint8> last;
    int done = 0;
    try {
        while (done < count) {
            const int n = std::min(rowBytes, count - done);
            quint8* row = out + done;
            if (n < rowBytes) {
                last.resize(size_t(rowBytes));
                row = last.data();
            }
            startRow();
            const bool more = decodeRow(row);
            if (n < rowBytes)
                std::memcpy(out + done, row, size_t(n));
            if (!more)
                break;
            done += n;
        }
    } catch (...) {
        completeRuns();
    }
    return done;
}

bool TiffCCITTRLECodec::decodeRow(quint8* row)
{
    decode1D();
    fillRow(row);
    completeRuns();
    dropBits((bitCount - padBits) % 8);
    return true;
}

bool TiffCCITTRLEWCodec::decodeRow(quint8* row)
{
    const qint64 before = bytesIn;
    decode1D();
    fillRow(row);
    completeRuns();
    const int buffered = bitCount - padBits;
    dropBits(buffered % 16);
    if (buffered < 16 && ((bytesIn - before) & 1)) {
        nextByte();
        ++bytesIn;
    }
    return true;
}

bool TiffCCITT_T4Codec::decodeRow(quint8* row)
{
    // Find the EOL: eleven zero bits, any zero fill, then the 1 that ends it.
    if (!eolSeen)
        while (peekBits(11) != 0)
            dropBits(1);
    while (peekBits(8) == 0)
        dropBits(8);
    while (peekBits(1) == 0)
        dropBits(1);
    dropBits(1);
    eolSeen = false;
    if (!(t4Options & 1)) {
        decode1D();
        fillRow(row);
        completeRuns();
        return true;
    }
    const bool oneDimensional = peekBits(1) != 0;
    dropBits(1);
    if (oneDimensional)
        decode1D();
    else
        decode2D();
    fillRow(row);
    completeRuns();
    swapLines();
    return true;
}

bool TiffCCITT_T6Codec::decodeRow(quint8* row)
{
    decode2D();
    fillRow(row);
    if (eolSeen)
        return false;
    completeRuns();
    swapLines();
    return true;
}

} // namespace Qorva::Document::FileFormat::Codecs
