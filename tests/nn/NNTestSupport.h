#pragma once
// Helpers of the AI-layer tests: a capture of the NN log sink, enciphering with the build's key,
// and the paths of the fetched runtime and of the test models.
#include "nn/FrameworkApi.h"
#include "nn/ManagerCore.h"
#include "nn/OnnxRuntime.h"

#include <openssl/evp.h>

#include <QByteArray>
#include <QTemporaryDir>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace NNTest {

// Collects every message of the NN log sink while it lives.
class LogCapture
{
public:
    LogCapture() : previous(Qorva::NN::logSink.exchange(&LogCapture::sink))
    {
        const std::lock_guard lock(mutex());
        lines().clear();
    }
    ~LogCapture() { Qorva::NN::logSink = previous; }

    std::vector<std::string> messages() const
    {
        const std::lock_guard lock(mutex());
        return lines();
    }
    bool has(const std::string& message) const
    {
        const auto all = messages();
        return std::find(all.begin(), all.end(), message) != all.end();
    }
    bool hasPrefix(const std::string& prefix) const
    {
        for (const std::string& line : messages())
            if (line.rfind(prefix, 0) == 0)
                return true;
        return false;
    }
    std::string text() const
    {
        std::string all;
        for (const std::string& line : messages())
            all += line;
        return all;
    }

private:
    static void sink(int, const std::string& message)
    {
        const std::lock_guard lock(mutex());
        lines().push_back(message);
    }
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
    static std::vector<std::string>& lines()
    {
        static std::vector<std::string> l;
        return l;
    }

    Qorva::NN::LogSink previous;
};

// The text of what f throws.
template <class F>
std::string thrownText(F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(nothing thrown)";
}

inline std::vector<std::uint8_t> fromHex(const char* hex)
{
    const QByteArray bytes = QByteArray::fromHex(QByteArray(hex));
    return {bytes.begin(), bytes.end()};
}

// AES-256-CBC with standard padding.
inline std::vector<std::uint8_t> encipher(const std::vector<std::uint8_t>& plain,
                                          const char* keyHex = QORVA_MODEL_KEY_HEX, const char* ivHex = QORVA_MODEL_IV_HEX)
{
    const std::vector<std::uint8_t> key = fromHex(keyHex), iv = fromHex(ivHex);
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    std::vector<std::uint8_t> out(plain.size() + 16);
    int first = 0, second = 0;
    if (EVP_EncryptInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data()) != 1 ||
        EVP_EncryptUpdate(context.get(), out.data(), &first, plain.data(), static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(context.get(), out.data() + first, &second) != 1)
        throw std::runtime_error("encipher failed");
    out.resize(static_cast<std::size_t>(first + second));
    return out;
}

inline std::vector<std::uint8_t> readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::filesystem::path modelFile(const char* name)
{
    return std::filesystem::path(QORVA_TEST_DATA_DIR) / "nn" / name;
}

inline std::filesystem::path runtimeDir() { return QORVA_ONNXRUNTIME_DIR; }

// A fresh model manager, with the fetched runtime as the current framework; false when it cannot start.
inline bool useOnnxRuntime()
{
    Qorva::NN::ManagerCore::destroyInstance();
    Qorva::NN::frameworkSlot.pending = {};
    Qorva::NN::frameworkSlot.api = Qorva::NN::Onnxruntime::API::create(runtimeDir() / Qorva::NN::onnxRuntimeFileName, "");
    return Qorva::NN::frameworkSlot.api != nullptr;
}

inline void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

// A temporary models folder, named to the loader through QORVA_MODELS_DIR while it lives.
class ModelsFolder
{
public:
    ModelsFolder()
    {
        if (!dir.isValid())
            throw std::runtime_error("no temporary folder");
        qputenv("QORVA_MODELS_DIR", dir.path().toUtf8());
    }
    ~ModelsFolder() { qunsetenv("QORVA_MODELS_DIR"); }

    std::filesystem::path path() const { return dir.path().toStdString(); }
    std::filesystem::path file(const std::string& name) const { return path() / name; }
    // A test model of tests/data/nn, enciphered with the build's key, under the given file name.
    void place(const char* testModel, const std::string& fileName) const
    {
        writeFile(file(fileName), encipher(readFile(modelFile(testModel))));
    }

private:
    QTemporaryDir dir;
};

} // namespace NNTest
