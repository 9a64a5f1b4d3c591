#include "physics/CPartner_Grid.hpp"

#include <algorithm>
#include <cmath>

namespace
{
// Cells farther out than this from the origin are not worth placing (and would overflow).
constexpr double MAX_CELL_COORDINATE = 1e6;
} // namespace

bool CPartner_Grid::CellOf(float px, float py, std::int64_t& cx, std::int64_t& cy) const
{
    // Floor, not a plain cast, keeps cells equally wide below zero: with cell size 10, -5 goes to
    // cell -1, where truncation would put it in cell 0 together with 5.
    const double gx = std::floor(static_cast<double>(px) / m_cellSize);
    const double gy = std::floor(static_cast<double>(py) / m_cellSize);
    if (!(std::fabs(gx) < MAX_CELL_COORDINATE) || !(std::fabs(gy) < MAX_CELL_COORDINATE))
        return false; // also rejects NaN
    cx = static_cast<std::int64_t>(gx);
    cy = static_cast<std::int64_t>(gy);
    return true;
}

bool CPartner_Grid::Build(const float* x, const float* y, std::size_t count, float cellSize)
{
    if (!(cellSize > 0.f) || !std::isfinite(cellSize) || count == 0)
        return false;
    m_cellSize = cellSize;

    // Bounding box of the placed partners, in cells.
    std::int64_t minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool any = false;
    m_cellOfPartner.assign(count, -1);
    // Kept from build to build: a grid built every step allocates nothing once it has grown.
    std::vector<std::int64_t>& cellX = m_cellX;
    std::vector<std::int64_t>& cellY = m_cellY;
    cellX.assign(count, 0);
    cellY.assign(count, 0);
    for (std::size_t j = 0; j < count; ++j)
    {
        if (std::isnan(x[j]) || std::isnan(y[j]))
            continue; // emptied slot: never a candidate
        if (!CellOf(x[j], y[j], cellX[j], cellY[j]))
            return false; // a body far outside: let the caller walk everything
        if (!any)
        {
            minX = maxX = cellX[j];
            minY = maxY = cellY[j];
            any = true;
        }
        minX = std::min(minX, cellX[j]);
        maxX = std::max(maxX, cellX[j]);
        minY = std::min(minY, cellY[j]);
        maxY = std::max(maxY, cellY[j]);
    }
    m_minX = minX;
    m_minY = minY;
    m_width = any ? maxX - minX + 1 : 0;
    m_height = any ? maxY - minY + 1 : 0;
    // A sparse spread would make more cells than bodies: not worth it.
    if (m_width * m_height > static_cast<std::int64_t>(4 * count + 64))
        return false;

    const std::size_t cells = static_cast<std::size_t>(m_width * m_height);
    m_cellStart.assign(cells + 1, 0u);
    for (std::size_t j = 0; j < count; ++j)
    {
        if (std::isnan(x[j]) || std::isnan(y[j]))
            continue;
        const std::int64_t cell = (cellY[j] - m_minY) * m_width + (cellX[j] - m_minX);
        m_cellOfPartner[j] = cell;
        ++m_cellStart[static_cast<std::size_t>(cell) + 1];
    }
    for (std::size_t c = 0; c < cells; ++c)
        m_cellStart[c + 1] += m_cellStart[c];
    m_indices.resize(m_cellStart[cells]);
    std::vector<std::uint32_t>& fill = m_fill;
    fill.assign(m_cellStart.begin(), m_cellStart.end() - 1);
    for (std::size_t j = 0; j < count; ++j) // ascending j keeps each cell sorted
    {
        if (m_cellOfPartner[j] >= 0)
            m_indices[fill[static_cast<std::size_t>(m_cellOfPartner[j])]++] = static_cast<std::uint32_t>(j);
    }
    return true;
}

bool CPartner_Grid::Candidates(float px, float py, std::vector<std::uint32_t>& out) const
{
    out.clear();
    std::int64_t cx = 0, cy = 0;
    if (!CellOf(px, py, cx, cy))
        return false;
    cx -= m_minX;
    cy -= m_minY;
    // The clamping also handles points outside the box: one column left of it still sees column 0,
    // while two columns left gives an empty range and an empty, valid result.
    for (std::int64_t gy = std::max<std::int64_t>(cy - 1, 0); gy <= std::min(cy + 1, m_height - 1); ++gy)
    {
        for (std::int64_t gx = std::max<std::int64_t>(cx - 1, 0); gx <= std::min(cx + 1, m_width - 1); ++gx)
        {
            const std::size_t cell = static_cast<std::size_t>(gy * m_width + gx);
            out.insert(out.end(), m_indices.begin() + m_cellStart[cell], m_indices.begin() + m_cellStart[cell + 1]);
        }
    }
    // Each cell is ascending in itself, but joining up to nine of them is not.
    std::sort(out.begin(), out.end());
    return true;
}
