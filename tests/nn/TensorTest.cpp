#include "nn/Tensor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <vector>

using namespace Qorva::NN;

TEST(DataShape, LimitsAndElementCounts)
{
    EXPECT_NO_THROW(DataShape({1, 2, 3, 4, 5}));
    try {
        DataShape({1, 2, 3, 4, 5, 6});
        ADD_FAILURE() << "six dimensions accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "DataShape: too many dimensions");
    }
    const struct
    {
        DataShape shape;
        std::uint64_t count;
        const char* text;
    } cases[] = {
        {DataShape(), 1, "[]"},
        {DataShape({1, 64, 64, 3}), 12288, "[1, 64, 64, 3]"},
        {DataShape({4, 0, 3}), 0, "[4, 0, 3]"},
        {DataShape({1, -1, -1, 3}), 0, "[1, -1, -1, 3]"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.shape.elementCount(), c.count) << c.text;
        EXPECT_EQ(c.shape.text(), c.text);
    }
}

TEST(NamesList, HoldsAtMostFourNames)
{
    const NamesList four{"a", "b", "c", "d"};
    EXPECT_EQ(four.count, 4);
    EXPECT_STREQ(four.names[3], "d");
    try {
        NamesList({"a", "b", "c", "d", "e"});
        ADD_FAILURE() << "five names accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "NamesList: too many elements");
    }
}

TEST(Tensor, OwnershipAndReadOnlyRules)
{
    Tensor owned(TensorInfo{DataType::Float32, {2, 3}});
    EXPECT_TRUE(owned.owns());
    EXPECT_FALSE(owned.readOnly());
    EXPECT_EQ(owned.byteSize(), 24u);
    EXPECT_NE(owned.data_rw(), nullptr);

    float values[6] = {1, 2, 3, 4, 5, 6};
    const Tensor view(TensorInfo{DataType::Float32, {2, 3}}, values);
    EXPECT_FALSE(view.owns());
    EXPECT_EQ(view.data(), values);
    Tensor& writable = const_cast<Tensor&>(view);
    try {
        writable.data_rw();
        ADD_FAILURE() << "a view was writable";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "data_rw() called for read-only Tensor");
    }

    // Same type: a view of the same block that keeps the read-only flag of its source.
    Tensor sameOfView = view.convertTo(DataType::Float32);
    EXPECT_EQ(sameOfView.data(), values);
    EXPECT_FALSE(sameOfView.owns());
    EXPECT_THROW(sameOfView.data_rw(), std::runtime_error);
    Tensor sameOfOwned = owned.convertTo(DataType::Float32);
    EXPECT_EQ(sameOfOwned.data(), owned.data());
    EXPECT_FALSE(sameOfOwned.owns());
    EXPECT_EQ(sameOfOwned.data_rw(), owned.data());

    Tensor moved(std::move(owned));
    EXPECT_TRUE(moved.owns());
    EXPECT_EQ(owned.type, DataType::Error);
    EXPECT_EQ(owned.shape.count, 0);
    EXPECT_EQ(owned.data(), nullptr);
    EXPECT_FALSE(owned.owns());
    EXPECT_FALSE(owned.readOnly());
}

TEST(Tensor, ConvertsToAnotherType)
{
    const float values[4] = {0.0f, 0.5f, 1.0f, 2.0f};
    const Tensor view(TensorInfo{DataType::Float32, {1, 4}}, values);
    const Tensor bytes = view.convertTo(DataType::UInt8);
    EXPECT_TRUE(bytes.owns());
    EXPECT_EQ(bytes.describe(), "UInt8 [1, 4]");
    const auto* out = static_cast<const std::uint8_t*>(bytes.data());
    EXPECT_EQ(std::vector<int>(out, out + 4), (std::vector<int>{0, 127, 255, 255}));
}

TEST(Tensor, CopiesIntoDescriptionsOfTheSameCount)
{
    std::vector<float> source(64 * 64 * 3);
    for (std::size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<float>(i % 7) / 7.0f;
    const Tensor tile(TensorInfo{DataType::Float32, {1, 64, 64, 3}}, source.data());

    std::vector<float> same(source.size(), -1.0f);
    tile.copyTo(same.data(), TensorInfo{DataType::Float32, {64, 64, 3}});
    EXPECT_EQ(std::memcmp(same.data(), source.data(), 49152), 0);

    std::vector<std::uint16_t> converted(source.size());
    tile.copyTo(converted.data(), TensorInfo{DataType::UInt16, {64, 64, 3}});
    EXPECT_EQ(converted[1], static_cast<std::uint16_t>(65535.0 * static_cast<double>(source[1])));

    std::vector<float> bigger(64 * 64 * 4, -1.0f);
    try {
        tile.copyTo(bigger.data(), TensorInfo{DataType::Float32, {1, 64, 64, 4}});
        ADD_FAILURE() << "copied into a bigger destination";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Tensor Float32 [1, 64, 64, 3], attempt to save as Float32 [1, 64, 64, 4]");
    }
    EXPECT_EQ(bigger[0], -1.0f) << "nothing written on a count mismatch";
}

TEST(Tensor, EmptyShapes)
{
    Tensor empty(TensorInfo{DataType::Float32, {1, 0, 3}});
    EXPECT_EQ(empty.byteSize(), 0u);
    float untouched = 7.0f;
    empty.copyTo(&untouched, TensorInfo{DataType::Float32, {0}});
    EXPECT_EQ(untouched, 7.0f);

    Tensor scalar(TensorInfo{DataType::Float16, {}});
    EXPECT_EQ(scalar.byteSize(), 2u);
    EXPECT_EQ(Tensor(TensorInfo{DataType::Float16, {1, 3}}).describe(), "Float16 [1, 3]");
}
