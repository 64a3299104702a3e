#include "world/map_grid.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "common/quoted.h"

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

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

/// "the header must be ..." with the header as the file has it, and what is wrong in it.
std::string HeaderFault(std::string_view header) {
    std::string what =
        "the header must be \"columns,rows\", two whole numbers, not " + Quoted(header);
    if (header.find('\t') != std::string_view::npos) what += ": a tab is not allowed there";
    if (header.find(kUtf8Mark) != std::string_view::npos)
        what += ": a byte-order mark is not allowed there";
    return what;
}

int ParseSize(std::string_view header, std::string_view field, std::string_view name,
              const char* what) {
    while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
    while (!field.empty() && field.back() == ' ') field.remove_suffix(1);
    int value = 0;
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (ec == std::errc::result_out_of_range ||
        (ec == std::errc() && end == field.data() + field.size() && !field.empty() &&
         (value < kMinMapCells || value > kMaxMapCells)))
        Fail(name, 1,
             std::string("the number of ") + what + " must be between " +
                 std::to_string(kMinMapCells) + " and " + std::to_string(kMaxMapCells) + ", not " +
                 Quoted(field));
    if (ec != std::errc() || end != field.data() + field.size() || field.empty())
        Fail(name, 1, HeaderFault(header) + " (bad " + what + ")");
    return value;
}

/// Refuses text whose encoding or line ends the reader would misread, saying which.
void CheckEncoding(std::string_view text, std::string_view name) {
    if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF"))
        Fail(name, 1,
             "the file starts with the byte-order mark of UTF-16 text; save it as plain text "
             "(ASCII or UTF-8)");
    // A CR that ends the file is what is left of a CR LF cut in two; the row checks judge it.
    for (size_t at = text.find('\r'); at != std::string_view::npos && at + 1 < text.size();
         at = text.find('\r', at + 1)) {
        if (text[at + 1] == '\n') continue;
        const size_t line =
            1 + static_cast<size_t>(
                    std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
        Fail(name, line,
             "a CR alone ends a line here; the map's line ends must be CR LF (or LF), not the "
             "CR of old Macintosh files");
    }
}

}  // namespace

MapFile ParseMap(std::string_view text, std::string_view name) {
    // Editors that save UTF-8 may put a byte-order mark first. It is no character of the
    // header, and the file is plain digits after it: read it as if the mark were not there.
    if (text.starts_with(kUtf8Mark)) text.remove_prefix(kUtf8Mark.size());
    CheckEncoding(text, name);
    std::vector<std::string_view> lines = SplitLines(text);
    // Blank lines at the end are not rows: counted as rows they would make the world 0 wide.
    while (!lines.empty() && IsBlank(lines.back())) lines.pop_back();
    if (lines.empty()) Fail(name, 1, "the file is empty");

    const std::string_view header = lines[0];
    const size_t comma = header.find(',');
    if (comma == std::string_view::npos) Fail(name, 1, HeaderFault(header));
    const int columns = ParseSize(header, header.substr(0, comma), name, "columns");
    const int rows = ParseSize(header, header.substr(comma + 1), name, "rows");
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
    // The world is as wide as the last row and as high as the rows read: a file cut short
    // would leave a world smaller than the header, the minimap and the enemy's start need.
    if (rowLines < static_cast<size_t>(rows))
        Fail(name, rowLines + 2,
             "the file ends after " + std::to_string(rowLines) + " row line" +
                 (rowLines == 1 ? "" : "s") + ", but the header promises " + std::to_string(rows) +
                 " rows; is the file cut short?");
    const size_t lastWidth = lines.back().size();
    if (lastWidth < static_cast<size_t>(columns))
        Fail(name, lines.size(),
             "the last row has " + std::to_string(lastWidth) + " cells, but the header promises " +
                 std::to_string(columns) + " columns: the world would be only " +
                 std::to_string(lastWidth) + " tiles wide");
    map.worldWidth = static_cast<int32_t>(kTileSize * lastWidth);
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
