#include "nn/ModelCipher.h"

#include "NNTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <numeric>
#include <stdexcept>

using namespace Qorva::NN;

namespace {

std::vector<std::uint8_t> binaryBytes(std::size_t size)
{
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>((i * 131 + 7) & 0xFF);
    return bytes;
}

// size bytes of which exactly printable are printable ASCII.
std::vector<std::uint8_t> withPrintable(std::size_t size, std::size_t printable)
{
    std::vector<std::uint8_t> bytes(size, 0x01);
    for (std::size_t i = 0; i < printable; ++i)
        bytes[i] = 'a' + static_cast<std::uint8_t>(i % 26);
    return bytes;
}

std::string prepareError(ModelBytes& bytes)
{
    try {
        prepare_model_bytes(bytes);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "no error";
}

// Sets an environment variable for the life of the object.
struct ScopedEnv
{
    ScopedEnv(const char* name, const char* value) : name(name) { qputenv(name, value); }
    ~ScopedEnv() { qunsetenv(name); }
    const char* name;
};

} // namespace

TEST(ModelDecryption, DeciphersToThePlainLength)
{
    // A cipher text of 16k bytes deciphers to 16k - p bytes, p being the padding (1 to 16).
    for (const std::size_t plainSize : {0u, 1u, 15u, 16u, 17u, 1000u, 4096u}) {
        const std::vector<std::uint8_t> plain = binaryBytes(plainSize);
        ModelBytes bytes = NNTest::encipher(plain);
        ASSERT_EQ(bytes.size() % 16, 0u);
        EXPECT_TRUE(prepare_model_bytes(bytes));
        EXPECT_EQ(bytes, plain) << plainSize << " plain bytes";
    }
}

TEST(ModelDecryption, MostlyTextIsLeftAsItIs)
{
    const struct
    {
        std::size_t size, printable;
        bool plain;
    } cases[] = {
        {600, 513, true},   // judged on all its bytes
        {600, 512, false},  // not more than half of 1024: deciphered
        {2000, 513, true},  // only the first 1024 bytes count
        {1024, 512, false},
    };
    for (const auto& c : cases) {
        ModelBytes bytes = withPrintable(c.size, c.printable);
        const ModelBytes before = bytes;
        if (c.plain) {
            EXPECT_TRUE(prepare_model_bytes(bytes));
            EXPECT_EQ(bytes, before) << c.size << "/" << c.printable;
        } else {
            EXPECT_EQ(prepareError(bytes), "EVP_DecryptFinal_ex failed") << c.size << "/" << c.printable;
            EXPECT_EQ(bytes.size(), c.size) << "the length stays on failure";
        }
    }
}

TEST(ModelDecryption, FailuresOfTheLastBlock)
{
    ModelBytes empty;
    EXPECT_EQ(prepareError(empty), "EVP_DecryptFinal_ex failed");
    EXPECT_TRUE(empty.empty());

    // A plain binary model is deciphered all the same and fails on its padding.
    ModelBytes plainModel = NNTest::readFile(NNTest::modelFile("identity.onnx"));
    const std::size_t size = plainModel.size();
    EXPECT_EQ(prepareError(plainModel), "EVP_DecryptFinal_ex failed");
    EXPECT_EQ(plainModel.size(), size);

    ModelBytes truncated = NNTest::encipher(binaryBytes(100));
    truncated.resize(truncated.size() - 16);
    ModelBytes damaged = NNTest::encipher(binaryBytes(100));
    damaged.back() ^= 0x5A;
    EXPECT_EQ(prepareError(truncated), "EVP_DecryptFinal_ex failed");
    EXPECT_EQ(prepareError(damaged), "EVP_DecryptFinal_ex failed");
}

TEST(ModelDecryption, BufferNeedsRoomForOneMoreBlock)
{
    const ModelKey key = modelKey();
    std::vector<std::uint8_t> exact = NNTest::encipher(binaryBytes(40));
    const std::size_t length = exact.size();
    try {
        decrypt_model_bytes(exact, length, key);
        ADD_FAILURE() << "deciphered without room for one more block";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "decrypt_model_bytes: the buffer has no room for one more cipher block");
    }
    exact.resize(length + CipherBlock);
    EXPECT_EQ(decrypt_model_bytes(exact, length, key), 40u);
}

TEST(ModelDecryption, RefusesTwoGibibytes)
{
    // The length is refused before the buffer is touched.
    const ModelKey key = modelKey();
    std::vector<std::uint8_t> small(64);
    for (const std::size_t length : {std::size_t(INT_MAX) + 1, std::size_t(1) << 32}) {
        try {
            decrypt_model_bytes(small, length, key);
            ADD_FAILURE() << length;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Model data of 2 GiB or more is not supported");
        }
    }
}

TEST(ModelDecryption, KeyFromTheSettings)
{
    const char* otherKey = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";
    const char* otherIv = "0f0e0d0c0b0a09080706050403020100";
    const std::vector<std::uint8_t> plain = binaryBytes(300);
    {
        const ScopedEnv key("QORVA_MODEL_KEY", otherKey);
        const ScopedEnv iv("QORVA_MODEL_IV", otherIv);
        ModelBytes bytes = NNTest::encipher(plain, otherKey, otherIv);
        EXPECT_TRUE(prepare_model_bytes(bytes));
        EXPECT_EQ(bytes, plain);

        ModelBytes withBuildKey = NNTest::encipher(plain);
        EXPECT_EQ(prepareError(withBuildKey), "EVP_DecryptFinal_ex failed");
    }
    {
        // A malformed setting falls back to the build's key and is not shown in the log.
        const NNTest::LogCapture log;
        const ScopedEnv key("QORVA_MODEL_KEY", "not-a-key");
        ModelBytes bytes = NNTest::encipher(plain);
        EXPECT_TRUE(prepare_model_bytes(bytes));
        EXPECT_EQ(bytes, plain);
        EXPECT_TRUE(log.has("Setting QORVA_MODEL_KEY is not 64 hex digits; the built-in value is used\n")) << log.text();
        EXPECT_EQ(log.text().find("not-a-key"), std::string::npos);
        EXPECT_EQ(log.text().find(QORVA_MODEL_KEY_HEX), std::string::npos);
    }
}
