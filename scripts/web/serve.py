#!/usr/bin/env python3
"""Serves the browser build's folder on this machine only: serve.py FOLDER [PORT]

HTTP/1.1, with the brotli or gzip copy the build made beside a file when the browser takes
it, and caching that lets a phone keep every file yet see a new build at once."""
import email.utils
import functools
import http.server
import os
import sys

COPIES = [("br", ".br"), ("gzip", ".gz")]  # the better first


class Handler(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".webmanifest": "application/manifest+json",
                      ".pack": "application/octet-stream", ".otf": "font/otf"}

    def encodings(self):
        taken = self.headers.get("Accept-Encoding", "")
        names = {part.split(";")[0].strip() for part in taken.split(",")}
        return [(name, suffix) for name, suffix in COPIES if name in names]

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not self.path.split("?")[0].endswith("/"):
                return super().send_head()  # the redirect to the folder's own address
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path) or path.endswith((".br", ".gz")):
            self.send_error(404, "File not found")
            return None
        encoding = None
        sent = path
        for name, suffix in self.encodings():
            # A copy older than its file (the file edited since the build) is not sent.
            if os.path.isfile(path + suffix) and \
                    os.path.getmtime(path + suffix) >= os.path.getmtime(path):
                encoding, sent = name, path + suffix
                break
        stat = os.stat(sent)
        # Revalidated every time (no-cache): the files keep their names from build to
        # build. Unchanged, the answer is a few bytes.
        tag = f'"{stat.st_mtime_ns:x}-{stat.st_size:x}-{encoding or "identity"}"'
        if self.headers.get("If-None-Match") == tag:
            self.send_response(304)
            self.send_header("ETag", tag)
            self.send_header("Cache-Control", "no-cache")
            self.send_header("Vary", "Accept-Encoding")
            self.end_headers()
            return None
        f = open(sent, "rb")
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Content-Length", str(stat.st_size))
        self.send_header("Last-Modified", email.utils.formatdate(stat.st_mtime, usegmt=True))
        self.send_header("ETag", tag)
        self.send_header("Cache-Control", "no-cache")
        self.send_header("Vary", "Accept-Encoding")
        self.end_headers()
        return f

    def log_message(self, *args):
        pass


def main():
    folder = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 8080
    handler = functools.partial(Handler, directory=folder)
    with http.server.ThreadingHTTPServer(("127.0.0.1", port), handler) as server:
        print(f"Tables Grand Prix: http://127.0.0.1:{server.server_address[1]}/", flush=True)
        server.serve_forever()


if __name__ == "__main__":
    main()
