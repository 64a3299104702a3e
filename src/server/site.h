// The static site the server hands out over plain HTTP GET beside its matches (the page's
// files): which file a request's path names, if any, and the type it is sent as.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace salvo::server {

/// The file below `root` (a canonical folder) that the request target names, or nothing: a
/// path that is not absolute, holds a bad %-escape, a NUL, a backslash, a "." or ".." segment
/// or a segment starting with a dot, or leads (through links too) outside the folder or to
/// anything but a regular file. A path ending in "/" names its folder's index.html.
std::optional<std::filesystem::path> ResolveSiteFile(const std::filesystem::path& root,
                                                     std::string_view target);

/// The Content-Type of a file by its name's ending (application/octet-stream when unknown).
std::string_view ContentTypeOf(const std::filesystem::path& file);

/// Whether `zipped`, the gzip copy of `file`, was written after it (or with it): a copy older
/// than its file is not sent.
bool GzipCopyIsFresh(const std::filesystem::path& file, const std::filesystem::path& zipped);

/// Whether an Accept-Encoding header accepts gzip (a q=0 refuses it).
bool AcceptsGzip(std::string_view acceptEncoding);

}  // namespace salvo::server
