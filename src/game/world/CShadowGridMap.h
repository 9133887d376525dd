#pragma once

#include <cstdint>
#include <memory>

/// A level's grid of small numbers read from its ".sgm" file. Cells are packed most significant bit first, a row's
/// cells following the previous row's without padding to a byte.
class CShadowGridMap {
public:
    static constexpr std::uint32_t Version = 1;
    /// What a grid with nothing loaded answers.
    static constexpr std::uint32_t NoGrid = 255;
    /// The most bits a cell may have; the widest value the readers return.
    static constexpr std::uint32_t MaxBitsPerCell = 32;

    /// Keeps the grid it had when the file cannot be opened or is not sound; the file is closed on every path.
    bool CreateSGM(const char* path);
    /// Outside the grid, the nearest cell.
    std::uint32_t GetValue_xy(std::uint32_t x, std::uint32_t y) const;
    std::uint32_t GetValue_uv(float u, float v) const;

    std::uint32_t Width() const { return m_width; }
    std::uint32_t Height() const { return m_height; }

private:
    std::unique_ptr<std::uint8_t[]> m_cells;
    std::uint64_t m_bytes = 0;
    std::uint32_t m_width = 0;
    std::uint32_t m_height = 0;
    std::uint32_t m_bits = 0;
};
