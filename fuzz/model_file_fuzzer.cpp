// Feeds arbitrary bytes to the model-file reader: the file is read whole and deciphered in place.
#include "nn/LoadedModelsCache.h"
#include "nn/ModelCipher.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 22))
        return 0;
    Qorva::NN::logSink = +[](int, const std::string&) {};
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("model_file_fuzzer." + std::to_string(::getpid()) + ".ox");
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    if (std::optional<Qorva::NN::ModelBytes> bytes = Qorva::NN::readModelFile(file)) {
        try {
            Qorva::NN::prepare_model_bytes(*bytes);
        } catch (const std::exception&) {
        }
    }
    std::filesystem::remove(file);
    return 0;
}
