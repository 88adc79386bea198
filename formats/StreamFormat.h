#pragma once
// The operations that the row formats (PNG, BMP, TGA) share over their stream class. A stream
// class gives: construction on the device, Open() (reads the header), ImageSize(), colorModel,
// ReadColorSpace(profile), ReadImage(plane, factor, progress) and
// ReadImageWithPreview(plane, preview, size, progress).
#include "formats/FileFormatBase.h"
#include "storage/image/QImageConversion.h"

namespace Qorva::Document::FileFormat {

// The first of 8, 4, 2 for which width / f or height / f is at least size; 1 when none is.
int reductionFactor(qint64 width, qint64 height, int size);

template <class Stream>
QList<QSize> FileFormatBase::streamThumbnailSizes(QIODevice* device)
{
    QList<QSize> sizes;
    if (!Probe(device))
        return sizes;
    guarded(nullptr, [&] {
        Stream stream(device);
        stream.Open();
        sizes << stream.ImageSize();
        return true;
    });
    return sizes;
}

template <class Stream>
bool FileFormatBase::streamThumbnail(QIODevice* device, QImage* image, int maxSize, ProgressData* progress)
{
    if (!Probe(device))
        return false;
    return guarded(nullptr, [&] {
        Stream stream(device);
        stream.Open();
        ProfileHandle profile;
        stream.ReadColorSpace(profile);
        const QSize size = stream.ImageSize();
        PixelPlane plane;
        stream.ReadImage(plane, reductionFactor(size.width(), size.height(), maxSize), progress);
        ResolveProfile(profile, colorModelOfMask(plane.channelMask(Qorva::DataStorage::ColourChannelsMask)));
        plane.setProfile(CMM::ProfilePtr(profile.get()));
        return image && Qorva::DataStorage::planeThumbnail(*image, plane, maxSize);
    });
}

template <class Stream>
void FileFormatBase::decodeForLoad(Stream& stream, PixelPlane& plane, const ProfileHandle& profile, QImage* thumbnail,
                                   ProgressData* progress)
{
    if (thumbnail) {
        // The preview comes from the same pass: a plane of at least 512 pixels on one side.
        PixelPlane preview;
        stream.ReadImageWithPreview(plane, preview, 512, progress);
        preview.setProfile(CMM::ProfilePtr(profile.get()));
        Qorva::DataStorage::planeThumbnail(*thumbnail, preview, 256);
    } else {
        stream.ReadImage(plane, 1, progress);
    }
}

} // namespace Qorva::Document::FileFormat
