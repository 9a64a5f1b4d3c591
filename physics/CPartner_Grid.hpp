#ifndef PHYSICS_CPARTNER_GRID_HPP
#define PHYSICS_CPARTNER_GRID_HPP

#include <cstddef>
#include <cstdint>
#include <vector>

/// Broad phase of the contact pass: the partner bodies of a category pair sorted into square
/// cells at least as wide as the longest reach of any pair, so that every partner a body can
/// reach lies in the 3 × 3 cells around it. Candidates come back in ascending partner index,
/// which keeps the order in which events reach the bodies.
class CPartner_Grid
{
public:
    /// Sorts the partners (positions x[j], y[j]; NaN for an emptied slot) into cells of side
    /// `cellSize`. Returns false (and the caller walks all partners) when the cell size is not
    /// usable or the partners are spread too thinly for cells to pay.
    bool Build(const float* x, const float* y, std::size_t count, float cellSize);

    /// Partner indices near (px, py), ascending; partners at non-finite positions never appear.
    /// Returns false if the point cannot be placed in the grid (the caller then walks all
    /// partners for this body).
    bool Candidates(float px, float py, std::vector<std::uint32_t>& out) const;

private:
    bool CellOf(float px, float py, std::int64_t& cx, std::int64_t& cy) const;

    float m_cellSize = 0.f;
    std::int64_t m_minX = 0;
    std::int64_t m_minY = 0;
    std::int64_t m_width = 0;
    std::int64_t m_height = 0;
    std::vector<std::uint32_t> m_cellStart; // m_width * m_height + 1 offsets into m_indices
    std::vector<std::uint32_t> m_indices;   // partner indices, cell by cell, ascending within a cell
    std::vector<std::int64_t> m_cellOfPartner;
    /// Each partner's cell while a grid is built.
    std::vector<std::int64_t> m_cellX;
    std::vector<std::int64_t> m_cellY;
    /// Where each cell's next partner goes while a grid is built.
    std::vector<std::uint32_t> m_fill;
};

#endif
