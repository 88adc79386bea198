#pragma once

#include "formats/BaseReadWrite.h"
#include "formats/ContainerNode.h"

#include <memory>
#include <vector>

namespace Qorva::Document::FileFormat {

// One row of a writer table: the tag number, the field type it is written as and the count used
// when the leaf has no values (0: any).
struct TagWriteRow
{
    // Written as ASCII with count 20, "yyyy:MM:dd HH:mm:ss" and a zero byte.
    static constexpr int Date = 100;

    quint16 tag;
    int type;
    quint32 count;
    const char* name;
};

// Writes a container of the metadata tree as a TIFF directory with all its sub-directories,
// appended to out with every offset resolved. Only leaves named in the tables of the container's
// kind are written ("EXIF", "GPS", "Interoperability", any other name: the main table), and only
// children named "EXIF", "GPS", "Interoperability" or "SubIFD..." become sub-directories. Layout:
// the entry count, the entries in the order of the leaves and then of the children, the
// next-directory field (0; its position goes to nextFieldPos), then the data area unaligned.
// fieldPositions receives the absolute position of every value field that holds an offset.
// Returns the entries written; 0 writes nothing and touches no out-parameter.
int WriteExifDirectory(const std::shared_ptr<ContainerNode>& container, BaseReadWrite& out,
                       std::vector<quint32>& fieldPositions, quint32& nextFieldPos);

// The same for a TIFF file's main directory, reporting the absolute positions of the first strip
// (or tile) offset and byte count, which the TIFF writer patches after the image data.
int WriteDirectory(const std::shared_ptr<ContainerNode>& container, BaseReadWrite& out,
                   std::vector<quint32>& fieldPositions, quint32& nextFieldPos, quint32& offsetsPos,
                   quint32& byteCountsPos);

// Fills entry from the row named like source; false when no row matches.
bool ConvertTagForWrite(const std::shared_ptr<DataNode>& source, const std::shared_ptr<DataNode>& entry,
                        const TagWriteRow* table, int rows);
// Writes one entry into entries, its out-of-line values into data. Returns the position of the
// value field in entries when it holds an offset into data, else 0.
quint32 WriteTagEntry(const std::shared_ptr<DataNode>& entry, BaseReadWrite& entries, BaseReadWrite& data);
// The entry of one sub-directory written in child, its block appended to data with its offsets
// moved to count from data's start. The position of the value field, or 0 when the name has no tag.
quint32 WriteSubDirectoryEntry(const QByteArray& name, BaseReadWrite& child, const std::vector<quint32>& childFields,
                               BaseReadWrite& entries, BaseReadWrite& data, std::vector<quint32>& dataFields);

// The fraction a/b written for x, within |x| / 1000000. NaN gives 0/1, infinities 1/0 and -1/0,
// magnitudes of 2^31 and more the nearest 32-bit value over 1; the refinement stops before any
// term leaves 32 bits.
void DoubleToRational(double x, int& numerator, int& denominator);
// Byte index of the leaf's first value as bytes; 0 past its end.
quint8 TagByteAt(const std::shared_ptr<DataNode>& leaf, int index);

} // namespace Qorva::Document::FileFormat
