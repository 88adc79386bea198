// ICC profiles whose directories grow: entries sharing one stretch of bytes, and entries over
// stretches that overlap. Time per entry and peak memory per profile byte should stay flat.
#include "bench/common/PeakMemory.h"
#include "bench/storage/BenchTiming.h"
#include "cmm/cProfile.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QtEndian>

#include <cstdio>

using namespace Qorva::CMM;

namespace {

void put32(QByteArray& b, int at, quint32 v) { qToBigEndian(v, b.data() + at); }

// A display profile of `entries` directory entries over `body`; entry i is named by `sig(i)` and
// is `shrink * i` bytes shorter than the body.
template <class Sig>
QByteArray profile(int entries, const QByteArray& body, Sig sig, int shrink)
{
    const int at = 128 + 4 + 12 * entries;
    QByteArray p(at, '\0');
    p.replace(36, 4, "acsp");
    p.replace(12, 12, "mntrRGB XYZ ");
    put32(p, 8, 0x02100000);
    put32(p, 128, quint32(entries));
    for (int i = 0; i < entries; ++i) {
        put32(p, 132 + 12 * i, sig(i));
        put32(p, 136 + 12 * i, quint32(at));
        put32(p, 140 + 12 * i, quint32(body.size() - shrink * i));
    }
    p += body;
    put32(p, 0, quint32(p.size()));
    return p;
}

template <class Work>
void row(const char* what, int n, qint64 bytes, Work work)
{
    const long before = BenchMemory::resetPeak();
    const double s = BenchTiming::bestSeconds([] {}, work);
    const long grown = BenchMemory::peakKb() - before;
    std::printf("%-36s n=%6d %8lld B  %8.2f ms  %7.3f us/entry  peak +%6ld KB (%.1f x input)\n", what, n,
                (long long)bytes, s * 1e3, s * 1e6 / n, grown, grown * 1024.0 / double(bytes));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("lib.cmm.critical=false\nlib.cmm.debug=false"));
    QByteArray curve(12 + 2 * 65535, '\0');
    curve.replace(0, 4, "curv");
    put32(curve, 8, 65535);
    const QByteArray blob = "blob" + QByteArray(1 << 20, 'x');
    const quint32 rTRC = 0x72545243, unknown = 0x7A7A3030;
    for (int n : {10, 1000, 10000}) {
        const QByteArray p = profile(n, curve, [&](int) { return rTRC; }, 0);
        row("one curve under n rTRC entries", n, p.size(), [&] { cProfile().loadFromMemory(p.constData(), p.size()); });
        const QByteArray q = profile(n, blob, [&](int i) { return unknown + quint32(i); }, 0);
        row("one blob under n unknown entries", n, q.size(), [&] { cProfile().loadFromMemory(q.constData(), q.size()); });
        const QByteArray r = profile(n, blob, [&](int i) { return unknown + quint32(i); }, 1);
        row("n overlapping unknown entries", n, r.size(), [&] { cProfile().loadFromMemory(r.constData(), r.size()); });
    }
    return 0;
}
