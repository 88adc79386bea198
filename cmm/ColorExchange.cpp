#include "cmm/ColorExchange.h"

#include "app/SettingsGroup.h"
#include "cmm/CMMProcessing.h"
#include "cmm/cManagerCMM_Profile.h"
#include "storage/core/ConvertMemory.h"
#include "storage/core/ElementTraits.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Qorva::DataStorage {

using CMM::cProfile;

namespace {

constexpr unsigned bit(int id) { return 1u << id; }

// The channels of each model's float layout, alpha included.
unsigned modelChannels(int model)
{
    switch (model) {
    case ColorModelGray: return 0x2002;
    case ColorModelRGB: return 0x201c;
    case ColorModelCMYK: return 0x21e0;
    case ColorModelLab: return 0x2e00;
    case ColorModelIndexed: return 0x1000;
    default: return 0;
    }
}

// The model of a channel set: a format with only some of a model's channels still gets the model.
int modelOfMask(unsigned mask)
{
    const unsigned colour = mask & ColourChannelsMask;
    if (colour == 0)
        return ColorModelNone;
    if (!(colour & ~0x1cu))
        return ColorModelRGB;
    if (!(colour & ~0xe00u))
        return ColorModelLab;
    if (!(colour & ~0x1e0u))
        return ColorModelCMYK;
    if (colour == 0x2)
        return ColorModelGray;
    if (colour == 0x1000)
        return ColorModelIndexed;
    return ColorModelNone;
}

bool isSideChannel(int id) { return id >= ChannelAlpha && id <= ChannelVectorMask; }

// An element of a pixel as a fraction of full intensity.
float readUnit(const unsigned char* at, int type)
{
    float v = 0;
    dispatchElementType(type, [&](auto tag) {
        using E = typename decltype(tag)::type;
        E x;
        std::memcpy(&x, at, sizeof(E));
        v = unitValue(x);
    });
    return v;
}

// A fraction of full intensity into an element. Integers take trunc(v * unit + 0.5), with v first
// held to 0..1 so that no value outside the element's range is converted.
void writeUnit(unsigned char* at, int type, float v)
{
    dispatchElementType(type, [&](auto tag) {
        using E = typename decltype(tag)::type;
        E x;
        if constexpr (ElementTraits<E>::isInteger)
            x = convertElement<E>(std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f));
        else
            x = E(v);
        std::memcpy(at, &x, sizeof(E));
    });
}

sXFormSettings perceptual() { return sXFormSettings { 0, -1, nullptr, -1 }; }

} // namespace

ColorExchange::ColorExchange(int m) : model(m) { }

ColorExchange::ColorExchange(const ColorExchange& o) : model(o.model), channel(o.channel), profile(o.profile)
{
    std::copy(o.components, o.components + 5, components);
}

ColorExchange& ColorExchange::operator=(ColorExchange o)
{
    swap(o);
    return *this;
}

ColorExchange::ColorExchange(const QColor& c)
    : model(ColorModelRGB), components { float(c.redF()), float(c.greenF()), float(c.blueF()), float(c.alphaF()), 0 }
{
}

ColorExchange& ColorExchange::operator=(const QColor& c)
{
    ColorExchange v(c);
    swap(v);
    return *this;
}

ColorExchange::ColorExchange(const CMM::sCIELab& lab)
    : model(ColorModelLab)
    , components { lab.L / 100.0f, (lab.a + 128.0f) / 255.99609375f, (lab.b + 128.0f) / 255.99609375f, 1.0f, 0 }
{
}

ColorExchange::ColorExchange(const PixelFormat& format, const cProfile::ptr_t& pixelProfile, const void* pixel)
    : model(modelOfMask(format.channelMask())), profile(pixelProfile)
{
    const auto* bytes = static_cast<const unsigned char*>(pixel);
    if (model == ColorModelNone) {
        profile.reset();
        components[1] = 1;
        components[3] = 0;
        for (int id = ChannelAlpha; id <= ChannelVectorMask && !channel; ++id)
            if (format.index[id] >= 0)
                channel = id;
        if (bytes && channel && format.commonType != 0) {
            const int i = format.index[channel];
            components[0] = readUnit(bytes + format.offsets[i], format.entries[i].channelType);
        }
        return;
    }
    if (!bytes)
        return;
    const unsigned set = modelChannels(model);
    int slot = 0;
    for (int id = 0; id < 32; ++id) {
        if (!(set & bit(id)))
            continue;
        const int i = id < ChannelSlots ? format.index[id] : -1;
        components[slot++] = i >= 0 ? readUnit(bytes + format.offsets[i], format.entries[i].channelType)
                                    : (id >= ChannelAlpha ? 1.0f : 0.0f);
    }
}

void ColorExchange::swap(ColorExchange& o)
{
    std::swap(model, o.model);
    std::swap(channel, o.channel);
    std::swap(profile, o.profile);
    std::swap(components, o.components);
}

void ColorExchange::pixelFormat(PixelFormat& format) const
{
    format = PixelFormat(model == ColorModelNone ? bit(channel) : modelChannels(model), int(ElementFloat));
}

void ColorExchange::toPixel(const PixelFormat& dst, const cProfile::ptr_t& dstProfile, void* out,
    sXFormSettings settings) const
{
    auto* bytes = static_cast<unsigned char*>(out);
    PixelFormat own;
    pixelFormat(own);
    const unsigned dstMask = dst.channelMask();
    if (model != ColorModelNone) {
        if (const auto proc = getCMMProcessing(own, profile, dst, dstProfile, std::move(settings))) {
            proc->process(components, out, 1);
            return;
        }
        if (dst.commonType == 0)
            return;
        for (int i = 0; i < own.count; ++i) {
            const int d = dst.index[own.entries[i].channelId];
            if (d >= 0)
                writeUnit(bytes + dst.offsets[d], dst.commonType, components[i]);
        }
        for (int d = 0; d < dst.count; ++d) {
            const int id = dst.entries[d].channelId;
            if (own.index[id] < 0)
                writeUnit(bytes + dst.offsets[d], dst.commonType, id >= ChannelAlpha ? 1.0f : 0.0f);
        }
        return;
    }
    const unsigned colour = dstMask & ColourChannelsMask;
    if (colour == 0 || colour == bit(ChannelGray)) {
        for (int d = 0; d < dst.count; ++d) {
            const int id = dst.entries[d].channelId;
            if (id == ChannelGray)
                writeUnit(bytes + dst.offsets[d], dst.entries[d].channelType, components[0]);
            else if (isSideChannel(id))
                writeUnit(bytes + dst.offsets[d], dst.entries[d].channelType, colour ? 1.0f : components[0]);
        }
        return;
    }
    const PixelFormat gray(bit(ChannelGray), int(ElementFloat));
    if (const auto proc = getCMMProcessing(gray, profile, dst, dstProfile, std::move(settings)))
        proc->process(components, out, 1);
}

void ColorExchange::convertTo(ColorExchange& target) const
{
    if (model == ColorModelNone && target.model == ColorModelNone) {
        target.components[0] = components[0];
        return;
    }
    PixelFormat format;
    target.pixelFormat(format);
    toPixel(format, target.profile, target.components, perceptual());
}

QColor ColorExchange::toQColor(const cProfile::ptr_t& rgbProfile) const
{
    float rgba[4] = { components[0], components[0], components[0], 1.0f };
    if (model == ColorModelGray && !profile && !rgbProfile)
        rgba[3] = components[1];
    else if (model != ColorModelNone)
        toPixel(PixelFormat(0x201cu, int(ElementFloat)), rgbProfile, rgba, perceptual());
    QColor c;
    c.setRgbF(rgba[0], rgba[1], rgba[2], rgba[3]);
    return c;
}

bool ColorExchange::equals(const ColorExchange& o, bool ignoreAlpha) const
{
    if (model != o.model || channel != o.channel)
        return false;
    int n;
    switch (model) {
    case ColorModelNone: n = 1; ignoreAlpha = true; break;
    case ColorModelGray: n = 1; break;
    case ColorModelRGB:
    case ColorModelLab: n = 3; break;
    case ColorModelCMYK: n = 4; break;
    default: return false;
    }
    if (!ignoreAlpha)
        ++n;
    for (int i = 0; i < n; ++i)
        if (!(components[i] == o.components[i]))
            return false;
    if (profile == o.profile)
        return true;
    if (profile && o.profile)
        return false;
    cManagerCMM_Profile* registry = cManagerCMM_Profile::instance();
    const cProfile::ptr_t workingProfile = registry->getProfile(registry->workingProfileName(model));
    return (profile ? profile : o.profile) == workingProfile;
}

int ColorExchange::metaTypeId()
{
    static const int id = qRegisterMetaType<ColorExchange>("Qorva::DataStorage::ColorExchange");
    return id;
}

namespace {

struct ModelKeys {
    const char* keys[4];
    int count;
};

// The component keys of models 1 to 4; alpha ("T") follows them.
const ModelKeys& keysOf(int model)
{
    static const ModelKeys table[] = { { { "L" }, 1 }, { { "R", "G", "B" }, 3 }, { { "C", "M", "Y", "K" }, 4 },
        { { "L", "a", "b" }, 3 } };
    return table[model - 1];
}

} // namespace

void writeColorExchange(const SettingsGroupRO& parent, const char* name, const ColorExchange& value)
{
    SettingsGroupRW group(parent, QString::fromUtf8(name));
    group.remove(QString());
    ColorExchange v = value;
    if (v.model != ColorModelNone && v.profile) {
        cManagerCMM_Profile* registry = cManagerCMM_Profile::instance();
        if (!(v.profile == registry->builtinProfile(v.model))) {
            ColorExchange lab(ColorModelLab);
            v.convertTo(lab);
            v = lab;
        }
    }
    group.setValue(QStringLiteral("colorSpace"), v.model);
    if (v.model < ColorModelGray || v.model > ColorModelLab) {
        group.setValue(QStringLiteral("Extra"), v.channel);
        group.setValue(QStringLiteral("L"), double(v.components[0]));
        return;
    }
    const ModelKeys& keys = keysOf(v.model);
    for (int i = 0; i < keys.count; ++i)
        group.setValue(QLatin1String(keys.keys[i]), double(v.components[i]));
    const float alpha = v.components[keys.count];
    if (!(alpha == 1.0f))
        group.setValue(QStringLiteral("T"), double(alpha));
}

ColorExchange readColorExchange(const SettingsGroupRO& parent, const char* name, const ColorExchange& def)
{
    const SettingsGroupRO group(parent, QString::fromUtf8(name));
    const int model = group.value(QStringLiteral("colorSpace"), 0).toInt();
    if (model == ColorModelNone) {
        const int extra = group.value(QStringLiteral("Extra"), 0).toInt();
        if (extra < ChannelAlpha || extra > ChannelExtra)
            return def;
        const float v = group.value(QStringLiteral("L"), 0.0).toFloat();
        return ColorExchange(PixelFormat(bit(extra), int(ElementFloat)), {}, &v);
    }
    if (model > ColorModelLab || model < 0)
        return def;
    const ModelKeys& keys = keysOf(model);
    float pixel[5] = {};
    for (int i = 0; i < keys.count; ++i)
        pixel[i] = group.value(QLatin1String(keys.keys[i]), 0.0).toFloat();
    pixel[keys.count] = group.value(QStringLiteral("T"), 1.0).toFloat();
    return ColorExchange(PixelFormat(modelChannels(model), int(ElementFloat)), {}, pixel);
}

} // namespace Qorva::DataStorage
