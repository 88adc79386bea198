#include "formats/raw/MatrixDynamic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace Qorva;

namespace {
void expectNear(const Matrix& got, const Matrix& want, double tol = 1e-12)
{
    ASSERT_EQ(got.columns(), want.columns());
    ASSERT_EQ(got.rows(), want.rows());
    for (int r = 0; r < got.rows(); ++r)
        for (int c = 0; c < got.columns(); ++c)
            EXPECT_NEAR(got(r, c), want(r, c), tol) << "at " << r << ", " << c;
}

Matrix identity(int n)
{
    Matrix m;
    m.setIdentity({ n, n });
    return m;
}

std::string errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const MatrixError& e) {
        return e.what();
    }
    return "no error";
}
} // namespace

TEST(RawMatrix, FailuresCarryTheirText)
{
    struct Case {
        const char* why;
        std::function<void()> call;
        const char* want;
    };
    const Case cases[] = {
        { "2 x 2 with a zero first pivot (no row exchanges)", [] { Invert(Matrix{ { 0, 1 }, { 1, 0 } }); },
          "Matrix InvertNbyN error" },
        { "3 x 3 of determinant 1e-17", [] { Invert(Matrix{ { 1e-17, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } }); },
          "Matrix Invert3by3 error" },
        { "one row", [] { Invert(Matrix{ { 1, 2, 3 } }); }, "Matrix Invert error" },
        { "one column", [] { Invert(Matrix{ { 1 }, { 2 }, { 3 } }); }, "Matrix Invert error" },
        { "empty", [] { Invert(Matrix{}); }, "Matrix Invert error" },
        { "3 x 3 times a 4-vector", [] { (void)(identity(3) * Vector{ 1, 2, 3, 4 }); }, "Matrix operator* error" },
        { "3 x 3 times 4 x 4", [] { (void)(identity(3) * identity(4)); }, "Matrix operator* error" },
        { "3 x 3 plus 3 x 4 (4 rows)", [] { (void)(identity(3) + Matrix({ 3, 4 })); }, "Matrix operator+ error" },
        { "3 x 3 times a pair", [] { (void)(identity(3) * std::pair<double, double>(1, 2)); },
          "Matrix operator* error" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorOf(c.call), c.want) << c.why;
}

TEST(RawMatrix, InversesByShape)
{
    // The 3 x 3 permutation the 2 x 2 elimination refuses goes through the closed form.
    const Matrix perm = { { 0, 1, 0 }, { 1, 0, 0 }, { 0, 0, 1 } };
    expectNear(Invert(perm), perm);

    // A determinant of exactly 1e-16 is still inverted.
    const Matrix tiny = { { 1e-16, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } };
    EXPECT_NEAR(Invert(tiny)(0, 0), 1e16, 1.0);

    const Matrix a3 = { { 2, 1, 0.5 }, { -1, 3, 0.25 }, { 0.5, 0.1, 4 } };
    expectNear(Invert(a3) * a3, identity(3));
    expectNear(a3 * Invert(a3), identity(3));

    const Matrix a4 = { { 4, 1, 0, 0.5 }, { 1, 3, 0.2, 0 }, { 0, 0.2, 5, 1 }, { 0.5, 0, 1, 2 } };
    expectNear(Invert(a4) * a4, identity(4));

    // A 4 x 3 camera matrix: its 3 x 4 pseudo-inverse on the left gives the identity.
    const Matrix cam = { { 0.6, -0.1, -0.05 }, { -0.4, 1.3, 0.1 }, { -0.05, 0.2, 0.7 }, { 0.3, 0.3, 0.3 } };
    const Matrix inv = Invert(cam);
    EXPECT_EQ(inv.columns(), 4);
    EXPECT_EQ(inv.rows(), 3);
    expectNear(inv * cam, identity(3));

    // Failures leave the operand as it was.
    Matrix bad = { { 0, 1 }, { 1, 0 } };
    EXPECT_THROW(Invert(bad), MatrixError);
    expectNear(bad, Matrix{ { 0, 1 }, { 1, 0 } }, 0.0);
}

TEST(RawMatrix, ArithmeticAndStorage)
{
    const Matrix a = { { 1, 2, 3 }, { 4, 5, 6 } };
    const Matrix b = { { 1, 0 }, { 0, 1 }, { 1, 1 } };
    expectNear(a * b, Matrix{ { 4, 5 }, { 10, 11 } }, 0.0);
    expectNear(2.0 * a, Matrix{ { 2, 4, 6 }, { 8, 10, 12 } }, 0.0);
    expectNear(a + a, 2.0 * a, 0.0);
    EXPECT_EQ(a * Vector({ 1, 1, 1 }), (Vector{ 6, 15 }));
    expectNear(Diagonal({ 1, 2, 3 }), Matrix{ { 1, 0, 0 }, { 0, 2, 0 }, { 0, 0, 3 } }, 0.0);
    const auto xy = Matrix{ { 1, 2 }, { 3, 4 } } * std::pair<double, double>(1, 1);
    EXPECT_EQ(xy, (std::pair<double, double>(3, 7)));

    // Resizing keeps the leading elements in storage order and appends zeros.
    Matrix r = a;
    r.resize({ 2, 4 });
    expectNear(r, Matrix{ { 1, 2 }, { 3, 4 }, { 5, 6 }, { 0, 0 } }, 0.0);

    // Identity only for square sizes.
    Matrix id = a;
    id.setIdentity({ 3, 2 });
    expectNear(id, a, 0.0);
    id.setIdentity({ 2, 2 });
    expectNear(id, identity(2), 0.0);

    // Self-assignment changes nothing; a copy owns its own storage.
    Matrix self = a;
    Matrix& alias = self;
    self = alias;
    expectNear(self, a, 0.0);
    Matrix copy = a;
    copy(0, 0) = 9;
    EXPECT_EQ(a(0, 0), 1);
}

TEST(RawMatrix, NormalizeAngle)
{
    const std::pair<double, double> cases[] = { { 540, 180 }, { -180, -180 }, { -190, 170 }, { 720, 0 },
                                                { 180, 180 }, { -541, 179 } };
    for (const auto& [in, want] : cases)
        EXPECT_EQ(Detail::normalizeAngle(in), want) << in;
}
