#pragma once
// Metadata of WebP files: the "EXIF" chunk parsed into "STD" and "EXIF" containers by a small TIFF
// walker of its own, the "XMP " chunk kept whole with eleven common properties copied into "STD",
// the canvas size; and the EXIF block written back from "/STD" and "/EXIF".
//
// Limits: every entry's value size is computed in 64 bits and a value that does not lie wholly
// inside the block is skipped; only IFD0, the Exif directory and one GPS and one Interoperability
// directory are read, each once.
#include "formats/ContainerNode.h"

#include <QByteArray>

#include <memory>
#include <vector>

struct WebPMux;

namespace Qorva::Document::FileFormat {

// A tree named "/" that always holds "STD" and "EXIF" containers (empty when nothing was read).
std::shared_ptr<ContainerNode> ParseExifBlock(const unsigned char* bytes, qint64 length);
// The little-endian EXIF block of the "/STD" and "/EXIF" values the tag table knows.
std::vector<unsigned char> BuildExifBlock(const MetaData* metaData);
// The "EXIF" and "XMP " chunks and the canvas of the mux into the document metadata.
void ReadWebpMetadata(const WebPMux* mux, MetaData::Ptr& metaData);
// The XMP walk over a cut packet: fills the open "STD" keys of the eleven common properties.
void ReadXmpProperties(const QString& packet, const std::shared_ptr<ContainerNode>& std);
// The x:xmpmeta element of a packet, wrapper and filler removed.
QString CutXmpPacket(const QString& text);

} // namespace Qorva::Document::FileFormat
