"""Headless Chromium driven through its DevTools protocol, with nothing but
the Python standard library: the browser is Debian's /usr/bin/chromium, the
protocol goes over a WebSocket client of a few lines below.

    with Chromium() as browser:
        browser.open_show("http://127.0.0.1:8080/")
        browser.click("#start")
        print(browser.evaluate("window.sixbit.frames"))

Each browser gets a fresh profile folder, removed on close, and the flags
that keep it off the network and working inside a sandboxed machine.
"""
import base64
import json
import os
import shutil
import socket
import struct
import subprocess
import tempfile
import time
import urllib.request

CHROMIUM = os.environ.get("SIXBIT_CHROMIUM", "/usr/bin/chromium")

FLAGS = [
    "--headless=new",
    "--no-sandbox",
    "--disable-gpu",
    "--disable-quic",
    "--no-first-run",
    "--no-default-browser-check",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--disable-extensions",
    "--mute-audio",
    "--window-size=1280,800",
    "--remote-debugging-address=127.0.0.1",
    "--remote-debugging-port=0",
]


class BrowserError(Exception):
    pass


class WebSocket:
    """A client WebSocket (RFC 6455) for text messages on a local socket."""

    def __init__(self, url):
        assert url.startswith("ws://")
        host_port, _, path = url[len("ws://"):].partition("/")
        host, _, port = host_port.partition(":")
        self.sock = socket.create_connection((host, int(port)), timeout=30)
        key = base64.b64encode(os.urandom(16)).decode()
        request = (f"GET /{path} HTTP/1.1\r\nHost: {host_port}\r\nUpgrade: websocket\r\n"
                   f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n\r\n")
        self.sock.sendall(request.encode())
        reply = b""
        while b"\r\n\r\n" not in reply:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise BrowserError("the browser closed the DevTools connection")
            reply += chunk
        head, _, self.pending = reply.partition(b"\r\n\r\n")
        if b" 101 " not in head.split(b"\r\n")[0]:
            raise BrowserError("DevTools refused the connection: " + head.decode(errors="replace"))

    def _read(self, count):
        while len(self.pending) < count:
            chunk = self.sock.recv(1 << 16)
            if not chunk:
                raise BrowserError("the browser closed the DevTools connection")
            self.pending += chunk
        data, self.pending = self.pending[:count], self.pending[count:]
        return data

    def _send_frame(self, opcode, payload):
        head = bytes([0x80 | opcode])
        n = len(payload)
        if n < 126:
            head += bytes([0x80 | n])
        elif n < 1 << 16:
            head += bytes([0x80 | 126]) + struct.pack(">H", n)
        else:
            head += bytes([0x80 | 127]) + struct.pack(">Q", n)
        mask = os.urandom(4)
        masked = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
        self.sock.sendall(head + mask + masked)

    def send(self, text):
        self._send_frame(0x1, text.encode())

    def receive(self):
        message = b""
        while True:
            b0, b1 = self._read(2)
            opcode, n = b0 & 0x0F, b1 & 0x7F
            if n == 126:
                n = struct.unpack(">H", self._read(2))[0]
            elif n == 127:
                n = struct.unpack(">Q", self._read(8))[0]
            mask = self._read(4) if b1 & 0x80 else None
            payload = self._read(n)
            if mask:
                payload = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
            if opcode == 0x8:
                raise BrowserError("the browser closed the DevTools connection")
            if opcode == 0x9:
                self._send_frame(0xA, payload)
                continue
            if opcode in (0x0, 0x1, 0x2):
                message += payload
                if b0 & 0x80:
                    return message.decode()

    def close(self):
        try:
            self.sock.close()
        except OSError:
            pass


class Chromium:
    def __init__(self, extra_flags=()):
        self.profile = tempfile.mkdtemp(prefix="sixbit-chromium-")
        self.log = open(os.path.join(self.profile, "chromium.log"), "w+")
        self.process = subprocess.Popen([CHROMIUM, *FLAGS, *extra_flags, f"--user-data-dir={self.profile}",
                                         "about:blank"], stdout=self.log, stderr=subprocess.STDOUT,
                                        stdin=subprocess.DEVNULL)
        self.socket = None
        self.next_id = 0
        self.console = []
        try:
            self.socket = WebSocket(self._page_socket_url())
            self.call("Runtime.enable")
            self.call("Page.enable")
        except Exception:
            self.close()
            raise

    def _page_socket_url(self):
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise BrowserError("chromium ended at once:\n" + self.browser_log())
            try:
                with open(port_file) as f:
                    port = int(f.readline())
                with urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list", timeout=10) as reply:
                    pages = [t for t in json.load(reply) if t.get("type") == "page"]
                if pages:
                    return pages[0]["webSocketDebuggerUrl"]
            except (OSError, ValueError):
                pass
            time.sleep(0.1)
        raise BrowserError("chromium did not open its DevTools port within 60 s:\n" + self.browser_log())

    def browser_log(self):
        self.log.flush()
        self.log.seek(0)
        return self.log.read()[-4000:]

    def call(self, method, **params):
        self.next_id += 1
        wanted = self.next_id
        self.socket.send(json.dumps({"id": wanted, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.receive())
            if message.get("method") == "Runtime.consoleAPICalled":
                args = message["params"].get("args", [])
                self.console.append(" ".join(str(a.get("value", a.get("description", ""))) for a in args))
            elif message.get("method") == "Runtime.exceptionThrown":
                details = message["params"]["exceptionDetails"]
                self.console.append("exception: " + details.get("exception", {}).get("description", details["text"]))
            if message.get("id") == wanted:
                if "error" in message:
                    raise BrowserError(f"{method}: {message['error'].get('message')}")
                return message.get("result", {})

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            raise BrowserError(f"{expression}: " + details.get("exception", {}).get("description", details["text"]))
        return result["result"].get("value")

    def navigate(self, url):
        self.call("Page.navigate", url=url)

    def open_show(self, url, timeout=120):
        """Loads the show's page at `url` and waits until it is ready for Start."""
        self.navigate(url)
        self.wait_for("window.sixbit && window.sixbit.state === 'ready'", timeout)

    def wait_for(self, expression, timeout, poll=0.1):
        """Waits until `expression` is true in the page; returns the time it took."""
        began = time.monotonic()
        while not self.evaluate(f"!!({expression})"):
            if time.monotonic() - began > timeout:
                raise BrowserError(f"waited {timeout} s for {expression}")
            time.sleep(poll)
        return time.monotonic() - began

    def click(self, selector):
        """A real mouse click in the middle of the element: the page sees a user gesture."""
        box = self.element_centre(selector)
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", type=kind, x=box[0], y=box[1], button="left", clickCount=1)

    def double_click(self, selector):
        """A real double-click in the middle of the element, as quick as a user's."""
        box = self.element_centre(selector)
        for count in (1, 2):
            for kind in ("mousePressed", "mouseReleased"):
                self.call("Input.dispatchMouseEvent", type=kind, x=box[0], y=box[1], button="left", clickCount=count)

    def drag(self, selector, from_fraction, to_fraction, steps=8):
        """A real mouse drag across the element's middle, from one fraction of its width to another."""
        box = self.evaluate(f"(() => {{ const r = document.querySelector({json.dumps(selector)})"
                            ".getBoundingClientRect(); return [r.x, r.y + r.height / 2, r.width]; })()")
        x = lambda f: box[0] + box[2] * f
        self.call("Input.dispatchMouseEvent", type="mousePressed", x=x(from_fraction), y=box[1], button="left",
                  clickCount=1)
        for i in range(1, steps + 1):
            f = from_fraction + (to_fraction - from_fraction) * i / steps
            self.call("Input.dispatchMouseEvent", type="mouseMoved", x=x(f), y=box[1], button="left", buttons=1)
        self.call("Input.dispatchMouseEvent", type="mouseReleased", x=x(to_fraction), y=box[1], button="left",
                  clickCount=1)

    def key(self, key, code, key_code, modifiers=0):
        """A real key press (down and up) as the page's keyboard would send it;
        `modifiers` as DevTools counts them (1 Alt, 2 Ctrl, 4 Meta, 8 Shift)."""
        for kind in ("rawKeyDown", "keyUp"):
            self.call("Input.dispatchKeyEvent", type=kind, key=key, code=code, windowsVirtualKeyCode=key_code,
                      modifiers=modifiers)

    def emulate(self, width, height, scale=1, touch=False):
        """The page as seen on a screen of width x height CSS pixels at `scale`
        device pixels each; with `touch`, a phone's: a touch screen (coarse
        pointer), mobile viewport rules."""
        self.call("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=scale,
                  mobile=touch, screenWidth=width, screenHeight=height)
        self.call("Emulation.setTouchEmulationEnabled", enabled=touch, maxTouchPoints=5 if touch else 1)

    def element_centre(self, selector):
        return self.evaluate(f"(() => {{ const r = document.querySelector({json.dumps(selector)})"
                             ".getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; })()")

    def tap(self, x, y):
        """A finger's tap at (x, y) CSS pixels, through the touch screen."""
        self.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y}])
        self.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def touch_drag(self, points, hold=None):
        """A finger put down at the first of `points` (x, y) and moved through
        the rest; `hold(i)` is called after the finger reaches point i, before
        it is lifted."""
        self.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": points[0][0], "y": points[0][1]}])
        if hold:
            hold(0)
        for i, (x, y) in enumerate(points[1:], 1):
            self.call("Input.dispatchTouchEvent", type="touchMove", touchPoints=[{"x": x, "y": y}])
            if hold:
                hold(i)
        self.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def mouse_move(self, x, y):
        self.call("Input.dispatchMouseEvent", type="mouseMoved", x=x, y=y)

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def close(self):
        if self.socket:
            self.socket.close()
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.log.close()
        shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
