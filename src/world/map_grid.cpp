#include "world/map_grid.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

namespace salvo::world {

MapGrid::MapGrid(int columns, int rows)
    : columns_(columns), rows_(rows), cells_(static_cast<size_t>(columns) * rows, kOpenCell) {}

size_t MapGrid::Index(int column, int row) const {
    if (column < 0 || row < 0 || column >= columns_ || row >= rows_)
        throw std::out_of_range("map cell (" + std::to_string(column) + ", " + std::to_string(row) +
                                ") outside the " + std::to_string(columns_) + " x " +
                                std::to_string(rows_) + " grid");
    return static_cast<size_t>(row) * columns_ + column;
}

int16_t MapGrid::CellAt(double x, double y) const {
    const double column = std::floor(x / kTileSize);
    const double row = std::floor(y / kTileSize);
    if (!(column >= 0 && row >= 0 && column < columns_ && row < rows_))
        throw std::out_of_range("world point (" + std::to_string(x) + ", " + std::to_string(y) +
                                ") outside the map");
    return (*this)(static_cast<int>(column), static_cast<int>(row));
}

namespace {

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

/// Empty or holding only spaces and tabs: no row, wherever it stands.
bool IsBlank(std::string_view line) {
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

[[noreturn]] void Fail(std::string_view name, size_t line, const std::string& what) {
    throw MapError(std::string(name) + ", line " + std::to_string(line) + ": " + what);
}

int ParseSize(std::string_view field, std::string_view name, const char* what) {
    while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
    while (!field.empty() && field.back() == ' ') field.remove_suffix(1);
    int value = 0;
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (ec != std::errc() || end != field.data() + field.size() || field.empty())
        Fail(name, 1, std::string("the header must be \"columns,rows\"; bad ") + what);
    if (value < kMinMapCells || value > kMaxMapCells)
        Fail(name, 1,
             std::string("the number of ") + what + " must be between " +
                 std::to_string(kMinMapCells) + " and " + std::to_string(kMaxMapCells) + ", not " +
                 std::to_string(value));
    return value;
}

}  // namespace

MapFile ParseMap(std::string_view text, std::string_view name) {
    std::vector<std::string_view> lines = SplitLines(text);
    // Blank lines at the end are not rows: counted as rows they would make the world 0 wide.
    while (!lines.empty() && IsBlank(lines.back())) lines.pop_back();
    if (lines.empty()) Fail(name, 1, "the file is empty");

    const std::string_view header = lines[0];
    const size_t comma = header.find(',');
    if (comma == std::string_view::npos) Fail(name, 1, "the header must be \"columns,rows\"");
    const int columns = ParseSize(header.substr(0, comma), name, "columns");
    const int rows = ParseSize(header.substr(comma + 1), name, "rows");
    const size_t rowLines = lines.size() - 1;
    if (rowLines == 0) Fail(name, 2, "no row lines after the header");

    MapFile map{MapGrid(columns, rows), 0, 0};
    // Rows are checked in file order, so the message names the first fault of the file.
    for (size_t r = 0; r < rowLines; ++r) {
        const std::string_view line = lines[r + 1];
        const size_t lineNumber = r + 2;
        if (r == static_cast<size_t>(rows))
            Fail(name, lineNumber,
                 "more row lines than the " + std::to_string(rows) + " of the header");
        if (IsBlank(line)) Fail(name, lineNumber, "blank line between rows");
        if (line.size() > static_cast<size_t>(columns))
            Fail(name, lineNumber,
                 "row of " + std::to_string(line.size()) + " cells is longer than the " +
                     std::to_string(columns) + " columns of the header");
        if (line.find(',') != std::string_view::npos)
            Fail(name, lineNumber, "a row holds digits only, no comma");
        for (size_t c = 0; c < line.size(); ++c) {
            const unsigned char ch = static_cast<unsigned char>(line[c]);
            // A digit is its value; any other character is open ground.
            map.grid(static_cast<int>(c), static_cast<int>(r)) =
                std::isdigit(ch) ? static_cast<int16_t>(ch - '0') : kOpenCell;
        }
    }
    map.worldWidth = static_cast<int32_t>(kTileSize * lines.back().size());
    map.worldHeight = static_cast<int32_t>(kTileSize * rowLines);
    return map;
}

MapFile ReadMapFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw MapError("cannot open the map " + file.string());
    std::ostringstream text;
    text << in.rdbuf();
    return ParseMap(text.str(), file.string());
}

}  // namespace salvo::world
