#pragma once
// One colour value as it travels between widgets, settings and pixels: a colour model, the channel
// of a single-channel value, five normalised float components and the profile they are meant in.
#include "cmm/ColorMath.h"
#include "cmm/cManagerCMM_XForm.h"
#include "cmm/cProfile.h"
#include "storage/image/PixelFormat.h"

#include <QColor>
#include <QMetaType>

namespace Qorva {
class SettingsGroupRO;
}

namespace Qorva::DataStorage {

class ColorExchange {
public:
    // Model 0 single channel, 1 gray, 2 RGB, 3 CMYK, 4 Lab, 5 indexed.
    int model = ColorModelRGB;
    // The channel id (13 to 17) of a single-channel value; 0 otherwise.
    int channel = 0;
    // Null: the working profile of the model.
    CMM::cProfile::ptr_t profile;
    float components[5] = { 0, 0, 0, 1, 0 };

    explicit ColorExchange(int model = ColorModelRGB);
    ColorExchange(const ColorExchange& other);
    ColorExchange& operator=(ColorExchange other);
    explicit ColorExchange(const QColor& color);
    ColorExchange& operator=(const QColor& color);
    // L in 0..100, a and b in -128..128: components L / 100 and (a + 128) / (65535 / 256).
    explicit ColorExchange(const CMM::sCIELab& lab);
    // One pixel of `format` meant in `pixelProfile`; a null pixel gives the model's zero with alpha 1.
    ColorExchange(const PixelFormat& format, const CMM::cProfile::ptr_t& pixelProfile, const void* pixel);

    void swap(ColorExchange& other);
    // The float layout of the components: the model's channels (with alpha) in ascending id order.
    void pixelFormat(PixelFormat& format) const;
    // Writes the value as one pixel of `dst` meant in `dstProfile` (null: the working profile).
    void toPixel(const PixelFormat& dst, const CMM::cProfile::ptr_t& dstProfile, void* out,
        sXFormSettings settings = {}) const;
    // The target's components become this colour in the target's model, channel and profile.
    void convertTo(ColorExchange& target) const;
    QColor toQColor(const CMM::cProfile::ptr_t& rgbProfile = {}) const;
    bool equals(const ColorExchange& other, bool ignoreAlpha) const;

    static int metaTypeId();
};

ColorExchange readColorExchange(const SettingsGroupRO& parent, const char* name, const ColorExchange& def);
void writeColorExchange(const SettingsGroupRO& parent, const char* name, const ColorExchange& value);

} // namespace Qorva::DataStorage

Q_DECLARE_METATYPE(Qorva::DataStorage::ColorExchange)
