// The pictures the colour controls draw themselves, as a panel shows them: the 256 x 128
// histogram of one channel and of seven channels over each other, the spectrum of a colour
// palette and the colour dialog's hue/saturation field. Prints the best of five runs.
#include "bench/storage/BenchTiming.h"
#include "gui/ColorDialog.h"
#include "gui/ColorPalette.h"
#include "gui/HistogramPicture.h"

#include <QApplication>

#include <cstdio>
#include <random>

using Bins = Qorva::DataStorage::HistogramData::Bins;

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    std::mt19937 rng(11);
    std::vector<Bins> histograms;
    for (int id = 2; id <= 8; ++id) {
        Bins b;
        b.channel = id;
        b.counts.resize(256);
        for (auto& c : b.counts)
            c = int(rng() % 200000);
        histograms.push_back(b);
    }
    QImage image(256, 128, QImage::Format_ARGB32);
    const double one = BenchTiming::bestSeconds([] {}, [&] {
        Qorva::GUI::drawHistogram(image, histograms, 3, true, Qt::white, Qt::black);
    });
    const double all = BenchTiming::bestSeconds([] {}, [&] {
        Qorva::GUI::drawHistogram(image, histograms, Qorva::GUI::HistogramAllChannels, true, Qt::white, Qt::black);
    });
    std::printf("histogram 256 x 128, one channel:    %8.3f ms\n", one * 1e3);
    std::printf("histogram 256 x 128, seven channels: %8.3f ms\n", all * 1e3);

    Qorva::GUI::ColorPalette palette;
    int width = 185;
    const double spectrum = BenchTiming::bestSeconds([&] { palette.resize(++width, 53); }, [&] { (void)palette.grab(); });
    std::printf("palette spectrum about 186 x 53:     %8.3f ms\n", spectrum * 1e3);

    Qorva::GUI::ColorPicker field;
    int side = 222;
    const double hueField = BenchTiming::bestSeconds([] {}, [&] { field.resize(++side, 222); (void)field.grab(); });
    std::printf("hue/saturation field 220 x 220:      %8.3f ms\n", hueField * 1e3);
    return 0;
}
