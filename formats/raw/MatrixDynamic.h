#pragma once
// The dense double matrices of raw development: colour matrices, primaries, white adaptation and
// the 3 x 3 / 3 x 4 transforms the development stages apply to pixels. Elements are stored row by
// row; a size is always {columns, rows}. The only failure is a thrown MatrixError.
#include <algorithm>
#include <exception>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace Qorva {

class MatrixError : public std::exception {
public:
    explicit MatrixError(std::string message) : m_message(std::move(message)) {}
    const char* what() const noexcept override { return m_message.c_str(); }

private:
    std::string m_message;
};

// {columns, rows}
struct MatrixSize {
    int columns = 0;
    int rows = 0;
    bool operator==(const MatrixSize& o) const { return columns == o.columns && rows == o.rows; }
    bool operator!=(const MatrixSize& o) const { return !(*this == o); }
};

template <class T>
class MatrixBase {
public:
    virtual ~MatrixBase() = default;

    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    MatrixSize size() const { return { m_columns, m_rows }; }
    T* data() { return m_data; }
    const T* data() const { return m_data; }
    T& operator()(int r, int c) { return m_data[r * m_columns + c]; }
    const T& operator()(int r, int c) const { return m_data[r * m_columns + c]; }

protected:
    int m_columns = 0;
    int m_rows = 0;
    T* m_data = nullptr;
};

template <class T>
class MatrixDynamic : public MatrixBase<T> {
public:
    MatrixDynamic() = default;
    explicit MatrixDynamic(MatrixSize size) { resize(size); }
    // Rows given in order, for tables written in code.
    MatrixDynamic(std::initializer_list<std::initializer_list<T>> rows);
    MatrixDynamic(const MatrixDynamic& other) : m_storage(other.m_storage) { adopt(other.size()); }
    MatrixDynamic& operator=(const MatrixDynamic& other)
    {
        if (this != &other) {
            m_storage = other.m_storage;
            adopt(other.size());
        }
        return *this;
    }
    ~MatrixDynamic() override = default;

    // Keeps the leading elements in storage order and appends zeros; elements do not move to new
    // row positions.
    void resize(MatrixSize size)
    {
        m_storage.resize(size_t(std::max(size.columns, 0)) * size_t(std::max(size.rows, 0)), T(0));
        adopt(size);
    }
    // Nothing for a size that is not square.
    void setIdentity(MatrixSize size);

private:
    void adopt(MatrixSize size)
    {
        this->m_columns = size.columns;
        this->m_rows = size.rows;
        this->m_data = m_storage.data();
    }

    std::vector<T> m_storage;
};

using Matrix = MatrixDynamic<double>;
using Vector = std::vector<double>;

Matrix operator*(double s, const Matrix& a);
Matrix operator+(const Matrix& a, const Matrix& b);
Matrix operator*(const Matrix& a, const Matrix& b);
Vector operator*(const Matrix& a, const Vector& v);
std::pair<double, double> operator*(const Matrix& a, std::pair<double, double> xy);
Matrix Transpose(const Matrix& a);
Matrix Diagonal(const Vector& v);
// 3 x 3 in closed form, other square sizes by elimination without row exchanges, other shapes as
// the left pseudo-inverse (a 4 x 3 camera matrix gives a 3 x 4 inverse).
Matrix Invert(const Matrix& a);

namespace Detail {
// Brings an angle in degrees into [-180, 180]; -180 and 180 come back unchanged.
double normalizeAngle(double angle);
} // namespace Detail

template <class T>
MatrixDynamic<T>::MatrixDynamic(std::initializer_list<std::initializer_list<T>> rows)
{
    const int r = int(rows.size());
    const int c = r > 0 ? int(rows.begin()->size()) : 0;
    resize({ c, r });
    int i = 0;
    for (const auto& row : rows) {
        int j = 0;
        for (const T& v : row) {
            if (j < c)
                (*this)(i, j) = v;
            ++j;
        }
        ++i;
    }
}

template <class T>
void MatrixDynamic<T>::setIdentity(MatrixSize size)
{
    if (size.columns != size.rows)
        return;
    if (size != this->size())
        resize(size);
    std::fill(m_storage.begin(), m_storage.end(), T(0));
    for (int i = 0; i < size.rows; ++i)
        (*this)(i, i) = T(1);
}

extern template class MatrixDynamic<double>;

} // namespace Qorva
