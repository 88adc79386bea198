#include "formats/tiff/TiffLZWCodec.h"

#include "formats/BaseReadWrite.h"

#include <algorithm>
#include <cstring>

namespace Qorva::Document::FileFormat::Codecs {

namespace {

constexpr int kClear = 256;
constexpr int kEnd = 257;
constexpr int kFirstFree = 258;
constexpr int kCheckGap = 10000;

int significantBits(int v)
{
    return 32 - __builtin_clz(unsigned(v));
}

// Writes the bytes [from, to) of the entry's string into out[0 .. to - from), walking back from
// the string's last byte through the prefix links.
void writeString(const TiffLZWCodec::LzwEntry* e, int from, int to, quint8* out)
{
    for (int skip = e->length - to; skip > 0; --skip)
        e = e->prefix;
    for (int i = to - from - 1; i >= 0; --i) {
        out[i] = quint8(e->value);
        e = e->prefix;
    }
}

} // namespace

TiffLZWCodec::TiffLZWCodec(TiffFileStruct* tiff) : TiffCodec(tiff) {}

void TiffLZWCodec::resetTable()
{
    // Sized once: entries are referred to by address and must never move.
    if (codeTable.size() != size_t(MaxEntries)) {
        codeTable.assign(MaxEntries, LzwEntry{nullptr, 0, 0, 0});
        for (int i = 0; i < kFirstFree; ++i)
            codeTable[size_t(i)] = {nullptr, 1, quint16(i), quint8(i)};
    }
    tableSize = kFirstFree;
    codeWidth = 9;
}

void TiffLZWCodec::Begin()
{
    codeWidth = 9;
    bitBuffer = 0;
    bitCount = 0;
    ended = false;
    oldStyle = false;
    try {
        const quint8 b0 = nextByte();
        const quint8 b1 = nextByte();
        // An old-style strip starts with Clear least significant bit first: 00, then a byte whose
        // lowest bit is Clear's ninth.
        oldStyle = b0 == 0x00 && (b1 & 0x01);
    } catch (const FileFormatError&) {
        // An empty strip: the first read reports the end of the data.
    }
    earlyChange = oldStyle ? 0 : 1;
    // Only a look: both bytes go back.
    rewindInput();
    releaseInput();
    resetTable();
    pendingEntry = nullptr;
    pendingDone = 0;
    prevEntry = nullptr;
}

int TiffLZWCodec::ReadBytes(void* buffer, int count)
{
    auto* out = static_cast<quint8*>(buffer);
    if (count <= 0)
        return 0;
    if (ended) {
        std::memset(out, 0, size_t(count));
        return count;
    }
    int pos = 0;
    if (pendingDone != 0) {
        const int left = pendingEntry->length - pendingDone;
        if (left > count) {
            writeString(pendingEntry, pendingDone, pendingDone + count, out);
            pendingDone += count;
            return count;
        }
        writeString(pendingEntry, pendingDone, pendingEntry->length, out);
        pos = left;
        pendingDone = 0;
    }
    InputScope scope(*this);
    return oldStyle ? decode<true>(out, pos, count) : decode<false>(out, pos, count);
}

// The decoding loop, with the bit reader, the input cursor and the table size in locals; they go
// back to the codec however the loop ends.
template <bool LsbFirst>
int TiffLZWCodec::decode(quint8* out, int pos, int count)
{
    quint32 buf = bitBuffer;
    int bits = bitCount;
    int width = codeWidth;
    int size = tableSize;
    const LzwEntry* prev = prevEntry;
    LzwEntry* const table = codeTable.data();
    const int early = earlyChange;
    const quint8* ip = inBuf ? inBuf.get() + inPos : nullptr;
    const quint8* ie = inBuf ? inBuf.get() + inEnd : nullptr;
    auto save = [&] {
        bitBuffer = buf;
        bitCount = bits;
        codeWidth = width;
        tableSize = size;
        prevEntry = prev;
        if (inBuf)
            inPos = int(ip - inBuf.get());
    };
    auto byte = [&]() -> quint32 {
        if (ip == ie) [[unlikely]] {
            inPos = inEnd;
            refill();
            ip = inBuf.get() + inPos;
            ie = inBuf.get() + inEnd;
        }
        return *ip++;
    };
    auto readCode = [&]() -> int {
        if constexpr (LsbFirst) {
            buf |= byte() << bits;
            bits += 8;
            if (bits < width) {
                buf |= byte() << bits;
                bits += 8;
            }
            const int code = int(buf & ((1u << width) - 1));
            buf >>= width;
            bits -= width;
            return code;
        } else {
            buf = (buf << 8) | byte();
            bits += 8;
            if (bits < width) {
                buf = (buf << 8) | byte();
                bits += 8;
            }
            bits -= width;
            return int((buf >> bits) & ((1u << width) - 1));
        }
    };
    try {
        while (pos < count) {
            int code = readCode();
            if (code == kClear) {
                size = kFirstFree;
                width = 9;
                // Repeated Clear codes count as one.
                do
                    code = readCode();
                while (code == kClear);
                if (code == kEnd) {
                    ended = true;
                    std::memset(out + pos, 0, size_t(count - pos));
                    save();
                    return count;
                }
                if (code > kEnd)
                    throwFileFormatError("Read error!");
                out[pos++] = quint8(code);
                prev = &table[code];
                continue;
            }
            if (code == kEnd) {
                ended = true;
                std::memset(out + pos, 0, size_t(count - pos));
                save();
                return count;
            }
            // Only a code equal to the table size is the one being defined.
            if (!prev || code > size || (code == size && size >= MaxEntries))
                throwFileFormatError("Read error!");
            const LzwEntry* entry;
            if (size < MaxEntries) {
                LzwEntry& added = table[size];
                added = {prev, prev->length + 1, code < size ? table[code].firstByte : prev->firstByte,
                         prev->firstByte};
                entry = code < size ? &table[code] : &added;
                ++size;
                width = std::min(12, significantBits(size + early));
            } else {
                entry = &table[code];
            }
            prev = entry;
            if (code < 256) {
                out[pos++] = quint8(code);
                continue;
            }
            const int length = entry->length;
            if (length == 0) {
                save();
                return 0;
            }
            const int space = count - pos;
            if (length <= space) {
                quint8* p = out + pos + length - 1;
                for (const LzwEntry* e = entry; e; e = e->prefix)
                    *p-- = quint8(e->value);
                pos += length;
            } else {
                writeString(entry, 0, space, out + pos);
                pendingEntry = entry;
                pendingDone = space;
                save();
                return count;
            }
        }
    } catch (...) {
        save();
        throw;
    }
    save();
    return count;
}

void TiffLZWCodec::putCode(int code)
{
    nextData = (nextData << nBits) | quint32(code);
    nextBits += nBits;
    outBytes.push_back(quint8(nextData >> (nextBits - 8)));
    nextBits -= 8;
    if (nextBits >= 8) {
        outBytes.push_back(quint8(nextData >> (nextBits - 8)));
        nextBits -= 8;
    }
    outCount += nBits;
}

void TiffLZWCodec::clearHash()
{
    for (LzwHashSlot& slot : hashTable)
        slot.fcode = -1;
}

int TiffLZWCodec::WriteBytes(const void* data, int count)
{
    const auto* in = static_cast<const quint8*>(data);
    if (count <= 0)
        return 0;
    if (hashTable.size() != size_t(HashSize))
        hashTable.assign(HashSize, {-1, 0});
    // At most one code of up to 12 bits per byte, and a Clear after it, fit in 4 bytes a byte.
    outBytes.resize(size_t(count) * 4 + 8);
    // The state lives in locals for the loop (the calls inside it cannot touch them) and goes back
    // to the codec at its end.
    quint8* const outStart = outBytes.data();
    quint8* out = outStart;
    quint32 data32 = nextData;
    int bits = nextBits;
    int width = nBits;
    int top = maxCode;
    int code = oldCode;
    int next = freeEntry;
    int read = inCount;
    int written = outCount;
    int check = checkpoint;
    int best = ratio;
    const auto put = [&](int c) {
        data32 = (data32 << width) | quint32(c);
        bits += width;
        *out++ = quint8(data32 >> (bits - 8));
        bits -= 8;
        if (bits >= 8) {
            *out++ = quint8(data32 >> (bits - 8));
            bits -= 8;
        }
        written += width;
    };
    int i = 0;
    if (code == 0xFFFF) {
        clearHash();
        put(kClear);
        code = in[0];
        ++read;
        i = 1;
    }
    const auto restart = [&] {
        clearHash();
        read = written = best = 0;
        put(kClear);
        width = 9;
        top = 511;
        next = kFirstFree;
    };
    LzwHashSlot* slots = hashTable.data();
    for (; i < count; ++i) {
        const int c = in[i];
        ++read;
        const qint32 fcode = (qint32(c) << 12) + code;
        int h = (c << 5) ^ code;
        if (h >= HashSize)
            h -= HashSize;
        if (slots[h].fcode == fcode) {
            code = slots[h].code;
            continue;
        }
        if (slots[h].fcode >= 0) {
            const int d = h == 0 ? 1 : HashSize - h;
            bool found = false;
            do {
                h -= d;
                if (h < 0)
                    h += HashSize;
                if (slots[h].fcode == fcode) {
                    found = true;
                    break;
                }
            } while (slots[h].fcode >= 0);
            if (found) {
                code = slots[h].code;
                continue;
            }
        }
        put(code);
        slots[h] = {fcode, quint16(next)};
        ++next;
        code = c;
        if (next == 4094) {
            restart();
        } else if (next > top) {
            ++width;
            top = (1 << width) - 1;
        } else if (read >= check) {
            check = read + kCheckGap;
            int r;
            if (read <= 0x7FFFFF)
                r = written > 0 ? int((qint64(read) << 8) / written) : 0x7FFFFFFF;
            else
                r = (written >> 8) ? read / (written >> 8) : 0x7FFFFFFF;
            if (r > best)
                best = r;
            else
                restart();
        }
    }
    nextData = data32;
    nextBits = bits;
    nBits = width;
    maxCode = top;
    oldCode = quint16(code);
    freeEntry = quint16(next);
    inCount = read;
    outCount = written;
    checkpoint = check;
    ratio = best;
    stream->RawWriteBytes(outStart, qint64(out - outStart));
    return count;
}

int TiffLZWCodec::Finish()
{
    outBytes.clear();
    if (oldCode != 0xFFFF) {
        putCode(oldCode);
        // The decoder adds an entry for this code before it reads the end code: widen as it does.
        if (freeEntry + 1 > maxCode && nBits < 12)
            ++nBits;
    }
    putCode(kEnd);
    if (nextBits > 0)
        outBytes.push_back(quint8((nextData << (8 - nextBits)) & 0xFF));
    stream->RawWriteBytes(outBytes.data(), qint64(outBytes.size()));
    nBits = 9;
    nextData = 0;
    nextBits = 0;
    clearHash();
    maxCode = 511;
    oldCode = 0xFFFF;
    freeEntry = kFirstFree;
    checkpoint = kCheckGap;
    inCount = outCount = ratio = 0;
    return 0;
}

} // namespace Qorva::Document::FileFormat::Codecs
