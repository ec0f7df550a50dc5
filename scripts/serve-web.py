#!/usr/bin/env python3
"""Serves the browser build (build-web/) over HTTP, as scripts/serve-web describes: files whose
name carries their hash are kept by browsers for a year, everything else (the page, its worker,
manifest and icons) is asked for again each time; text and the game's files go gzipped to a
browser that takes it.

    serve-web.py [--port N] [--bind ADDRESS] [--quiet] DIR
"""
import argparse
import email.utils
import gzip
import http.server
import os
import re
import sys
import threading

HASHED = re.compile(r"^index\.[0-9a-f]{12}\.(js|wasm|data)$")
TYPES = {".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
         ".data": "application/octet-stream", ".webmanifest": "application/manifest+json",
         ".png": "image/png", ".ico": "image/x-icon", ".json": "application/json", ".txt": "text/plain"}
COMPRESSED = {".html", ".js", ".wasm", ".data", ".webmanifest", ".json", ".ico", ".txt"}


class Handler(http.server.BaseHTTPRequestHandler):
    root = "."
    quiet = False
    zipped = {}  # (path, mtime, size) -> gzip bytes, made once per file version
    lock = threading.Lock()

    def log_message(self, fmt, *args):
        if not self.quiet:
            sys.stderr.write("serve-web: %s %s\n" % (self.address_string(), fmt % args))

    def do_HEAD(self):
        self.serve(body=False)

    def do_GET(self):
        self.serve(body=True)

    def serve(self, body):
        path = self.path.split("?", 1)[0].split("#", 1)[0]
        if path.endswith("/"):
            path += "index.html"
        rel = os.path.normpath(path.lstrip("/"))
        full = os.path.join(self.root, rel)
        if rel.startswith("..") or os.path.isabs(rel) or not os.path.isfile(full):
            self.send_error(404)
            return
        st = os.stat(full)
        ext = os.path.splitext(full)[1]
        name = os.path.basename(full)
        modified = email.utils.formatdate(st.st_mtime, usegmt=True)
        tag = '"%x-%x"' % (int(st.st_mtime_ns), st.st_size)
        cache = "public, max-age=31536000, immutable" if HASHED.match(name) else "no-cache"
        if self.headers.get("If-None-Match") == tag:
            self.send_response(304)
            self.send_header("ETag", tag)
            self.send_header("Cache-Control", cache)
            self.end_headers()
            return
        data = None
        encoding = None
        if ext in COMPRESSED and "gzip" in self.headers.get("Accept-Encoding", ""):
            key = (full, st.st_mtime_ns, st.st_size)
            with self.lock:
                data = self.zipped.get(key)
                if data is None:
                    with open(full, "rb") as f:
                        data = gzip.compress(f.read(), 6, mtime=0)
                    self.zipped[key] = data
            encoding = "gzip"
        if data is None:
            with open(full, "rb") as f:
                data = f.read()
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(ext, "application/octet-stream"))
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Cache-Control", cache)
        self.send_header("ETag", tag)
        self.send_header("Last-Modified", modified)
        self.send_header("Vary", "Accept-Encoding")
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.end_headers()
        if body:
            self.wfile.write(data)


def main():
    parser = argparse.ArgumentParser(description="Serves the browser build.")
    parser.add_argument("dir")
    parser.add_argument("--port", type=int, default=8080, help="0 picks a free one")
    parser.add_argument("--bind", default="0.0.0.0")
    parser.add_argument("--quiet", action="store_true", help="no line per request")
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.dir, "index.html")):
        sys.exit("serve-web: no %s/index.html: run scripts/web first" % args.dir)
    Handler.root = os.path.abspath(args.dir)
    Handler.quiet = args.quiet
    server = http.server.ThreadingHTTPServer((args.bind, args.port), Handler)
    port = server.server_address[1]
    print("serve-web: http://%s:%d/" % ("localhost" if args.bind == "0.0.0.0" else args.bind, port), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
