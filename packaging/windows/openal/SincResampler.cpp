#include "SincResampler.hpp"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double Pi = 3.14159265358979323846;
/// The middle of the transition band, as a share of the lower Nyquist frequency: with 96 taps the
/// band is about 1.1 kHz wide at 22.05 kHz, so 10 kHz pass and the filter has closed at 11 kHz.
constexpr double CutOff = 0.95;
/// Kaiser window's beta: about 80 dB of stop band.
constexpr double Beta = 8.0;
constexpr int TableSteps = 512; // per input frame

double BesselI0(double x)
{
    double sum = 1.0;
    double term = 1.0;
    for (int k = 1; k < 30; ++k)
    {
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
    }
    return sum;
}

/// The windowed sinc, tabulated from 0 to HalfTaps (it is even).
const std::vector<float>& Table()
{
    static const std::vector<float> table = []
    {
        const int size = SincResampler::HalfTaps * TableSteps + 2;
        std::vector<float> values(static_cast<std::size_t>(size));
        for (int i = 0; i < size; ++i)
        {
            const double x = static_cast<double>(i) / TableSteps;
            const double ratio = x / SincResampler::HalfTaps;
            const double window = ratio >= 1.0 ? 0.0 : BesselI0(Beta * std::sqrt(1.0 - ratio * ratio)) / BesselI0(Beta);
            const double sinc = x == 0.0 ? 1.0 : std::sin(Pi * CutOff * x) / (Pi * CutOff * x);
            values[static_cast<std::size_t>(i)] = static_cast<float>(sinc * window);
        }
        return values;
    }();
    return table;
}
} // namespace

float SincResampler::Kernel(double x)
{
    const double at = std::fabs(x) * TableSteps;
    const int index = static_cast<int>(at);
    if (index >= HalfTaps * TableSteps)
        return 0.f;
    const float share = static_cast<float>(at - index);
    const std::vector<float>& table = Table();
    return table[static_cast<std::size_t>(index)] * (1.f - share) + table[static_cast<std::size_t>(index) + 1] * share;
}

const std::vector<float>& SincResampler::PhaseTable()
{
    static const std::vector<float> table = []
    {
        std::vector<float> rows(static_cast<std::size_t>((Phases + 1) * Window));
        for (int phase = 0; phase <= Phases; ++phase)
        {
            float* row = &rows[static_cast<std::size_t>(phase * Window)];
            double sum = 0.0;
            for (int i = 0; i < Window; ++i)
            {
                row[i] = Kernel(static_cast<double>(i - (HalfTaps - 1)) - static_cast<double>(phase) / Phases);
                sum += row[i];
            }
            for (int i = 0; i < Window; ++i)
                row[i] = static_cast<float>(row[i] / sum);
        }
        return rows;
    }();
    return table;
}

void SincResampler::Reset()
{
    m_left.fill(0.f);
    m_right.fill(0.f);
    m_head = 0;
    m_position = 0.0;
    // Frames 0 to HalfTaps - 2 stay silent; the sound's first frame lands at HalfTaps - 1, the
    // output's first position, once the window ahead of it is full.
    for (int i = 0; i < HalfTaps - 1; ++i)
        Feed(0.f, 0.f);
    m_wanted = HalfTaps + 1;
}

void SincResampler::Feed(float left, float right)
{
    m_left[static_cast<std::size_t>(m_head)] = m_left[static_cast<std::size_t>(m_head + Window)] = left;
    m_right[static_cast<std::size_t>(m_head)] = m_right[static_cast<std::size_t>(m_head + Window)] = right;
    m_head = (m_head + 1) % Window;
    if (m_wanted > 0)
        --m_wanted;
}

void SincResampler::Next(double step, float& left, float& right)
{
    // The window, oldest first, starts at m_head; the output stands m_position past its frame
    // HalfTaps - 1.
    const float* inLeft = &m_left[static_cast<std::size_t>(m_head)];
    const float* inRight = &m_right[static_cast<std::size_t>(m_head)];
    if (step <= 1.0)
    {
        const double at = m_position * Phases;
        const int phase = std::min(static_cast<int>(at), Phases - 1);
        const float share = static_cast<float>(at - phase);
        const float* before = &PhaseTable()[static_cast<std::size_t>(phase * Window)];
        const float* after = before + Window;
        float sumLeft = 0.f;
        float sumRight = 0.f;
        for (int i = 0; i < Window; ++i)
        {
            const float weight = before[i] + (after[i] - before[i]) * share;
            sumLeft += weight * inLeft[i];
            sumRight += weight * inRight[i];
        }
        left = sumLeft;
        right = sumRight;
        Advance(step);
        return;
    }
    // Going down in rate, the cut-off follows the output's Nyquist frequency (the kernel widens),
    // within the window's reach.
    const double scale = step > 1.0 ? std::max(1.0 / step, 0.5) : 1.0;
    double sumLeft = 0.0;
    double sumRight = 0.0;
    double sumWeights = 0.0;
    for (int i = 0; i < Window; ++i)
    {
        const double distance = static_cast<double>(i - (HalfTaps - 1)) - m_position;
        const double weight = Kernel(distance * scale);
        sumLeft += weight * inLeft[i];
        sumRight += weight * inRight[i];
        sumWeights += weight;
    }
    // Dividing by the weights keeps a constant signal exactly as loud at every position.
    left = static_cast<float>(sumLeft / sumWeights);
    right = static_cast<float>(sumRight / sumWeights);
    Advance(step);
}

void SincResampler::Advance(double step)
{
    m_position += step;
    const int whole = static_cast<int>(m_position);
    m_position -= whole;
    m_wanted += whole;
}
