#include "formats/codecs/BaseCodec.h"

#include "formats/BaseReadWrite.h"

namespace Qorva::Document::FileFormat::Codecs {

BaseCodec::BaseCodec(BaseReadWrite* stream_) : stream(stream_) {}

BaseCodec::~BaseCodec() = default;

void BaseCodec::Begin() {}
int BaseCodec::Reserved() { return 0; }
int BaseCodec::Finish() { return 0; }

int BaseCodec::ReadDoubles(void* buffer, int count) { return int(stream->RawReadDoubles(buffer, count)); }
int BaseCodec::ReadFloats(float* buffer, int count) { return int(stream->RawReadFloats(buffer, count)); }
int BaseCodec::ReadF24s(void* buffer, int count) { return int(stream->RawReadF24s(buffer, count)); }
int BaseCodec::ReadF16s(void* buffer, int count) { return int(stream->RawReadF16s(buffer, count)); }
int BaseCodec::ReadU64s(quint64* buffer, int count) { return int(stream->RawReadU64s(buffer, count)); }
int BaseCodec::ReadU32s(quint32* buffer, int count) { return int(stream->RawReadU32s(buffer, count)); }
int BaseCodec::ReadU24s(void* buffer, int count) { return int(stream->RawReadU24s(buffer, count)); }
int BaseCodec::ReadU16s(quint16* buffer, int count) { return int(stream->RawReadU16s(buffer, count)); }
int BaseCodec::ReadBytes(void* buffer, int count) { return int(stream->RawReadBytes(buffer, count)); }

int BaseCodec::WriteDoubles(const double* data, int count) { return int(stream->RawWriteDoubles(data, count)); }
int BaseCodec::WriteFloats(const float* data, int count) { return int(stream->RawWriteFloats(data, count)); }
int BaseCodec::WriteU64s(const quint64* data, int count) { return int(stream->RawWriteU64s(data, count)); }
int BaseCodec::WriteU32s(const quint32* data, int count) { return int(stream->RawWriteU32s(data, count)); }
int BaseCodec::WriteU16s(const quint16* data, int count) { return int(stream->RawWriteU16s(data, count)); }
int BaseCodec::WriteBytes(const void* data, int count) { return int(stream->RawWriteBytes(data, count)); }

} // namespace Qorva::Document::FileFormat::Codecs
