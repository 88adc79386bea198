// The three denoise models through the AI tile run, on the validation photographs of nn/train (the
// conditions and peers of nn/train/evaluate.py): Gaussian noise of sigma 15, 25 and 50 (fixed seeds),
// once rounded and clipped to 8 bits and once left unclipped in floats (as 16-bit, float and developed
// RAW images carry it; the same draws), and JPEG quality 20. Per condition: PSNR, SSIM and megapixels
// per second of the degraded input, of three classic peers each tuned over a small grid on the
// photographs themselves (OpenCV's fastNlMeansDenoisingColored and bilateralFilter, scikit-image's
// denoise_nl_means through /usr/bin/python3), of the classic filter with automatic levels and of each
// model, then the quality targets. The 8-bit-only peers (OpenCV's, the classic filter) get unclipped
// noise clipped and rounded; scikit-image and the models take it as it is. Last, the AI tile run of a
// 12-megapixel photograph through each model and the speed target.
//
//   bench_nn_models [validation folder] [photo of 12 megapixels or more]
//
// The validation folder defaults to nn/train/data/val (written by nn/train/prepare_data.py); without
// it the photographs are cut from the Debian files that prepare_data.py names. The models are those
// beside the program (<build>/QORVA/ONNX/models) unless QORVA_MODELS_DIR names another folder. Beside
// them run the baseline models, the files committed before the second round of training (taken from
// the repository's history when the build is configured), and, when QORVA_CANDIDATE_MODELS_DIR names a
// folder, the candidate models in it. The targets against the baseline apply to the candidates when
// there are any, else to the shipped models.
#include "common/DenoiseBench.h"

#include "app/Locations.h"
#include "nn/Framework.h"
#include "nn/ManagerCore.h"
#include "nn/ModelTable.h"
#include "nn/NoiseCacheAI.h"
#include "storage/core/ElementTraits.h"
#include "storage/core/HardwareThreads.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace Qorva;
using namespace DenoiseBench;

namespace {

constexpr unsigned NoiseSeed = 424242; // + 1000 * sigma + the photograph's index, as evaluate.py seeds
constexpr int Overlap = 32;            // the workspace's tile overlap
constexpr const char* Python = "/usr/bin/python3";

struct Condition
{
    const char* name;
    double sigma;    // Gaussian noise, or 0
    int jpegQuality; // JPEG quality, or 0
    bool unclipped;  // the noisy image stays in floats, beyond 0..1
    // The noise level the peers are tuned around (evaluate.py takes 5 for JPEG).
    double strength() const { return sigma > 0 ? sigma : 5.0; }
};

const Condition Conditions[] = {{"sigma 15", 15, 0, false},          {"sigma 25", 25, 0, false},
                                {"sigma 50", 50, 0, false},          {"sigma 15 unclipped", 15, 0, true},
                                {"sigma 25 unclipped", 25, 0, true}, {"sigma 50 unclipped", 50, 0, true},
                                {"JPEG q20", 0, 20, false}};
constexpr int ConditionCount = int(std::size(Conditions));

struct Model
{
    int id;
    const char* name;
};
const Model Models[] = {{NN::LowNoiseModel, "LowNoise_v2"}, {NN::HardNoiseModel, "HardNoise_v2"},
                        {NN::JpegNoiseModel, "JpegNoise_v2"}};

// The quality targets: a model against the best peer or against the degraded input.
struct Target
{
    int condition;
    int model; // index into Models
    bool againstInput;
    double margin;
};
const Target Targets[] = {{0, 0, false, 1.5}, {1, 1, false, 2.0}, {2, 1, false, 2.0}, {6, 2, true, 1.0}};

// The gains over the baseline models on unclipped noise, and the most any model may lose against its
// baseline on the clipped conditions and JPEG.
struct GainTarget
{
    int condition;
    int model;
    double gain;
};
const GainTarget GainTargets[] = {{3, 0, 0.6}, {4, 1, 0.6}, {5, 1, 1.5}};
constexpr double MaxLoss = 0.05;
constexpr qint64 MaxModelBytes = 8 * 1024 * 1024;

constexpr double SpeedTarget = 1.0; // MP/s for the tile run of a 12 MP photograph

// One method's result on one condition: mean PSNR and SSIM over the photographs.
struct Score
{
    std::string method, param;
    double psnr = 0, ssim = 0;
    double mps = 0; // 0: not timed
    std::string note;
    bool ran = true;
};

double totalMP(const std::vector<Image>& images)
{
    double mp = 0;
    for (const Image& im : images)
        mp += im.mp();
    return mp;
}

double meanPsnr(const std::vector<Image>& outs, const std::vector<Image>& clean)
{
    double sum = 0;
    for (std::size_t i = 0; i < outs.size(); ++i)
        sum += psnr(clean[i], outs[i]);
    return sum / double(outs.size());
}

double meanSsim(const std::vector<Image>& outs, const std::vector<Image>& clean)
{
    double sum = 0;
    for (std::size_t i = 0; i < outs.size(); ++i)
        sum += ssim(clean[i], outs[i]);
    return sum / double(outs.size());
}

Score scoreOf(std::string method, std::string param, const std::vector<Image>& outs, const std::vector<Image>& clean,
              double secs)
{
    return {std::move(method), std::move(param), meanPsnr(outs, clean), meanSsim(outs, clean),
            secs > 0 ? totalMP(clean) / secs : 0.0, {}, true};
}

// ---- Photographs ------------------------------------------------------------------------------------

const char* const DebianValidation[] = {
    "/usr/lib/python3/dist-packages/skimage/data/astronaut.png",
    "/usr/lib/python3/dist-packages/skimage/data/coffee.png",
    "/usr/lib/python3/dist-packages/skimage/data/chelsea.png",
    "/usr/share/doc/opencv-doc/examples/data/baboon.jpg",
    "/usr/share/doc/opencv-doc/examples/data/fruits.jpg",
    "/usr/share/doc/opencv-doc/examples/data/building.jpg",
    "/usr/share/backgrounds/mate/nature/LadyBird.jpg",
    "/usr/share/backgrounds/picosdeeuropa_by_Aitzol_Berasategi.jpg",
};

// A validation photograph as prepare_data.py cuts it: scaled down so that the short side is at most
// 1200 (JPEG files by 1.5 at least, with area averaging), then a centred crop of at most 768 x 512 in
// the photograph's orientation, sides multiples of 16.
std::optional<Image> cutValidation(const std::filesystem::path& file)
{
    cv::Mat img = cv::imread(file.string(), cv::IMREAD_COLOR);
    if (img.empty())
        return std::nullopt;
    double f = std::max(1.0, std::min(img.rows, img.cols) / 1200.0);
    const std::string ext = file.extension().string();
    if (ext == ".jpg" || ext == ".jpeg" || ext == ".JPG" || ext == ".JPEG")
        f = std::max(f, 1.5);
    if (f > 1.0) {
        cv::Mat small;
        cv::resize(img, small, cv::Size(int(std::nearbyint(img.cols / f)), int(std::nearbyint(img.rows / f))), 0, 0,
                   cv::INTER_AREA);
        img = small;
    }
    const bool landscape = img.cols >= img.rows;
    const int cw = std::min(landscape ? 768 : 512, img.cols) / 16 * 16;
    const int ch = std::min(landscape ? 512 : 768, img.rows) / 16 * 16;
    const cv::Rect centre((img.cols - cw) / 2, (img.rows - ch) / 2, cw, ch);
    return fromBgr(img(centre).clone(), file.stem().string());
}

// The photographs in name order (the order that fixes their noise seeds).
std::vector<Image> validationPhotographs(const std::filesystem::path& folder, std::string& source)
{
    std::vector<Image> images;
    std::error_code error;
    if (std::filesystem::is_directory(folder, error)) {
        for (const auto& entry : std::filesystem::directory_iterator(folder, error))
            if (entry.path().extension() == ".png") {
                Image im = load(entry.path().string(), entry.path().stem().string());
                if (im.w > 0)
                    images.push_back(std::move(im));
            }
        source = folder.string();
    }
    if (images.empty()) {
        for (const char* file : DebianValidation)
            if (std::optional<Image> im = cutValidation(file))
                images.push_back(std::move(*im));
            else
                std::printf("validation photograph missing: %s (nn/train/setup.sh installs its package)\n", file);
        source = "cut from the Debian files that nn/train/prepare_data.py names";
    }
    std::sort(images.begin(), images.end(), [](const Image& a, const Image& b) { return a.name < b.name; });
    return images;
}

// Noise left unclipped: red, green, blue floats in 0..1 units that may lie beyond 0..1.
struct FloatImage
{
    std::string name;
    int w = 0, h = 0;
    std::vector<float> rgb;
};

// The draws of noisy() with the same seed, neither rounded nor clipped: clipped and rounded, the result
// is the 8-bit noisy image of the same sigma.
FloatImage unclippedNoisy(const Image& clean, double sigma, unsigned seed)
{
    FloatImage im{clean.name, clean.w, clean.h, std::vector<float>(clean.rgb.size())};
    std::mt19937 rng(seed);
    std::normal_distribution<double> n(0.0, sigma);
    for (std::size_t i = 0; i < clean.rgb.size(); ++i)
        im.rgb[i] = float((clean.rgb[i] + n(rng)) / 255.0);
    return im;
}

Image clippedRounded(const FloatImage& f)
{
    Image im{f.name, f.w, f.h, std::vector<std::uint8_t>(f.rgb.size())};
    for (std::size_t i = 0; i < f.rgb.size(); ++i)
        im.rgb[i] = std::uint8_t(std::clamp(std::lround(double(f.rgb[i]) * 255.0), 0L, 255L));
    return im;
}

// The model's input plane holding the floats as they are.
DataStorage::PixelPlane toPlane(const FloatImage& im)
{
    static const DataStorage::PixelFormat rgbFloat(
        std::vector<int>{DataStorage::ChannelRed, DataStorage::ChannelGreen, DataStorage::ChannelBlue},
        DataStorage::ElementFloat);
    DataStorage::PixelPlane p(NoiseCacheAI::pixelFormat(), QSize(im.w, im.h), {});
    p.setData(p.bounds(), im.rgb.data(), unsigned(std::size_t(im.w) * 3 * sizeof(float)), rgbFloat);
    return p;
}

// Whether values beyond 0..1 reach the model's input unchanged.
bool planeKeepsUnclipped()
{
    const FloatImage probe{"probe", 1, 1, {-0.25f, 0.5f, 1.25f}};
    const DataStorage::PixelPlane p = toPlane(probe);
    float back[3] = {};
    p.getData(p.bounds(), back, unsigned(sizeof back), NoiseCacheAI::pixelFormat());
    return back[0] == 1.25f && back[2] == -0.25f; // blue, green, red
}

// A condition's inputs: 8-bit images for every method, and for unclipped noise the floats too.
struct Inputs
{
    std::vector<Image> u8;
    std::vector<FloatImage> f;
};

Image throughJpeg(const Image& clean, int quality)
{
    std::vector<std::uint8_t> bytes;
    cv::imencode(".jpg", toBgr(clean), bytes, {cv::IMWRITE_JPEG_QUALITY, quality});
    return fromBgr(cv::imdecode(bytes, cv::IMREAD_COLOR), clean.name);
}

Inputs degraded(const Condition& c, const std::vector<Image>& clean)
{
    Inputs out;
    for (std::size_t i = 0; i < clean.size(); ++i) {
        const unsigned seed = NoiseSeed + 1000u * unsigned(c.sigma) + unsigned(i);
        if (c.unclipped) {
            out.f.push_back(unclippedNoisy(clean[i], c.sigma, seed));
            out.u8.push_back(clippedRounded(out.f.back()));
        } else {
            out.u8.push_back(c.sigma > 0 ? noisy(clean[i], c.sigma, seed) : throughJpeg(clean[i], c.jpegQuality));
        }
    }
    return out;
}

// ---- Peers ------------------------------------------------------------------------------------------

struct GridPoint
{
    std::string label;
    std::function<Result(const Image&)> run;
};

// Every grid point over all photographs; the one with the best mean PSNR is kept (timed over the
// photographs at that point).
Score tuned(const std::string& method, const std::vector<GridPoint>& grid, const std::vector<Image>& in,
            const std::vector<Image>& clean)
{
    double bestPsnr = -1, bestSecs = 0;
    std::vector<Image> bestOuts;
    std::string bestLabel;
    for (const GridPoint& point : grid) {
        std::vector<Image> outs;
        double secs = 0;
        for (const Image& im : in) {
            Result r = point.run(im);
            secs += r.secs;
            outs.push_back(std::move(r.out));
        }
        const double p = meanPsnr(outs, clean);
        if (p > bestPsnr) {
            bestPsnr = p;
            bestSecs = secs;
            bestOuts = std::move(outs);
            bestLabel = point.label;
        }
    }
    return scoreOf(method, bestLabel, bestOuts, clean, bestSecs);
}

std::string format(const char* pattern, double a, double b = 0)
{
    char text[64];
    std::snprintf(text, sizeof text, pattern, a, b);
    return text;
}

std::vector<GridPoint> openCVNlmGrid(double s)
{
    std::vector<GridPoint> grid;
    for (double f : {0.4, 0.55, 0.7, 0.85, 1.0, 1.2}) {
        const float h = float(f * s);
        grid.push_back({format("h=%.1f", h), [h](const Image& im) { return runOpenCV(im, h); }});
    }
    return grid;
}

std::vector<GridPoint> bilateralGrid(double s)
{
    std::vector<GridPoint> grid;
    for (double f : {1.0, 1.5, 2.0, 3.0})
        for (double space : {1.5, 3.0}) {
            const double colour = f * s;
            grid.push_back({format("sc=%.0f,ss=%.1f", colour, space), [colour, space](const Image& im) {
                                const cv::Mat src = toBgr(im);
                                cv::Mat dst;
                                Result r;
                                r.secs = seconds([&] { cv::bilateralFilter(src, dst, -1, colour, space); });
                                r.out = fromBgr(dst, im.name);
                                return r;
                            }});
        }
    return grid;
}

const double SkimageGrid[] = {0.45, 0.6, 0.8, 1.0}; // h = k * sigma

bool skimageAvailable()
{
    QProcess probe;
    probe.start(Python, {"-c", "import skimage.restoration"});
    return probe.waitForFinished(120000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
}

// scikit-image's denoise_nl_means over every grid point for every condition, through the script beside
// this bench: one process per photograph and condition, as many at a time as the machine has threads
// (each single-threaded). Empty, with the reason in error, when a run fails.
std::vector<Score> skimagePeer(const std::vector<Inputs>& inputs, const std::vector<Image>& clean,
                               std::string& error)
{
    QTemporaryDir dir;
    if (!dir.isValid()) {
        error = "no temporary folder";
        return {};
    }
    struct Job
    {
        int condition;
        std::size_t image;
        std::string prefix, input;
        std::vector<double> secs; // per grid point
        std::string failure;
    };
    std::vector<Job> jobs;
    for (int c = 0; c < ConditionCount; ++c)
        for (std::size_t i = 0; i < clean.size(); ++i) {
            const std::string prefix = (dir.path() + QStringLiteral("/c%1-i%2").arg(c).arg(i)).toStdString();
            if (Conditions[c].unclipped) {
                // floats on the 8-bit scale, as the script reads them
                std::vector<float> scaled(inputs[c].f[i].rgb);
                for (float& v : scaled)
                    v *= 255.0f;
                std::ofstream(prefix + ".f32", std::ios::binary)
                    .write(reinterpret_cast<const char*>(scaled.data()), std::streamsize(scaled.size() * sizeof(float)));
                jobs.push_back({c, i, prefix, prefix + ".f32", {}, {}});
            } else {
                const Image& im = inputs[c].u8[i];
                std::ofstream(prefix + ".rgb", std::ios::binary)
                    .write(reinterpret_cast<const char*>(im.rgb.data()), std::streamsize(im.rgb.size()));
                jobs.push_back({c, i, prefix, prefix + ".rgb", {}, {}});
            }
        }

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("OMP_NUM_THREADS", "1");
    env.insert("OPENBLAS_NUM_THREADS", "1");
    std::atomic<std::size_t> next{0};
    auto worker = [&] {
        for (std::size_t j; (j = next++) < jobs.size();) {
            Job& job = jobs[j];
            const Image& im = clean[job.image];
            QStringList args{QORVA_BENCH_SKIMAGE_SCRIPT,
                             QString::fromStdString(job.input),
                             QString::number(im.w),
                             QString::number(im.h),
                             QString::number(Conditions[job.condition].strength()),
                             QString::fromStdString(job.prefix + "-out")};
            for (double k : SkimageGrid)
                args << QString::number(k);
            QProcess run;
            run.setProcessEnvironment(env);
            run.start(Python, args);
            if (!run.waitForFinished(-1) || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0) {
                job.failure = run.readAllStandardError().trimmed().toStdString();
                continue;
            }
            job.secs.assign(std::size(SkimageGrid), 0.0);
            for (const QByteArray& line : run.readAllStandardOutput().split('\n')) {
                const QList<QByteArray> fields = line.simplified().split(' ');
                if (fields.size() == 2 && fields[0].toUInt() < job.secs.size())
                    job.secs[fields[0].toUInt()] = fields[1].toDouble();
            }
        }
    };
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < std::max(1u, hardwareThreadCount); ++t)
        threads.emplace_back(worker);
    for (std::thread& t : threads)
        t.join();

    std::vector<Score> scores;
    for (int c = 0; c < ConditionCount; ++c) {
        std::vector<GridPoint> grid;
        for (std::size_t k = 0; k < std::size(SkimageGrid); ++k) {
            grid.push_back({format("h=%.2g*sigma", SkimageGrid[k]), [&, c, k](const Image& in) {
                                const auto job = std::find_if(jobs.begin(), jobs.end(), [&](const Job& j) {
                                    return j.condition == c && clean[j.image].name == in.name;
                                });
                                Result r;
                                r.out = in;
                                QFile file(QString::fromStdString(job->prefix + "-out-" + std::to_string(k) + ".rgb"));
                                if (!job->failure.empty() || !file.open(QIODevice::ReadOnly) ||
                                    file.read(reinterpret_cast<char*>(r.out.rgb.data()), qint64(r.out.rgb.size())) !=
                                        qint64(r.out.rgb.size()))
                                    throw std::runtime_error(job->failure.empty() ? "no result from " + job->prefix
                                                                                  : job->failure);
                                r.secs = job->secs[k];
                                return r;
                            }});
        }
        try {
            scores.push_back(tuned("skimage denoise_nl_means", grid, inputs[c].u8, clean));
        } catch (const std::exception& e) {
            error = e.what();
            return {};
        }
        scores.back().note = "1 thread per process";
    }
    return scores;
}

// ---- Models -----------------------------------------------------------------------------------------

// The AI tile run of the whole image as the workspace makes it: the model's tile size, overlap 32.
std::optional<Result> runModel(const Model& model, const DataStorage::PixelPlane& source, const std::string& name,
                               std::string& error)
{
    NoiseCacheAI cache(source.size(), model.id, NN::tileSizeFor(model.id), Overlap, 0);
    QString failure;
    Result r;
    bool ok = false;
    r.secs = seconds([&] { ok = cache.StartTileProcess(source, source.bounds(), nullptr, &failure); });
    if (!ok) {
        error = failure.isEmpty() ? std::string("the tile run failed") : failure.toStdString();
        return std::nullopt;
    }
    r.out = fromPlane(cache.result, name);
    return r;
}

std::optional<Result> runModel(const Model& model, const Image& in, std::string& error)
{
    return runModel(model, toPlane(in, NoiseCacheAI::pixelFormat()), in.name, error);
}

Score modelScore(const Model& model, const std::string& label, const Inputs& in, const std::vector<Image>& clean)
{
    std::vector<Image> outs;
    double secs = 0;
    for (std::size_t i = 0; i < in.u8.size(); ++i) {
        std::string error;
        std::optional<Result> r = in.f.empty() ? runModel(model, in.u8[i], error)
                                               : runModel(model, toPlane(in.f[i]), in.f[i].name, error);
        if (!r)
            return {label, {}, 0, 0, 0, "failed: " + error, false};
        secs += r->secs;
        outs.push_back(std::move(r->out));
    }
    return scoreOf(label, "tile " + std::to_string(NN::tileSizeFor(model.id)), outs, clean, secs);
}

// A folder of the three model files, scored as one set.
struct ModelSet
{
    std::string label;
    QString folder;   // empty: not found
    bool run = true;  // false: not there, or the same files as another set
    int sameAs = -1;  // the set with byte-identical files, whose scores these are
    std::string note; // why it did not run
    std::vector<std::vector<Score>> scores; // per condition, per model
};

QString modelFile(const ModelSet& set, const Model& m)
{
    return set.folder.isEmpty() ? QString() : set.folder + "/" + m.name + ".ox";
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Points the model manager at the set's folder; the sessions of the previous set are dropped first.
void useModelSet(const ModelSet& set)
{
    NN::ManagerCore::destroyInstance();
    qputenv("QORVA_MODELS_DIR", set.folder.toUtf8());
}

// ---- Printing ---------------------------------------------------------------------------------------

void printRow(const Score& s)
{
    if (!s.ran) {
        std::printf("  %-32s %-16s %8s %7s %7s  %s\n", s.method.c_str(), s.param.c_str(), "-", "-", "-", s.note.c_str());
        return;
    }
    const std::string speed = s.mps > 0 ? format("%7.2f", s.mps) : "      -";
    std::printf("  %-32s %-16s %8.2f %7.4f %s  %s\n", s.method.c_str(), s.param.c_str(), s.psnr, s.ssim, speed.c_str(),
                s.note.c_str());
}

double loadAverage()
{
    double load = 0;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1)
            load = 0;
        std::fclose(f);
    }
    return load;
}

void quietQt(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtDebugMsg && type != QtWarningMsg && type != QtInfoMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

void quietNN(int level, const std::string& message)
{
    if (level >= 4)
        std::fprintf(stderr, "%s", message.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    const auto start = std::chrono::steady_clock::now();
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(quietQt);
    NN::logSink = quietNN;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    const std::filesystem::path valFolder = argc > 1 ? argv[1] : QORVA_SOURCE_DIR "/nn/train/data/val";
    const std::string photoPath = argc > 2 ? argv[2] : "/usr/share/backgrounds/Dragonfly_by_Bolly.jpg";

    std::string valSource;
    const std::vector<Image> clean = validationPhotographs(valFolder, valSource);
    if (clean.empty()) {
        std::fprintf(stderr, "no validation photographs: run nn/train/setup.sh, or name a folder of PNG files\n");
        return 1;
    }
    const double mp = totalMP(clean);

    if (qEnvironmentVariableIsEmpty("QORVA_ONNXRUNTIME_DIR"))
        qputenv("QORVA_ONNXRUNTIME_DIR", QORVA_ONNXRUNTIME_DIR);
    if (!NN::initDefault("") || NN::framework()->frameworkType() != int(NN::FrameworkType::Onxxruntime)) {
        std::fprintf(stderr, "ONNX Runtime not found in %s (deps/fetch-onnxruntime.sh fetches it)\n",
                     qPrintable(qEnvironmentVariable("QORVA_ONNXRUNTIME_DIR")));
        return 1;
    }

    // The model sets: shipped, baseline, and the candidates when a folder names them.
    const QString shipped = Locations::find(Locations::NN, QString(Models[0].name) + ".ox");
    const QString shippedFolder = shipped.isEmpty() ? QString() : QFileInfo(shipped).absolutePath();
    std::vector<ModelSet> sets;
    sets.push_back({"shipped", shippedFolder, true, -1, {}, {}});
    sets.push_back({"baseline", QStringLiteral(QORVA_BASELINE_MODELS_DIR), true, -1, {}, {}});
    if (const QString candidates = qEnvironmentVariable("QORVA_CANDIDATE_MODELS_DIR"); !candidates.isEmpty())
        sets.push_back({"candidate", candidates, true, -1, {}, {}});
    for (std::size_t s = 0; s < sets.size(); ++s) {
        ModelSet& set = sets[s];
        for (const Model& m : Models)
            if (!QFileInfo::exists(modelFile(set, m))) {
                set.run = false;
                set.note = "missing " + modelFile(set, m).toStdString();
            }
        for (std::size_t o = 0; o < s && set.run; ++o) {
            if (!sets[o].run)
                continue;
            bool same = true;
            for (const Model& m : Models)
                same = same && fileBytes(modelFile(set, m)) == fileBytes(modelFile(sets[o], m));
            if (same) {
                set.run = false;
                set.sameAs = int(o);
                set.note = "the same files as the " + sets[o].label + " models";
            }
        }
    }
    // The set the targets against the baseline apply to.
    const std::size_t judged = sets.size() > 2 && sets[2].run ? 2 : 0;

    std::printf("validation: %zu photographs, %.2f MP (%s):", clean.size(), mp, valSource.c_str());
    for (const Image& im : clean)
        std::printf(" %s", im.name.c_str());
    std::printf("\nmodels: AI tile run (%s), overlap %d\n", NN::accelName().c_str(), Overlap);
    for (const ModelSet& set : sets) {
        std::printf("  %-9s", set.label.c_str());
        for (const Model& m : Models) {
            const QString file = modelFile(set, m);
            const qint64 bytes = QFileInfo(file).size();
            std::printf(" %s (%.2f MB)", file.isEmpty() ? (std::string(m.name) + " (missing)").c_str() : qPrintable(file),
                        double(bytes) / (1024.0 * 1024.0));
        }
        std::printf("%s%s\n", set.note.empty() ? "" : "; ", set.note.c_str());
    }
    const bool unclippedReachModel = planeKeepsUnclipped();
    std::printf("threads: %u hardware, OpenCV %d; load average at start %.1f\n", hardwareThreadCount,
                cv::getNumThreads(), loadAverage());
    std::printf("noise: Gaussian, std::mt19937 seeded %u + 1000 * sigma + index; rounded and clipped to 8 bits, or "
                "unclipped floats (values beyond 0..1 reach the models: %s); JPEG through OpenCV's libjpeg\n",
                NoiseSeed, unclippedReachModel ? "yes" : "NO");
    std::printf("peers tuned per condition on the photographs themselves (best mean PSNR over a grid); MP/s over "
                "the photographs at the kept setting; OpenCV and the classic filter get unclipped noise clipped "
                "and rounded, the input row scores it so\n");
    std::printf("models' MP/s on the photographs: each is one model run of a whole tile with its mirrored margin "
                "(%d x %d); the 12 MP lines give the tile run's speed\n\n",
                NN::tileSizeFor(Models[0].id) + 2 * NoiseCacheAI::MirrorSize,
                NN::tileSizeFor(Models[0].id) + 2 * NoiseCacheAI::MirrorSize);

    std::vector<Inputs> inputs;
    for (const Condition& c : Conditions)
        inputs.push_back(degraded(c, clean));

    // Every set's models on every condition; the sessions are created before any timing.
    for (ModelSet& set : sets) {
        if (!set.run)
            continue;
        useModelSet(set);
        for (const Model& m : Models) {
            std::string error;
            if (!runModel(m, crop(clean.front(), 64, 64), error))
                std::printf("%s (%s): %s\n", m.name, set.label.c_str(), error.c_str());
        }
        for (int c = 0; c < ConditionCount; ++c) {
            set.scores.emplace_back();
            for (const Model& m : Models)
                set.scores.back().push_back(modelScore(m, std::string(m.name) + " (" + set.label + ")", inputs[c], clean));
        }
    }
    for (ModelSet& set : sets)
        if (set.sameAs >= 0) {
            set.scores = sets[std::size_t(set.sameAs)].scores;
            for (auto& row : set.scores)
                for (Score& score : row) {
                    score.method.replace(score.method.rfind('(') + 1, std::string::npos, set.label + ")");
                    score.note = "= " + sets[std::size_t(set.sameAs)].label;
                }
        }
    const auto psnrOf = [&](std::size_t s, int c, int m) -> const Score* {
        if (s >= sets.size() || sets[s].scores.empty())
            return nullptr;
        const Score& score = sets[s].scores[std::size_t(c)][std::size_t(m)];
        return score.ran ? &score : nullptr;
    };

    std::vector<Score> skimage;
    std::string skimageSkipped;
    if (!skimageAvailable())
        skimageSkipped = std::string("skipped: no scikit-image for ") + Python + " (nn/train/setup.sh installs it)";
    else if (skimage = skimagePeer(inputs, clean, skimageSkipped); skimage.empty())
        skimageSkipped = "skipped: " + skimageSkipped;

    std::vector<double> bestPeer(ConditionCount), inputPsnr(ConditionCount);
    std::vector<std::string> bestPeerName(ConditionCount);
    int failures = 0;
    const auto verdict = [&](bool pass) {
        failures += pass ? 0 : 1;
        return pass ? "PASS" : "FAIL";
    };

    for (int c = 0; c < ConditionCount; ++c) {
        const Condition& cond = Conditions[c];
        const std::vector<Image>& in = inputs[std::size_t(c)].u8;
        std::printf("== %s ==\n", cond.name);
        std::printf("  %-32s %-16s %8s %7s %7s\n", "method", "parameter", "PSNR dB", "SSIM", "MP/s");
        const Score input = scoreOf(cond.sigma > 0 ? "input (noisy)" : "input (decoded JPEG)", "", in, clean, 0);
        printRow(input);
        inputPsnr[c] = input.psnr;

        std::vector<Score> peers{tuned("OpenCV fastNlMeansDenoisingColored", openCVNlmGrid(cond.strength()), in, clean),
                                 tuned("OpenCV bilateralFilter", bilateralGrid(cond.strength()), in, clean)};
        if (!skimage.empty())
            peers.push_back(skimage[std::size_t(c)]);
        else
            peers.push_back({"skimage denoise_nl_means", {}, 0, 0, 0, skimageSkipped, false});
        bestPeer[c] = -1;
        for (const Score& p : peers) {
            printRow(p);
            if (p.ran && p.psnr > bestPeer[c]) {
                bestPeer[c] = p.psnr;
                bestPeerName[c] = p.method + " " + p.param;
            }
        }

        double classicSecs = 0;
        std::vector<Image> classicOuts;
        for (const Image& im : in) {
            Result r = runClassic(im, true);
            classicSecs += r.secs;
            classicOuts.push_back(std::move(r.out));
        }
        printRow(scoreOf("classic filter", "auto levels", classicOuts, clean, classicSecs));

        for (const ModelSet& set : sets)
            if (set.scores.empty())
                std::printf("  %-32s %s\n", ("models (" + set.label + ")").c_str(), set.note.c_str());
            else
                for (const Score& s : set.scores[std::size_t(c)])
                    printRow(s);
        std::printf("  best peer: %s, %.2f dB\n", bestPeerName[c].c_str(), bestPeer[c]);
        for (const Target& t : Targets) {
            if (t.condition != c)
                continue;
            const Score* got = psnrOf(judged, c, t.model);
            const double base = t.againstInput ? inputPsnr[c] : bestPeer[c];
            const double needed = base + t.margin;
            std::printf("  target: %s (%s) >= %s + %.1f dB: needed %.2f, reached ", Models[t.model].name,
                        sets[judged].label.c_str(), t.againstInput ? "decoded JPEG" : "best peer", t.margin, needed);
            if (got)
                std::printf("%.2f (%+.2f)  %s\n", got->psnr, got->psnr - needed, verdict(got->psnr >= needed));
            else
                std::printf("-  %s (not run)\n", verdict(false));
        }
        // Against the baseline: the gains asked for on unclipped noise, and no loss beyond MaxLoss on the
        // clipped conditions and JPEG.
        const Score* any = psnrOf(1, c, 0);
        if (!any && sets[1].sameAs < 0) {
            std::printf("  targets against the baseline: not measured (%s)\n", sets[1].note.c_str());
        } else {
            for (const GainTarget& t : GainTargets) {
                if (t.condition != c)
                    continue;
                const Score* base = psnrOf(1, c, t.model);
                const Score* got = psnrOf(judged, c, t.model);
                if (!base || !got) {
                    std::printf("  target: %s >= baseline + %.1f dB: %s (not run)\n", Models[t.model].name, t.gain,
                                verdict(false));
                    continue;
                }
                const double needed = base->psnr + t.gain;
                std::printf("  target: %s (%s) >= baseline %.2f + %.1f dB: needed %.2f, reached %.2f (%+.2f)  %s\n",
                            Models[t.model].name, sets[judged].label.c_str(), base->psnr, t.gain, needed, got->psnr,
                            got->psnr - needed, verdict(got->psnr >= needed));
            }
            if (!cond.unclipped)
                for (int m = 0; m < int(std::size(Models)); ++m) {
                    const Score* base = psnrOf(1, c, m);
                    const Score* got = psnrOf(judged, c, m);
                    if (!base || !got)
                        continue;
                    std::printf("  target: %s (%s) loses at most %.2f dB against the baseline %.2f: %+.2f  %s\n",
                                Models[m].name, sets[judged].label.c_str(), MaxLoss, base->psnr, got->psnr - base->psnr,
                                verdict(got->psnr >= base->psnr - MaxLoss));
                }
        }
        std::printf("\n");
    }

    std::printf("== model files (%s), at most %.0f MB each ==\n", sets[judged].label.c_str(),
                double(MaxModelBytes) / (1024.0 * 1024.0));
    for (const Model& m : Models) {
        const qint64 bytes = QFileInfo(modelFile(sets[judged], m)).size();
        std::printf("  %-14s %6.2f MB  %s\n", m.name, double(bytes) / (1024.0 * 1024.0),
                    verdict(bytes > 0 && bytes <= MaxModelBytes));
    }
    std::printf("\n");

    // Speed: the whole tile run of a 12 MP photograph with sigma-25 noise, best of two runs, for the models
    // the targets apply to.
    Image photo = load(photoPath, "photo");
    std::string photoSource = photoPath;
    if (photo.w == 0) {
        photo = clean.front();
        photoSource = clean.front().name + " mirrored";
    }
    const Image big = noisy(mirrored(photo, 4000, 3000, "12MP"), 25.0, 7);
    useModelSet(sets[judged]);
    std::printf("== AI tile run of a 4000x3000 photograph (%.1f MP, %s), sigma 25, best of 2, %s models; load "
                "average %.1f ==\n",
                big.mp(), photoSource.c_str(), sets[judged].label.c_str(), loadAverage());
    for (const Model& m : Models) {
        double best = 1e30;
        std::string error;
        for (int run = 0; run < 2 && error.empty(); ++run)
            if (const std::optional<Result> r = runModel(m, big, error))
                best = std::min(best, r->secs);
        if (!error.empty()) {
            std::printf("  %-14s failed: %s  %s\n", m.name, error.c_str(), verdict(false));
            continue;
        }
        const double speed = big.mp() / best;
        std::printf("  %-14s %7.2f s  %6.2f MP/s  target >= %.1f MP/s  %s\n", m.name, best, speed, SpeedTarget,
                    verdict(speed >= SpeedTarget));
    }
    NN::shutdown();
    std::printf("\n%d target(s) missed; bench time %.0f s\n", failures,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return 0;
}
