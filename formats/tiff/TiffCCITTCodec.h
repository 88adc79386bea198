#pragma once

#include "formats/tiff/TiffCodec.h"

#include <vector>

namespace Qorva::Document::FileFormat::Codecs {

// Decoders of bilevel strips in the ITU-T facsimile codings: one-dimensional Modified Huffman
// (T.4), two-dimensional Modified READ (T.4) and Modified Modified READ (T.6). Rows are decoded
// into run lists (white, black, white ... starting with white) and filled as packed bits, white 0
// and black 1. The subclasses differ only in how rows are framed in the strip. Decode only: writes
// pass through uncompressed.
//
// Corrupt codes end the row they are in, never the strip: an invalid code, an unexpected EOL, an
// extension code, a run that would overflow the run list or move the position back. Running out of
// data ends the call, which keeps the rows completed before it.
class TiffCCITTCodec : public TiffCodec
{
public:
    explicit TiffCCITTCodec(TiffFileStruct* tiff);

    void Begin() override;
    int ReadBytes(void* buffer, int count) override;

    // A decoding table entry: what the code is, its width in bits, its run length or offset.
    struct Entry
    {
        quint8 state;
        quint8 width;
        quint32 param;
    };
    enum State : quint8 {
        Invalid, Pass, Horizontal, V0, VR, VL, Extension, TermWhite, TermBlack, MakeUpWhite, MakeUpBlack, MakeUp, EOL
    };

protected:
    // One row of the strip into row (rowBytes bytes); false when the strip ends before it (an end of
    // facsimile block).
    virtual bool decodeRow(quint8* row) = 0;

    void startRow();
    void decode1D();
    void decode2D();
    void fillRow(quint8* row) const;
    void completeRuns();
    // Appends a run of 0 (the imaginary change) and makes this row the reference line.
    void swapLines();

    // Bits, consumed from the least significant end of bitBuffer in the order of the file.
    quint32 peekBits(int n);
    void dropBits(int n);
    const Entry& lookup(const Entry* table, int bits);

    std::vector<quint32> runs;
    quint32* curRuns = nullptr;
    quint32* refRuns = nullptr;
    quint32 bitBuffer = 0;
    int bitCount = 0;
    int a0 = 0;
    int runLength = 0;
    quint32* runStart = nullptr;
    quint32* runPos = nullptr;
    quint32* refPos = nullptr;
    int b1 = 0;
    bool eolSeen = false;
    // Bytes taken from the stream (for word alignment) and zero bits added past the end of the data
    // so that short codes at the very end can be looked up; consuming one of them is a read error.
    qint64 bytesIn = 0;
    int padBits = 0;

private:
    // Records a run: false (the row ends) when it would overflow the list or move a0 back.
    bool setValue(int x);
    bool runCode(bool white);
    int refRun();
    void moveB1PastA0();

    int listSize = 0;
    int refCount = 0;
};

class TiffCCITTRLECodec : public TiffCCITTCodec
{
public:
    using TiffCCITTCodec::TiffCCITTCodec;

protected:
    bool decodeRow(quint8* row) override;
};

class TiffCCITTRLEWCodec : public TiffCCITTCodec
{
public:
    using TiffCCITTCodec::TiffCCITTCodec;

protected:
    bool decodeRow(quint8* row) override;
};

class TiffCCITT_T4Codec : public TiffCCITTCodec
{
public:
    explicit TiffCCITT_T4Codec(TiffFileStruct* tiff);

    quint32 t4Options;

protected:
    bool decodeRow(quint8* row) override;
};

class TiffCCITT_T6Codec : public TiffCCITTCodec
{
public:
    using TiffCCITTCodec::TiffCCITTCodec;

protected:
    bool decodeRow(quint8* row) override;
};

} // namespace Qorva::Document::FileFormat::Codecs
