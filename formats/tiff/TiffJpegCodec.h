#pragma once

#include "formats/tiff/HuffmanTreeData.h"
#include "formats/tiff/TiffCodec.h"

#include <QByteArray>

#include <array>
#include <map>
#include <vector>

namespace Qorva::Document::FileFormat::Codecs {

// JPEG-compressed TIFF strips and tiles (Compression 6 and 7): a baseline JPEG decoder and encoder
// of our own (Huffman coding, 8 x 8 float DCT, quantisation, YCbCr and YCCK conversion, chroma
// subsampling). Tables come from the strip itself, from the JPEGTables tag, or from the
// JPEGQTables, JPEGDCTables and JPEGACTables tags.
//
// Decoding: sequential Huffman frames (SOF0, SOF1) of 1, 3 or 4 components, 8-bit samples (12-bit
// for 3 and 4 components, packed), restart intervals. A frame with more than 4 components, a
// sampling factor of 0 or above 4, or a precision other than 8 and 12 fails in Begin with
// "Damaged file!"; a missing table or a magnitude category above 16 ends the read with the rows
// delivered so far. Entropy-coded data that ends (strips carry no EOI) reads as zero bits, so the
// look-ahead of the last codes never loses the last MCU row.
//
// Encoding (the writer): 8-bit baseline strips without tables, whose tables the writer stores as
// JPEGTables (BuildJpegTables).
class TiffJpegCodec : public TiffCodec
{
public:
    struct HuffmanEncodeTable
    {
        quint32 code[256] = {};
        quint8 length[256] = {};
    };

    // Decoding with the tables each strip carries.
    explicit TiffJpegCodec(TiffFileStruct* tiff);
    // Decoding with the tables of the offset tags (table i of each list for component position i).
    TiffJpegCodec(TiffFileStruct* tiff, const std::vector<quint32>& qTables, const std::vector<quint32>& dcTables,
                  const std::vector<quint32>& acTables);
    // Decoding with the DQT and DHT segments of a JPEGTables array.
    TiffJpegCodec(TiffFileStruct* tiff, const QByteArray& jpegTables);
    // Encoding at a quality of 0 to 100 (larger acts as 100).
    TiffJpegCodec(TiffFileStruct* tiff, int quality);

    void Begin() override;
    int ReadBytes(void* buffer, int count) override;
    int WriteBytes(const void* data, int count) override;
    int Finish() override;
    void BeginStrip(int rows) override;
    void BeginTile(int width, int rows) override;

    // The JPEGTables content of an encoder: SOI, its DQT and DHT segments, EOI.
    QByteArray BuildJpegTables();

    // The inverse DCT matrix T[n][k] (n the sample, k the frequency); the forward one is its
    // transpose.
    static const std::array<std::array<float, 8>, 8>& dctMatrix();
    // Natural position of each zigzag index.
    static const quint8 kZigzag[64];

    int photometric = 2;
    quint32 maxH = 1;
    quint32 maxV = 1;
    std::vector<quint8> compH, compV;
    int quantSel[4] = {};
    int dcSel[4] = {};
    int acSel[4] = {};
    std::map<quint8, std::vector<quint16>> quantTables;
    std::map<quint8, HuffmanTreePtr> dcTables;
    std::map<quint8, HuffmanTreePtr> acTables;
    HuffmanEncodeTable encodeTables[4];
    std::vector<qint16> dcPred;
    int restartInterval = 0;
    int restartCount = 0;
    quint64 bitBuffer = 0; // up to 64 bits read ahead when decoding
    int bitCount = 0;
    bool sawJfif = false;
    bool sawAdobe = false;
    bool rgbIds = false;
    bool cmykIds = false;
    int adobeTransform = 0;
    int maxValue = 255;
    float centre = 128.5f;
    int precision = 8;
    std::vector<quint8> rowBuffer;
    std::vector<quint8*> rowPtrs;
    std::vector<quint8*> mcuPtrs;
    std::vector<std::vector<float>> blocks;
    int rowIndex = -1;
    int rowsDone = 0;
    bool rowsPending = false;

private:
    // Sampling factors of 1 to 4; others fail with "Damaged file!".
    static void checkSampling(int h, int v);
    void initSampling(TiffFileStruct* tiff);
    void loadTablesArray(const QByteArray& tables);
    // Reads one DHT or DQT segment body of length bytes through the big-endian stream s.
    void loadDht(BaseReadWrite& s, qint64 length);
    void loadDqt(BaseReadWrite& s, qint64 length);
    void setUpBuffers();

    // Decoding.
    quint8 entropyByte();
    // Marker handling, refills and the end of the data.
    quint8 entropyMarkerByte();
    void fillBits(int n);
    int getBits(int n);
    int decodeSymbol(const HuffmanTreeData& table);
    void decodeBlock(int c, float* out);
    void decodeMcuRow();
    void decodeMcu();
    void storeMcu();
    // The tables each component position names, or "Damaged file!".
    void resolveTables();
    // The colour conversion and the sample positions of an MCU, decided once per strip.
    void setUpColour();
    bool eoiSeen = false;
    bool convert = false;
    bool ycck = false;
    std::vector<int> sampleIndex;
    std::vector<float> gather;
    const HuffmanTreeData* dcTable[4] = {};
    const HuffmanTreeData* acTable[4] = {};
    const quint16* quantTable[4] = {};

    // Encoding.
    void encodeMcuRow();
    void encodeMcu();
    void encodeBlock(int c, const float* block);
    void putBits(quint32 bits, int n);
    void putSymbol(const HuffmanEncodeTable& table, int symbol);
    void flushOutput();
    void writeStripHeader();
    std::vector<quint8> out;
    int mcuBytes = 0;
};

} // namespace Qorva::Document::FileFormat::Codecs
