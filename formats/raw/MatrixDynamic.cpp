#include "formats/raw/MatrixDynamic.h"

#include <cmath>

namespace Qorva {

template class MatrixDynamic<double>;

namespace {
constexpr double kPivotLimit = 1e-16;

Matrix invert3by3(const Matrix& a)
{
    // Cofactors C(i, j); the inverse is the adjugate (C transposed) over the determinant.
    double c[3][3];
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            c[i][j] = a(i1, j1) * a(i2, j2) - a(i1, j2) * a(i2, j1);
        }
    }
    const double d = a(0, 0) * c[0][0] + a(0, 1) * c[0][1] + a(0, 2) * c[0][2];
    if (std::fabs(d) < kPivotLimit)
        throw MatrixError("Matrix Invert3by3 error");
    Matrix out({ 3, 3 });
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out(i, j) = c[j][i] / d;
    return out;
}

Matrix invertNbyN(const Matrix& a)
{
    const int n = a.rows();
    const int w = 2 * n;
    std::vector<double> m(size_t(n) * size_t(w), 0.0);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j)
            m[size_t(i) * w + j] = a(i, j);
        m[size_t(i) * w + n + i] = 1.0;
    }
    for (int i = 0; i < n; ++i) {
        double* ri = &m[size_t(i) * w];
        const double p = ri[i];
        if (std::fabs(p) < kPivotLimit)
            throw MatrixError("Matrix InvertNbyN error");
        for (int j = 0; j < w; ++j)
            ri[j] /= p;
        for (int k = 0; k < n; ++k) {
            if (k == i)
                continue;
            double* rk = &m[size_t(k) * w];
            const double f = rk[i];
            for (int j = 0; j < w; ++j)
                rk[j] -= f * ri[j];
        }
    }
    Matrix out({ n, n });
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            out(i, j) = m[size_t(i) * w + n + j];
    return out;
}
} // namespace

Matrix operator*(double s, const Matrix& a)
{
    Matrix out(a.size());
    const size_t n = size_t(a.columns()) * size_t(a.rows());
    for (size_t i = 0; i < n; ++i)
        out.data()[i] = s * a.data()[i];
    return out;
}

Matrix operator+(const Matrix& a, const Matrix& b)
{
    if (a.size() != b.size())
        throw MatrixError("Matrix operator+ error");
    Matrix out(a.size());
    const size_t n = size_t(a.columns()) * size_t(a.rows());
    for (size_t i = 0; i < n; ++i)
        out.data()[i] = a.data()[i] + b.data()[i];
    return out;
}

Matrix operator*(const Matrix& a, const Matrix& b)
{
    if (b.rows() != a.columns())
        throw MatrixError("Matrix operator* error");
    Matrix out({ b.columns(), a.rows() });
    for (int r = 0; r < a.rows(); ++r)
        for (int c = 0; c < b.columns(); ++c) {
            double sum = 0.0;
            for (int k = 0; k < a.columns(); ++k)
                sum += a(r, k) * b(k, c);
            out(r, c) = sum;
        }
    return out;
}

Vector operator*(const Matrix& a, const Vector& v)
{
    if (v.size() != size_t(a.columns()))
        throw MatrixError("Matrix operator* error");
    Vector out(size_t(a.rows()), 0.0);
    for (int r = 0; r < a.rows(); ++r) {
        double sum = 0.0;
        for (int k = 0; k < a.columns(); ++k)
            sum += a(r, k) * v[size_t(k)];
        out[size_t(r)] = sum;
    }
    return out;
}

std::pair<double, double> operator*(const Matrix& a, std::pair<double, double> xy)
{
    if (a.columns() != 2 || a.rows() < 2)
        throw MatrixError("Matrix operator* error");
    return { a(0, 0) * xy.first + a(0, 1) * xy.second, a(1, 0) * xy.first + a(1, 1) * xy.second };
}

Matrix Transpose(const Matrix& a)
{
    Matrix t({ a.rows(), a.columns() });
    for (int r = 0; r < a.rows(); ++r)
        for (int c = 0; c < a.columns(); ++c)
            t(c, r) = a(r, c);
    return t;
}

Matrix Diagonal(const Vector& v)
{
    const int n = int(v.size());
    Matrix out({ n, n });
    for (int i = 0; i < n; ++i)
        out(i, i) = v[size_t(i)];
    return out;
}

Matrix Invert(const Matrix& a)
{
    if (a.rows() <= 1 || a.columns() <= 1)
        throw MatrixError("Matrix Invert error");
    if (a.rows() == a.columns())
        return a.rows() == 3 ? invert3by3(a) : invertNbyN(a);
    // Left pseudo-inverse: (At A)^-1 At.
    const Matrix t = Transpose(a);
    return Invert(t * a) * t;
}

namespace Detail {
double normalizeAngle(double angle)
{
    while (angle < -180.0)
        angle += 360.0;
    while (angle > 180.0)
        angle -= 360.0;
    return angle;
}
} // namespace Detail

} // namespace Qorva
