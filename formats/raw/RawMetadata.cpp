// The development record of a raw load in the metadata tree, under "TMP/FILTER_Raw".
#include "formats/raw/CameraSensor.h"

#include "formats/ContainerNode.h"

namespace Qorva::Document::FileFormat {

namespace {
// The child container of that name, created and attached when absent.
std::shared_ptr<ContainerNode> childContainer(ContainerNode& parent, const QByteArray& name)
{
    std::shared_ptr<ContainerNode> child = parent.GetContainer(name);
    if (child->name != name) {
        child = ContainerNode::Create(name);
        parent.SetContainer(child);
    }
    return child;
}

template <class T>
std::shared_ptr<DataNode> listLeaf(const char* name, const std::vector<T>& values)
{
    auto leaf = DataNode::Create();
    leaf->name = name;
    for (const T& v : values)
        leaf->AddValue(QVariant::fromValue(v));
    return leaf;
}

std::vector<double> rowByRow(const Matrix& m)
{
    return std::vector<double>(m.data(), m.data() + size_t(m.rows()) * size_t(m.columns()));
}

bool hasElements(const Matrix& m)
{
    return m.rows() > 0 && m.columns() > 0;
}
} // namespace

void WriteRawMetadata(const CameraSensor& s, ContainerNode& root, bool withDevelopment)
{
    const std::shared_ptr<ContainerNode> tmp = childContainer(root, "TMP");
    const std::shared_ptr<ContainerNode> raw = childContainer(*tmp, "FILTER_Raw");
    auto put = [&](const char* key, const QVariant& value) { raw->SetData(DataNode::Create(key, value)); };

    put("Type", QStringLiteral("Qorva::Document::Filters::PostProcessing"));
    put("Orientation", int(s.flip));
    put("BitsPerSample", unsigned(s.bitsPerSample));
    put("WhiteBalance0", s.whiteBalance[0]);
    put("WhiteBalance1", s.whiteBalance[1]);
    put("WhiteBalance2", s.whiteBalance[2]);
    if (s.isGMCY)
        put("WhiteBalance3", s.whiteBalance[3]);
    put("ExposureTime", s.exposureTime);
    put("ColorTempAsShot", int(unsigned(s.colorTempAsShot)));
    put("TintAsShot", int(s.tintAsShot));
    put("ISO", unsigned(s.iso));
    put("FocalLength", s.focalLength);
    put("ApertureValue", s.apertureValue);
    put("FNumber", s.fNumber);
    put("Make", s.make);
    put("Model", s.model);
    put("DefaultScaleH", s.defaultScaleH);
    put("DefaultScaleV", s.defaultScaleV);
    put("MosaicType", 0);
    if (s.shutterCount != 0)
        put("ShutterCount", unsigned(s.shutterCount));
    if (s.defaultCrop.size() >= 2)
        raw->SetData(listLeaf("DefaultCropOrigin",
                              std::vector<unsigned>{ unsigned(s.defaultCrop[0]), unsigned(s.defaultCrop[1]) }));
    if (withDevelopment) {
        const std::vector<float>& tone = s.toneTable.entries();
        raw->SetData(listLeaf("ToneCurve", std::vector<float>(tone.begin(), tone.begin() + std::min<size_t>(4096, tone.size()))));
        if (hasElements(s.colorMatrix1))
            raw->SetData(listLeaf("ColorMatrix1", rowByRow(s.colorMatrix1)));
        if (hasElements(s.colorMatrix2))
            raw->SetData(listLeaf("ColorMatrix2", rowByRow(s.colorMatrix2)));
        put("Temperature1", s.temperature1);
        put("Temperature2", s.temperature2);
        put("ColorTempAuto", int(unsigned(s.colorTempAuto)));
        put("TintAuto", int(s.tintAuto));
    }
    if (hasElements(s.cameraToPCS)) {
        raw->SetData(listLeaf("CameraToPCS_Size", std::vector<int>{ s.cameraToPCS.rows(), s.cameraToPCS.columns() }));
        raw->SetData(listLeaf("CameraToPCS", rowByRow(s.cameraToPCS)));
    }
}

} // namespace Qorva::Document::FileFormat
