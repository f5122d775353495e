#pragma once

#include <cmath>

namespace zuva {

// Sum of doubles with the rounding error of every addition carried along (Neumaier's variant of
// Kahan summation): the error of the result no longer grows with the number of rows, so a column
// of some thousand amounts in the hundreds of millions of euros is still exact to the cent.
class ExactSum
{
public:
    void add(double value)
    {
        const double total = m_sum + value;
        if (std::fabs(m_sum) >= std::fabs(value))
            m_compensation += (m_sum - total) + value;
        else
            m_compensation += (value - total) + m_sum;
        m_sum = total;
    }

    double value() const { return m_sum + m_compensation; }

private:
    double m_sum = 0.0;
    double m_compensation = 0.0;
};

} // namespace zuva
