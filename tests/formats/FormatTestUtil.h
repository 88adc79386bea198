#pragma once
// Small helpers of the file-format tests: planes made from pixel lists, pixels read back, byte
// strings from hex, and loading and saving through a format over memory.
#include "cmm/CmmHooks.h"
#include "formats/FileFormatBase.h"
#include "formats/FileSaveOptions.h"

#include <QBuffer>
#include <QByteArray>

#include <vector>

namespace FormatTest {

using namespace Qorva::Document::FileFormat;
using Qorva::DataStorage::PixelFormat;
using Qorva::DataStorage::PixelPlane;

inline QByteArray hex(const char* text) { return QByteArray::fromHex(QByteArray(text)); }

// A plane of the layout (mask) and element type filled from interleaved values in id order.
template <typename E>
PixelPlane makePlane(unsigned mask, int type, int w, int h, const std::vector<E>& values)
{
    Qorva::CMM::registerColorEngine();
    PixelPlane plane(mask, type, QSize(w, h), Qorva::CMM::ProfilePtr());
    const PixelFormat format(mask, type);
    plane.setData(plane.bounds(), values.data(), unsigned(w * format.count * sizeof(E)), format);
    return plane;
}

// Interleaved values of the plane's channels selected by mask, in id order.
template <typename E>
std::vector<E> pixelsOf(const PixelPlane& plane, unsigned mask)
{
    const PixelFormat format(mask, plane.pixelType());
    std::vector<E> values(size_t(plane.width) * size_t(plane.height) * size_t(format.count));
    if (!values.empty())
        plane.getData(plane.bounds(), values.data(), unsigned(plane.width * format.count * sizeof(E)), format);
    return values;
}

// Loads bytes through the format; false with the format's last error on failure.
inline bool loadBytes(FileFormatBase& format, const QByteArray& bytes, PixelPlane& plane, MetaDataHandle* meta = nullptr,
                      ProfileHandle* profileOut = nullptr, QImage* thumbnail = nullptr)
{
    Qorva::CMM::registerColorEngine();
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    ProfileHandle profile;
    MetaDataHandle localMeta;
    const bool ok = format.LoadPlane(&buffer, plane, profile, meta ? *meta : localMeta, thumbnail, nullptr);
    if (profileOut)
        *profileOut = profile;
    return ok;
}

// Saves the plane through the format with the analysis and conversion of a registry save; the
// record can be adjusted by `adjust` before the write.
template <typename Adjust>
QByteArray saveBytes(FileFormatBase& format, const PixelPlane& plane, Adjust adjust,
                     const MetaDataHandle& meta = MetaDataHandle())
{
    Qorva::CMM::registerColorEngine();
    int present = 0;
    int lost = 0;
    const ProfileHandle profile(const_cast<Qorva::CMM::cProfile*>(plane.profile.get()));
    format.GetLostData(plane, profile, meta, present, lost);
    const int model = colorModelOfMask(plane.channelMask(Qorva::DataStorage::LevelChannelsMask));
    SaveOptionsPtr options = format.CreateSaveOptions(model, plane.pixelType(), plane.size(), present, lost,
                                                      QStringLiteral("Tests/FileOptions"));
    format.SetSaveData(options, plane, profile, meta);
    adjust(*options);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    options->device = &buffer;
    format.PrepareSave(options);
    if (!format.Save(options, nullptr))
        return {};
    return bytes;
}

inline QByteArray saveBytes(FileFormatBase& format, const PixelPlane& plane)
{
    return saveBytes(format, plane, [](FileSaveOptionsBase&) {});
}

} // namespace FormatTest

#include "app/AppSettings.h"
#include "app/SettingsXML.h"

namespace FormatTest {

// The application's settings for these tests: an in-memory store, installed before any record
// reads it, so that no test touches the user's settings.
inline Qorva::SettingsMap& appStore()
{
    static Qorva::SettingsMap store;
    static const bool installed = (Qorva::setApplicationSettings(&store), true);
    (void)installed;
    return store;
}

} // namespace FormatTest
