// Replays fuzz inputs through LLVMFuzzerTestOneInput without libFuzzer: every file of the
// folders named on the command line (for a reproducer folder, only the files whose names start
// with $QORVA_FUZZ_PREFIX) is read and passed once.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    const char* prefixEnv = std::getenv("QORVA_FUZZ_PREFIX");
    const std::string prefix = prefixEnv ? prefixEnv : "";
    int replayed = 0;
    for (int i = 1; i < argc; ++i) {
        const fs::path dir(argv[i]);
        if (!fs::is_directory(dir))
            continue;
        const bool reproducers = dir.filename() == "repro";
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            if (!entry.is_regular_file())
                continue;
            if (reproducers && entry.path().filename().string().rfind(prefix, 0) != 0)
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
            ++replayed;
        }
    }
    std::printf("replayed %d inputs\n", replayed);
    return 0;
}
