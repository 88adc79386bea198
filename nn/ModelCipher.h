#pragma once
// Deciphering of model files in memory: AES-256-CBC with standard block padding.
//
// The key and initialisation vector come from the settings "QORVA_MODEL_KEY" and "QORVA_MODEL_IV"
// (hex; an environment variable of the same name, else the machine's then the user's settings
// store), by default the values the build was given. They are never logged or shown.
#include "nn/FrameworkApi.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace Qorva::NN {

inline constexpr std::size_t CipherBlock = 16;

struct ModelKey
{
    std::array<std::uint8_t, 32> key{};
    std::array<std::uint8_t, 16> iv{};

    ModelKey() = default;
    ModelKey(const ModelKey&) = default;
    ModelKey& operator=(const ModelKey&) = default;
    ~ModelKey(); // wipes the bytes
};

// The key and IV in force (settings, else the build's values).
ModelKey modelKey();

// Deciphers the first length bytes of buffer in place and returns the plain length. The buffer
// must hold at least one cipher block more than length (the cipher may write that far).
// Lengths of 2 GiB or more are refused.
std::size_t decrypt_model_bytes(std::span<std::uint8_t> buffer, std::size_t length, const ModelKey& key);

// Mostly-text bytes (more than 512 printable among the first 1024) are left as they are; anything
// else is deciphered in place and shortened to its plain length. Throws std::runtime_error when
// deciphering fails; the bytes are then unchanged in length.
bool prepare_model_bytes(ModelBytes& bytes);

} // namespace Qorva::NN
