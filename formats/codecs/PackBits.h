#pragma once

#include <QtGlobal>

#include <vector>

namespace Qorva::Document::FileFormat::Codecs {

// The PackBits run-length scheme shared by the TIFF and PSD codecs.

// Decodes until count bytes are produced, taking input bytes from nextByte(): a control byte n
// (signed) of 0..127 copies the next n + 1 bytes, -1..-127 repeats the next byte 1 - n times,
// -128 is skipped. Stops as soon as count bytes are out, also inside a run or a literal: the rest
// of a run is dropped, the unread bytes of a literal stay in the input.
template <typename NextByte>
void unpackBits(quint8* out, int count, NextByte&& nextByte)
{
    int pos = 0;
    while (pos < count) {
        const int n = qint8(nextByte());
        if (n >= 0) {
            for (int i = 0; i <= n && pos < count; ++i)
                out[pos++] = nextByte();
        } else if (n != -128) {
            const quint8 b = nextByte();
            for (int i = 0; i < 1 - n && pos < count; ++i)
                out[pos++] = b;
        }
    }
}

// Appends the PackBits form of the n bytes to out: the last byte alone as a literal of one; runs of
// 2 to 128 equal bytes; literals of up to 128 bytes that stop before a pair of equal bytes and take
// in the last byte when they reach it.
inline void packBits(const quint8* in, int n, std::vector<quint8>& out)
{
    int i = 0;
    while (i < n) {
        if (i == n - 1) {
            out.push_back(0);
            out.push_back(in[i]);
            ++i;
        } else if (in[i] == in[i + 1]) {
            int k = 2;
            while (i + k < n && k < 128 && in[i + k] == in[i])
                ++k;
            out.push_back(quint8(1 - k));
            out.push_back(in[i]);
            i += k;
        } else {
            const int start = i++;
            int len = 1;
            while (len < 128 && i < n) {
                if (i == n - 1) {
                    ++len;
                    ++i;
                    break;
                }
                if (in[i] == in[i + 1])
                    break;
                ++len;
                ++i;
            }
            out.push_back(quint8(len - 1));
            out.insert(out.end(), in + start, in + start + len);
        }
    }
}

} // namespace Qorva::Document::FileFormat::Codecs
