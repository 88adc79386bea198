#pragma once

// Small helpers of the functor tests: element values written and read as doubles in any element
// type, channels made from a formula, one functor call on single elements, and a capture of the
// messages logged while a scope runs.

#include "storage/functors/BaseDataProcessing.h"
#include "storage/tiles/DataChannel.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace FunctorTest {

using Qorva::DataStorage::DataChannel;

inline int elementBytes(int type)
{
    return type == -1 ? 1 : type == -2 ? 2 : 4;
}

inline void storeValue(int type, void* p, double v)
{
    if (type == -1) {
        const auto e = static_cast<std::uint8_t>(v);
        std::memcpy(p, &e, 1);
    } else if (type == -2) {
        const auto e = static_cast<std::uint16_t>(v);
        std::memcpy(p, &e, 2);
    } else {
        const auto e = static_cast<float>(v);
        std::memcpy(p, &e, 4);
    }
}

inline double loadValue(int type, const void* p)
{
    if (type == -1)
        return *static_cast<const std::uint8_t*>(p);
    if (type == -2) {
        std::uint16_t e;
        std::memcpy(&e, p, 2);
        return e;
    }
    float e;
    std::memcpy(&e, p, 4);
    return e;
}

// Full scale of a type: 255, 65535 or 1.0.
inline double unit(int type)
{
    return type == -1 ? 255.0 : type == -2 ? 65535.0 : 1.0;
}

inline const char* typeName(int type)
{
    return type == -1 ? "u8" : type == -2 ? "u16" : "float";
}

inline DataChannel channelOf(int type, int w, int h, const std::function<double(int, int)>& f)
{
    DataChannel ch(QSize(w, h), type);
    const int e = elementBytes(type);
    std::vector<unsigned char> bytes(std::size_t(w) * std::size_t(h) * std::size_t(e));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            storeValue(type, &bytes[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * std::size_t(e)], f(x, y));
    if (w > 0 && h > 0)
        setData(ch, {0, 0, w, h}, bytes.data(), unsigned(w * e));
    return ch;
}

inline DataChannel uniformChannel(int type, int w, int h, double v)
{
    DataChannel ch(QSize(w, h), type);
    unsigned char bytes[4];
    storeValue(type, bytes, v);
    ch.fillRect(ch.bounds(), bytes);
    return ch;
}

inline double valueAt(const DataChannel& ch, int x, int y)
{
    unsigned char bytes[8];
    getData(ch, {x, y, x + 1, y + 1}, bytes, 8);
    return loadValue(ch.type, bytes);
}

// Up to five source elements and one destination element for a direct process call.
struct Elements
{
    alignas(16) unsigned char dst[16] = {};
    alignas(16) unsigned char src[5][16] = {};
};

// Calls the functor's process slot for sources.size() sources on one element of each.
inline double processOne(Qorva::DataStorage::BaseDataProcessing& f, const std::vector<double>& sources,
                         double dstBefore = 0.0)
{
    Elements e;
    storeValue(f.argType(0), e.dst, dstBefore);
    for (std::size_t i = 0; i < sources.size(); ++i)
        storeValue(f.argType(int(i) + 1), e.src[i], sources[i]);
    const int size[2] = {1, 1};
    switch (sources.size()) {
    case 1: f.process2(e.dst, e.src[0], size, 0); break;
    case 2: f.process3(e.dst, e.src[0], e.src[1], size, 0); break;
    case 3: f.process4(e.dst, e.src[0], e.src[1], e.src[2], size, 0); break;
    default: f.process6(e.dst, e.src[0], e.src[1], e.src[2], e.src[3], e.src[4], size, 0); break;
    }
    return loadValue(f.argType(0), e.dst);
}

// Every message logged while it lives, as "category: text".
class MessageCapture
{
public:
    MessageCapture()
    {
        current() = this;
        previous = qInstallMessageHandler(&MessageCapture::handler);
    }
    ~MessageCapture()
    {
        qInstallMessageHandler(previous);
        current() = nullptr;
    }
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

    QStringList messages;

private:
    static MessageCapture*& current()
    {
        static MessageCapture* c = nullptr;
        return c;
    }
    static void handler(QtMsgType, const QMessageLogContext& context, const QString& text)
    {
        if (MessageCapture* c = current())
            c->messages << QString::fromUtf8(context.category ? context.category : "") + ": " + text;
    }
    QtMessageHandler previous = nullptr;
};

} // namespace FunctorTest
