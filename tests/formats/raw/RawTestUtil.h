#pragma once
// What the raw tests share: the log lines written while a test runs, and LibRaw processors filled
// by hand as LibRaw leaves them after unpacking.
#include <libraw/libraw.h>

#include <QString>
#include <QStringList>

#include <cstdio>
#include <memory>
#include <vector>

namespace RawTest {

// Every message logged while it lives, of any category.
class LogLines
{
public:
    LogLines()
    {
        s_current = this;
        m_previous = qInstallMessageHandler(handler);
    }
    ~LogLines()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    bool contains(const QString& text) const
    {
        for (const QString& m : lines)
            if (m.contains(text))
                return true;
        return false;
    }
    std::string all() const { return lines.join(QLatin1Char('|')).toStdString(); }
    QStringList lines;

private:
    static void handler(QtMsgType, const QMessageLogContext&, const QString& msg)
    {
        if (s_current)
            s_current->lines << msg;
    }
    static inline LogLines* s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
};

// A processor whose raw data are the given values (raw width x raw height, no margins unless set
// afterwards); the values must outlive it.
inline std::unique_ptr<LibRaw> unpacked(const char* cdesc, int colors, unsigned filters, int rawW, int rawH,
                                        std::vector<uint16_t>& values)
{
    auto p = std::make_unique<LibRaw>(0);
    libraw_data_t& d = p->imgdata;
    std::snprintf(d.idata.cdesc, sizeof(d.idata.cdesc), "%s", cdesc);
    d.idata.colors = colors;
    d.idata.filters = filters;
    d.color.maximum = 4095;
    d.color.raw_bps = 12;
    values.resize(size_t(rawW) * size_t(rawH));
    libraw_image_sizes_t& s = d.rawdata.sizes;
    s.raw_width = s.width = ushort(rawW);
    s.raw_height = s.height = ushort(rawH);
    s.raw_pitch = unsigned(rawW) * 2;
    d.sizes = s;
    d.rawdata.raw_image = values.data();
    return p;
}

} // namespace RawTest
