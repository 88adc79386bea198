#pragma once
// A look at a camera file's TIFF structure before LibRaw parses it: LibRaw 0.20 trusts the counts
// of directory entries and the colour-filter pattern's repeat size, and reads through a null table
// when a count's data could not fit in the whole file or a pattern comes without its size. Files
// of other layouts are left to LibRaw.
#include <QByteArray>

namespace Qorva::Document::FileFormat {

// False for a TIFF-structured file (byte order mark and the magic numbers of TIFF and of the raw
// variants built on it) with a directory outside the file, more than 256 directories or 4096
// entries in one, an entry whose data is larger than the file, or a colour-filter pattern
// (tag 33422) without a repeat size (tag 33421) of as many cells in its directory. A file with a
// byte-order mark but another magic number, which LibRaw parses as TIFF too, is refused only for
// such a pattern in a directory that lies inside the file. True otherwise.
bool RawContainerSound(const QByteArray& bytes);

} // namespace Qorva::Document::FileFormat
