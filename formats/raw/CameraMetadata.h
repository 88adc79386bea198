#pragma once
// What LibRaw knows of the shot, the camera and the lens, as a metadata tree: the sections "TMP"
// (its "LensInfo"), "STD", "XMP", "GPS" and "EXIF", each value copied unchanged.
#include <QByteArray>
#include <QVariant>

class LibRaw;

namespace Qorva::Document::FileFormat {

struct ContainerNode;

// Adds the five sections to root, in that order; root is normally empty.
void LoadCameraMetadata(ContainerNode& root, const LibRaw& processor);
// A leaf of that name holding the one value, replacing a leaf of the same name.
void AddMetadataValue(ContainerNode& container, const QByteArray& name, const QVariant& value);
// A child container of that name with the leaves "Deg", "min" and "sec".
void AddGpsTriple(ContainerNode& parent, const QByteArray& name, const float (&values)[3]);

} // namespace Qorva::Document::FileFormat
