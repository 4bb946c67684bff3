#!/usr/bin/env python3
"""Serves the browser build's site (static files) on 127.0.0.1.

    scripts/web/serve.py [--port N] [DIR]      (DIR defaults to build-web)

Any static file server will do; this one only makes sure .wasm goes out as
application/wasm (so the browser compiles it while it downloads), never lets
the browser cache a stale build, and says where the page is. The browser
tests import it to serve the page on a free port.
"""
import argparse
import functools
import http.server
import os
import sys
import threading

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".gz": "application/octet-stream",  # unpacked by the page itself
    ".png": "image/png",
}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, format, *args):
        if not self.server.quiet:
            super().log_message(format, *args)


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    quiet = False


def start(directory, port=0, quiet=True):
    """Serves `directory` on 127.0.0.1 in a thread of its own; returns the
    server (server.server_port is the port; server.shutdown() stops it)."""
    server = Server(("127.0.0.1", port), functools.partial(Handler, directory=directory))
    server.quiet = quiet
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def main():
    parser = argparse.ArgumentParser(description="Serve the browser build on 127.0.0.1.")
    parser.add_argument("--port", type=int, default=8080, help="0 picks a free one (default 8080)")
    parser.add_argument("directory", nargs="?", default="build-web")
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.directory, "index.html")):
        sys.exit(f"serve.py: no index.html in {args.directory} (build it with ./web.sh --build-only)")
    try:
        server = Server(("127.0.0.1", args.port), functools.partial(Handler, directory=args.directory))
    except OSError as error:
        sys.exit(f"serve.py: cannot listen on 127.0.0.1:{args.port} ({error.strerror}); try --port 0")
    print(f"The show is at http://127.0.0.1:{server.server_port}/  (Ctrl+C stops the server)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
