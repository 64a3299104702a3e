/*
 * Maps the target of an HTTP request to a regular file under the site's root and supplies what is
 * needed to describe it: a content type, whether a gzip copy is current and whether the client
 * takes gzip. A target is cut at its query, percent-decoded once, checked segment by segment, and
 * only then looked up on disk. Failures come back as an empty optional or false, and the functions
 * keep no changing state between calls.
 */
#include "server/site.h"

#include <array>
#include <string>
#include <system_error>
#include <utility>

namespace salvo::server {
namespace fs = std::filesystem;
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A '%' without two hex digits after it fails the whole path. "%2F" gives 2 * 16 + 15 = 47, a '/'.
std::optional<std::string> PercentDecoded(std::string_view path) {
    std::string out;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] != '%') {
            out += path[i];
            continue;
        }
        if (i + 2 >= path.size()) return {};
        const int high = HexDigit(path[i + 1]), low = HexDigit(path[i + 2]);
        if (high < 0 || low < 0) return {};
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

}  // namespace

// `root` must already be canonical and have no trailing slash, because its text is compared with a
// canonical path.
std::optional<fs::path> ResolveSiteFile(const fs::path& root, std::string_view target) {
    const std::string_view path = target.substr(0, target.find_first_of("?#"));
    if (path.empty() || path.front() != '/') return {};
    // Decoding comes before splitting, so "%2e%2e" meets the leading-dot check as ".." and an
    // encoded slash separates segments.
    const auto decoded = PercentDecoded(path);
    if (!decoded) return {};
    fs::path relative;
    std::size_t start = 1;
    while (start <= decoded->size()) {
        std::size_t slash = decoded->find('/', start);
        if (slash == std::string::npos) slash = decoded->size();
        const std::string_view segment = std::string_view(*decoded).substr(start, slash - start);
        // Empty segments are skipped, so "/a//b" resolves like "/a/b".
        if (!segment.empty()) {
            if (segment.front() == '.' || segment.find('\0') != std::string_view::npos ||
                segment.find('\\') != std::string_view::npos) {
                return {};
            }
            relative /= fs::path(std::string(segment));
        }
        start = slash + 1;
    }
    // `decoded` still begins with '/', so back() has a character to read; "/" alone becomes
    // "index.html".
    if (decoded->back() == '/') relative /= "index.html";
    std::error_code ec;
    const fs::path file = fs::canonical(root / relative, ec);
    if (ec) return {};
    // What the links lead to must stay inside the folder.
    const std::string rootText = root.string() + "/";
    // The slash ending `rootText` keeps a sibling such as "/site2" from matching "/site". A
    // directory asked for without its final slash is refused here.
    if (!file.string().starts_with(rootText) || !fs::is_regular_file(file, ec)) return {};
    return file;
}

std::string_view ContentTypeOf(const fs::path& file) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kTypes{{
        {".html", "text/html; charset=utf-8"},
        {".htm", "text/html; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".json", "application/json"},
        {".webmanifest", "application/manifest+json"},
        {".wasm", "application/wasm"},
        {".txt", "text/plain; charset=utf-8"},
        {".png", "image/png"},
        {".svg", "image/svg+xml"},
        {".ico", "image/vnd.microsoft.icon"},
        {".ogg", "audio/ogg"},
        {".wav", "audio/wav"},
        {".ttf", "font/ttf"},
        {".woff2", "font/woff2"},
    }};
    // Only the last suffix counts, in either case: "app.min.JS" looks up ".js".
    const std::string extension = Lower(file.extension().string());
    for (const auto& [ending, type] : kTypes) {
        if (extension == ending) return type;
    }
    return "application/octet-stream";
}

// Equal times count as fresh; if either time can't be read, as when there is no copy, the answer
// is false.
bool GzipCopyIsFresh(const fs::path& file, const fs::path& zipped) {
    std::error_code ec, zippedEc;
    const auto written = fs::last_write_time(file, ec);
    const auto copied = fs::last_write_time(zipped, zippedEc);
    return !ec && !zippedEc && copied >= written;
}

bool AcceptsGzip(std::string_view header) {
    // "gzip", "gzip;q=0.5", "deflate, gzip" accept; "gzip;q=0" and "gzip;q=0.000" refuse.
    std::size_t start = 0;
    while (start < header.size()) {
        std::size_t comma = header.find(',', start);
        if (comma == std::string_view::npos) comma = header.size();
        std::string item;
        for (char c : header.substr(start, comma - start)) {
            if (c != ' ' && c != '\t') item += c;
        }
        item = Lower(item);
        start = comma + 1;
        const std::size_t semicolon = item.find(';');
        const std::string coding = item.substr(0, semicolon);
        // The first "gzip" or "*" item settles the answer; later items aren't read.
        if (coding != "gzip" && coding != "*") continue;
        if (semicolon == std::string::npos) return true;
        const std::string parameter = item.substr(semicolon + 1);
        if (!parameter.starts_with("q=")) return true;
        const std::string q = parameter.substr(2);
        // Any character besides '0' and '.' means a nonzero weight: "0.5" accepts, "0.000"
        // refuses.
        return q.find_first_not_of("0.") != std::string::npos;
    }
    return false;
}

}  // namespace salvo::server
