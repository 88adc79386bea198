#pragma once
// A presets family for the store's tests and fuzz target: the payload is two numbers (defaults 0
// and 0), the files lie wherever the test puts them.
#include "formats/presets/Presets.h"

namespace PresetsTest {

using Qorva::Document::Presets;

struct Pair : Presets::Preset
{
    double a = 0, b = 0;
    void Write(Qorva::SettingsGroupRW& group) const override
    {
        group.setValue(QStringLiteral("A"), a);
        group.setValue(QStringLiteral("B"), b);
    }
    void Read(const Qorva::SettingsGroupRO& group) override
    {
        a = group.value(QStringLiteral("A"), 0.0).toDouble();
        b = group.value(QStringLiteral("B"), 0.0).toDouble();
    }
    bool IsDefault() const override { return a == 0 && b == 0; }
    bool IsEqual(const Preset* other) const override
    {
        const auto* o = dynamic_cast<const Pair*>(other);
        return o && o->a == a && o->b == b;
    }
};

class TestFamily : public Presets
{
public:
    TestFamily(const char* family, const QString& folder) : Presets(family), folder(folder) {}
    void CreatePreset(Preset::ptr_t& payload) override { payload = Preset::ptr_t(new Pair); }
    QString builtInPath() const override { return folder + QStringLiteral("/builtin/") + familyName + ".presets"; }
    QString userPath() const override { return folder + QStringLiteral("/user/") + familyName + ".presets"; }
    QString folder;
};

inline Presets::Preset::ptr_t pair(double a, double b)
{
    auto* p = new Pair;
    p->a = a;
    p->b = b;
    return Presets::Preset::ptr_t(p);
}

inline double aOf(const Presets::Preset::ptr_t& p) { return static_cast<const Pair*>(p.get())->a; }

} // namespace PresetsTest
