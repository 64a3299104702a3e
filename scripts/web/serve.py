#!/usr/bin/env python3
"""Serves the page's folder on this machine alone, compressed: a browser that accepts gzip gets
each file gzipped (compressed once, then kept), as a web server of the site would send it.
Usage: serve.py SITE_FOLDER PORT"""
import functools
import gzip
import http.server
import os
import sys
import threading

# What is worth compressing: text and the program; pictures (PNG) are compressed already.
COMPRESSED = {'.html', '.js', '.css', '.json', '.wasm', '.data', '.txt', '.webmanifest', '.rec'}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{'.wasm': 'application/wasm', '.js': 'text/javascript',
                             '.webmanifest': 'application/manifest+json',
                             '.data': 'application/octet-stream'})
    packed = {}  # path -> (modification time, gzipped bytes)
    lock = threading.Lock()

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, 'index.html')
        wants_gzip = 'gzip' in self.headers.get('Accept-Encoding', '')
        if (not wants_gzip or os.path.splitext(path)[1] not in COMPRESSED or
                not os.path.isfile(path)):
            return super().send_head()
        try:
            body = self.gzipped(path)
        except OSError:
            self.send_error(404, 'File not found')
            return None
        self.send_response(200)
        self.send_header('Content-Type', self.guess_type(path))
        self.send_header('Content-Encoding', 'gzip')
        self.send_header('Content-Length', str(len(body)))
        self.send_header('Vary', 'Accept-Encoding')
        # The service worker keeps the files; the browser asks again each visit.
        self.send_header('Cache-Control', 'no-cache')
        self.end_headers()
        return _Bytes(body)

    def gzipped(self, path):
        mtime = os.stat(path).st_mtime_ns
        with self.lock:
            kept = self.packed.get(path)
            if kept and kept[0] == mtime:
                return kept[1]
        with open(path, 'rb') as f:
            body = gzip.compress(f.read(), compresslevel=9, mtime=0)
        with self.lock:
            self.packed[path] = (mtime, body)
        return body


class _Bytes:
    """What send_head returns: a file-like object that copyfile reads the body from."""

    def __init__(self, data):
        self.data, self.at = data, 0

    def read(self, size=-1):
        end = len(self.data) if size < 0 else min(len(self.data), self.at + size)
        piece, self.at = self.data[self.at:end], end
        return piece

    def close(self):
        pass


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    site, port = sys.argv[1], int(sys.argv[2])
    handler = functools.partial(Handler, directory=site)
    server = http.server.ThreadingHTTPServer(('127.0.0.1', port), handler)
    print(f'Salvo in the browser: http://127.0.0.1:{port}/  (Ctrl+C stops the server)', flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == '__main__':
    main()
