#include "nn/ModelCipher.h"

#include "app/ISettings.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cctype>
#include <climits>
#include <memory>
#include <stdexcept>

namespace Qorva::NN {

namespace {

// Fills out from hex text of exactly twice its size; false (out untouched) otherwise.
template <std::size_t N>
bool fromHex(const QByteArray& text, std::array<std::uint8_t, N>& out)
{
    if (static_cast<std::size_t>(text.size()) != 2 * N)
        return false;
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    const QByteArray bytes = QByteArray::fromHex(text);
    std::copy(bytes.begin(), bytes.end(), out.begin());
    return true;
}

template <std::size_t N>
void readSetting(const char* name, const char* buildValue, std::array<std::uint8_t, N>& out)
{
    const QVariant value = Qorva::machineValue(QString::fromLatin1(name));
    if (value.isValid()) {
        if (fromHex(value.toString().trimmed().toLatin1(), out))
            return;
        nnlog(3, "Setting {:s} is not {:d} hex digits; the built-in value is used\n", name, 2 * N);
    }
    if (!fromHex(QByteArray(buildValue), out))
        throw std::runtime_error(fmt::format("The build's {:s} is not {:d} hex digits", name, 2 * N));
}

struct ContextFree
{
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};

} // namespace

ModelKey::~ModelKey()
{
    OPENSSL_cleanse(key.data(), key.size());
    OPENSSL_cleanse(iv.data(), iv.size());
}

ModelKey modelKey()
{
    ModelKey result;
    readSetting("QORVA_MODEL_KEY", QORVA_MODEL_KEY_DEFAULT, result.key);
    readSetting("QORVA_MODEL_IV", QORVA_MODEL_IV_DEFAULT, result.iv);
    return result;
}

std::size_t decrypt_model_bytes(std::span<std::uint8_t> buffer, std::size_t length, const ModelKey& key)
{
    // The cipher counts in signed 32 bits.
    if (length > static_cast<std::size_t>(INT_MAX))
        throw std::runtime_error("Model data of 2 GiB or more is not supported");
    if (buffer.size() < length + CipherBlock)
        throw std::runtime_error("decrypt_model_bytes: the buffer has no room for one more cipher block");

    const std::unique_ptr<EVP_CIPHER_CTX, ContextFree> context(EVP_CIPHER_CTX_new());
    if (!context || EVP_DecryptInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, key.key.data(), key.iv.data()) != 1)
        throw std::runtime_error("EVP_DecryptInit_ex failed");
    int first = 0;
    if (EVP_DecryptUpdate(context.get(), buffer.data(), &first, buffer.data(), static_cast<int>(length)) != 1)
        throw std::runtime_error("EVP_DecryptUpdate failed");
    int second = 0;
    if (EVP_DecryptFinal_ex(context.get(), buffer.data() + first, &second) != 1)
        throw std::runtime_error("EVP_DecryptFinal_ex failed");
    return static_cast<std::size_t>(first) + static_cast<std::size_t>(second);
}

bool prepare_model_bytes(ModelBytes& bytes)
{
    const std::size_t judged = std::min<std::size_t>(bytes.size(), 1024);
    const auto printable = std::count_if(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(judged),
                                         [](std::uint8_t c) { return c >= 0x20 && c <= 0x7E; });
    if (printable > 512)
        return true;

    const std::size_t length = bytes.size();
    if (length > static_cast<std::size_t>(INT_MAX))
        throw std::runtime_error("Model data of 2 GiB or more is not supported");
    const ModelKey key = modelKey();
    bytes.resize(length + CipherBlock);
    try {
        bytes.resize(decrypt_model_bytes(bytes, length, key));
    } catch (...) {
        bytes.resize(length);
        throw;
    }
    return true;
}

} // namespace Qorva::NN
