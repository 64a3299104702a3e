// The tile grid of the world and its reader.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace salvo::world {

/// Side of a square tile in world pixels.
inline constexpr int kTileSize = 130;
/// Cell values the map holds.
inline constexpr int16_t kOpenCell = 0;
inline constexpr int16_t kObstacleCell = 1;

/// Map cells indexed (column, row) from 0; a cell outside the grid is an error.
class MapGrid {
  public:
    MapGrid() = default;
    MapGrid(int columns, int rows);

    int Columns() const { return columns_; }
    int Rows() const { return rows_; }
    int16_t& operator()(int column, int row) { return cells_.at(Index(column, row)); }
    int16_t operator()(int column, int row) const { return cells_.at(Index(column, row)); }
    /// The cell under world point (x, y): (Int(x / 130), Int(y / 130)).
    int16_t CellAt(double x, double y) const;

  private:
    size_t Index(int column, int row) const;
    int columns_ = 0;
    int rows_ = 0;
    std::vector<int16_t> cells_;
};

/// What the map file gives the game.
struct MapFile {
    MapGrid grid;
    int32_t worldWidth = 0;   ///< pixels: 130 x the length of the last row line
    int32_t worldHeight = 0;  ///< pixels: 130 x the number of row lines
};

/// A malformed map; the message names the file and the line.
class MapError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// The grid size a map header may give: the minimap needs 20, and 250 tiles of 130 pixels
/// is about the most a 16-bit camera can reach.
inline constexpr int kMinMapCells = 20;
inline constexpr int kMaxMapCells = 250;

/// Reads `map1.txt`: a "columns,rows" header, then one line of digits per row.
MapFile ReadMapFile(const std::filesystem::path& file);
/// The same from text already in memory; `name` is used in error messages.
MapFile ParseMap(std::string_view text, std::string_view name);

}  // namespace salvo::world
