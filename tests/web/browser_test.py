#!/usr/bin/env python3
"""The browser build in a real browser (headless Chromium), two tests:

pixels    the page on the fixed-step clock (fps=60) plays from the start to
          five moments; the canvas pixels at each moment must equal, byte for
          byte, the native headless program's screenshots of the same moments
          (the first frame whose demo time reaches each).
realtime  the page on the browser's clock: nothing plays before the start
          button; after a real click the frames advance with the clock, the
          music runs, the screen is a whole multiple of 320x240, and Escape
          ends the show with the report on the page.
errors    a bad URL parameter and a fatal error (a missing data file) end
          the program with their message on the page.
scrub     on the fixed step: the seek bar carries the scene marks; Tab shows
          the overlay on its own canvas; dragging the bar seeks, and the
          screen after the seek equals the native program's first frame from
          the same start, byte for byte, overlay or not; P, the steps, the
          seek keys and Home move the demo time as they do natively.

    tests/web/browser_test.py --site build-web --native build/sixbit-headless \
        --data build/data [--out DIR] [pixels] [realtime] [errors] [scrub]

Prints one line per test and "N passed, N failed"; exits 1 on any failure.
Pictures of a failed comparison (browser, native, differences) go to --out.
"""
import argparse
import base64
import os
import subprocess
import sys
import tempfile
import time
import traceback
import zlib
import struct

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "web"))
import chromium  # noqa: E402
import serve  # noqa: E402

WIDTH, HEIGHT = 320, 240
# The title, the first swarm, the 3D plane, the second swarm, the closing part.
MOMENTS = [12.0, 80.0, 140.0, 165.5, 182.0]


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


# ---- PNG files, enough for the native screenshots (8-bit RGB) and our own pictures

def read_png_rgb(path):
    with open(path, "rb") as f:
        data = f.read()
    check(data[:8] == b"\x89PNG\r\n\x1a\n", f"{path} is not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    check(depth == 8 and colour == 2 and interlace == 0, f"{path}: not 8-bit RGB without interlace")
    raw = zlib.decompress(idat)
    stride, bpp = width * 3, 3
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - bpp] if i >= bpp else 0
            up = previous[i]
            corner = previous[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(bytes(line))
        previous = line
    return width, height, b"".join(rows)


def write_png_rgb(path, width, height, rgb):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    raw = b"".join(b"\0" + rgb[y * width * 3:(y + 1) * width * 3] for y in range(height))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


# ---- the tests

def start_page(browser, url):
    browser.navigate(url)
    browser.wait_for("window.sixbit && window.sixbit.state === 'ready'", 120)


def test_pixels(browser, site_url, args):
    shots = tempfile.mkdtemp(prefix="sixbit-native-shots-")
    at = ",".join(f"{t:g}" for t in MOMENTS)
    until = f"{MOMENTS[-1] + 0.1:g}"
    native = subprocess.run([args.native, "--headless", "--fixed-fps", "60", "--no-menu", "--data", args.data,
                             "--shots", shots, "--at", at, "--until", until],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=900)
    check(native.returncode == 0, f"the native program failed ({native.returncode}):\n{native.stdout}")

    start_page(browser, f"{site_url}index.html?fps=60&sound=0&until={until}&at={at}")
    browser.click("#start")
    browser.wait_for("window.sixbit.state === 'ended'", 900, poll=0.5)
    output = browser.evaluate("window.sixbit.output.join('\\n')")
    check(browser.evaluate("window.sixbit.exit_status") == 0, f"the page's show did not end normally:\n{output}")
    captures = browser.evaluate("window.sixbit.captures.map(c => [c.time, c.frame_time])")
    check([c[0] for c in captures] == MOMENTS, f"moments captured: {captures}, wanted {MOMENTS}")

    differing = []
    for i, (moment, frame_time) in enumerate(captures):
        rgba = base64.b64decode(browser.evaluate(f"window.sixbit.capture_base64({i})"))
        check(len(rgba) == WIDTH * HEIGHT * 4, f"capture {i} has {len(rgba)} bytes")
        width, height, rgb = read_png_rgb(os.path.join(shots, f"sixbit-{moment:07.3f}s.png"))
        check((width, height) == (WIDTH, HEIGHT), f"native screenshot is {width}x{height}")
        browser_rgb = bytes(b for k, b in enumerate(rgba) if k % 4 != 3)
        opaque = all(a == 255 for a in rgba[3::4])
        if browser_rgb == rgb and opaque:
            continue
        wrong = [k // 3 for k in range(0, len(rgb), 3) if rgb[k:k + 3] != browser_rgb[k:k + 3]]
        first = f"first at ({wrong[0] % WIDTH}, {wrong[0] // WIDTH})" if wrong else "all alpha"
        differing.append(f"{moment} s (frame time {frame_time} us): {len(wrong)} pixels differ, {first}")
        os.makedirs(args.out, exist_ok=True)
        write_png_rgb(os.path.join(args.out, f"browser-{moment:07.3f}s.png"), WIDTH, HEIGHT, browser_rgb)
        write_png_rgb(os.path.join(args.out, f"native-{moment:07.3f}s.png"), WIDTH, HEIGHT, rgb)
    check(not differing, "the canvas differs from the native screenshots:\n  " + "\n  ".join(differing))
    return f"{len(MOMENTS)} moments equal the native screenshots ({', '.join(f'{t:g}' for t in MOMENTS)} s)"


def test_realtime(browser, site_url, args):
    start_page(browser, f"{site_url}index.html")
    before = browser.evaluate("[window.sixbit.frames, window.sixbit.audio_state, window.sixbit.music_blocks()]")
    check(before == [0, "none", 0], f"something played before the start button: frames, audio, blocks = {before}")
    time.sleep(1.0)
    check(browser.evaluate("window.sixbit.frames") == 0, "frames ran before the start button")

    browser.click("#start")
    # The first frame and the audio thread's first block race each other;
    # both must come.
    browser.wait_for("window.sixbit.frames > 0 && window.sixbit.music_blocks() > 0", 30)
    sample = "[performance.now(), window.sixbit.demo_time, window.sixbit.frames, window.sixbit.music_blocks()]"
    t0, demo0, frames0, blocks0 = browser.evaluate(sample)
    time.sleep(3.0)
    t1, demo1, frames1, blocks1 = browser.evaluate(sample)
    wall_s, demo_s = (t1 - t0) / 1000, (demo1 - demo0) / 1e6
    # Not a speed test: the demo clock must follow the browser's clock (no
    # fixed step, no stall), and frames must keep coming.
    check(0.5 * wall_s < demo_s < 1.5 * wall_s, f"demo time moved {demo_s:.2f} s in {wall_s:.2f} s of the browser's clock")
    check(frames1 - frames0 >= 10, f"only {frames1 - frames0} frames in {wall_s:.2f} s")
    audio = browser.evaluate("window.sixbit.audio_state")
    check(audio == "running", f"the AudioContext is {audio!r} after the start button")
    check(blocks1 > blocks0 > 0, f"music blocks played: {blocks0} then {blocks1}")

    fit = browser.evaluate("(() => { const c = document.getElementById('screen'); const r = c.getBoundingClientRect();"
                           " return [r.width * devicePixelRatio, r.height * devicePixelRatio,"
                           " getComputedStyle(c).imageRendering]; })()")
    check(fit[0] % WIDTH == 0 and fit[1] * WIDTH == fit[0] * HEIGHT and fit[2] == "pixelated",
          f"the screen is shown {fit[0]}x{fit[1]} device pixels, {fit[2]}")

    browser.key("Escape", "Escape", 27)
    browser.wait_for("window.sixbit.state === 'ended'", 30)
    report = browser.evaluate("document.getElementById('report').textContent")
    check(browser.evaluate("window.sixbit.exit_status") == 0, f"Escape did not end the show normally:\n{report}")
    check("Frames rendered in" in report and "FPS" in report, f"no report on the page:\n{report}")
    return f"{frames1 - frames0} frames and {demo_s:.2f} s of demo time in {wall_s:.2f} s; music running"


def test_errors(browser, site_url, args):
    # (what the URL asks, what is done to the page before the start button,
    # the exit status, a line the page must show)
    cases = [
        ("fps=0", None, 2, "--fixed-fps needs a whole number from 1 to 1000"),
        ("until=999", None, 2, "--until needs seconds from 0 to 185"),
        ("fps=60&sound=0", "Module.FS_unlink('/gfx/border.chk')", 3,
         "Fatal Error: File not found:gfx/border.chk at :0.000000"),
    ]
    for query, prepare, status, line in cases:
        start_page(browser, f"{site_url}index.html?{query}")
        if prepare:
            browser.evaluate(prepare)
        browser.click("#start")
        browser.wait_for("window.sixbit.state === 'ended'", 60)
        shown = browser.evaluate("(() => { const r = document.getElementById('report');"
                                 " return r.hidden ? null : r.textContent; })()")
        got = browser.evaluate("window.sixbit.exit_status")
        check(got == status and shown is not None and line in shown,
              f"{query}: exit status {got} (wanted {status}), the page shows:\n{shown}")
    return f"{len(cases)} failures shown on the page with their messages"


def native_screenshot(args, seconds):
    """The native headless program's screen at its first frame from `seconds`."""
    shots = tempfile.mkdtemp(prefix="sixbit-native-seek-")
    at = f"{seconds:.3f}"
    native = subprocess.run([args.native, "--headless", "--fixed-fps", "60", "--no-menu", "-nosound", "--data",
                             args.data, "--start", at, "--until", f"{seconds + 0.1:.3f}", "--shots", shots, "--at", at],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=300)
    check(native.returncode == 0, f"the native program failed ({native.returncode}):\n{native.stdout}")
    return read_png_rgb(os.path.join(shots, f"sixbit-{seconds:07.3f}s.png"))[2]


def test_scrub(browser, site_url, args):
    # `at` keeps the pixels of the first frame after each seek.
    start_page(browser, f"{site_url}index.html?fps=60&sound=0&at=0")
    browser.click("#start")
    browser.wait_for("window.sixbit.frames > 30", 60)

    marks = browser.evaluate("window.sixbit.marks")
    shown = browser.evaluate("document.querySelectorAll('#seek .mark').length")
    check(len(marks) == 17 and marks[0] == 0 and 135000 in marks and shown == len(marks),
          f"scene marks {marks}, {shown} on the bar")

    browser.key("Tab", "Tab", 9)
    ink = ("(() => { const d = document.getElementById('overlay').getContext('2d').getImageData(0, 0, 320, 240).data;"
           " let n = 0; for (let i = 3; i < d.length; i += 4) if (d[i] === 255) n++; return n; })()")
    browser.wait_for(f"{ink} > 200", 30)

    browser.drag("#seek", 0.05, 0.76)
    browser.wait_for("window.sixbit.seeks.length > 0 && window.sixbit.seeks[window.sixbit.seeks.length - 1].frame_time !== null", 60)
    count = browser.evaluate("window.sixbit.seeks.length")
    target_ms, frame_time = browser.evaluate(f"[window.sixbit.seeks[{count - 1}].target_ms, window.sixbit.seeks[{count - 1}].frame_time]")
    check(frame_time == target_ms * 1000, f"the seek to {target_ms} ms showed {frame_time} us first")
    rgba = base64.b64decode(browser.evaluate(f"window.sixbit.capture_base64({count - 1}, 'seeks')"))
    browser_rgb = bytes(b for k, b in enumerate(rgba) if k % 4 != 3)
    native_rgb = native_screenshot(args, target_ms / 1000)
    if browser_rgb != native_rgb:
        os.makedirs(args.out, exist_ok=True)
        write_png_rgb(os.path.join(args.out, "browser-seek.png"), WIDTH, HEIGHT, browser_rgb)
        write_png_rgb(os.path.join(args.out, "native-seek.png"), WIDTH, HEIGHT, native_rgb)
        raise Failure(f"the screen after the seek to {target_ms} ms differs from the native --start")
    check(browser.evaluate(ink) > 200, "the overlay went away")

    # Each key below moves the demo time; the page takes one key a frame.
    def demo_time_after(key, code, key_code):
        before = browser.evaluate("window.sixbit.demo_time")
        browser.key(key, code, key_code)
        browser.wait_for(f"window.sixbit.demo_time !== {before}", 30)
        frames = browser.evaluate("window.sixbit.frames")
        browser.wait_for(f"window.sixbit.frames > {frames} + 2", 30)
        return browser.evaluate("window.sixbit.demo_time")

    browser.key("p", "KeyP", 80)
    frames = browser.evaluate("window.sixbit.frames")
    browser.wait_for(f"window.sixbit.frames > {frames} + 5", 30)
    paused_at = browser.evaluate("window.sixbit.demo_time")
    time.sleep(0.3)
    check(browser.evaluate("window.sixbit.demo_time") == paused_at, "P did not hold the demo time")
    moves = []
    for key, code, key_code in [("ArrowRight", "ArrowRight", 39), (".", "Period", 190), (",", "Comma", 188),
                                ("ArrowLeft", "ArrowLeft", 37), ("PageUp", "PageUp", 33), ("PageDown", "PageDown", 34),
                                ("Home", "Home", 36)]:
        moves.append(demo_time_after(key, code, key_code))
    # While paused a seek goes from the time the next frame would have had
    # (16 or 17 ms after the one shown, 16 right after a seek or a step) and
    # shows its target; a step shows the next frame; a step back the frame a
    # sixtieth of a second before, in whole milliseconds.
    check(moves[0] in (paused_at + 5016000, paused_at + 5017000), f"Right while paused: {paused_at} -> {moves[0]}")
    check(moves[1] == moves[0] + 16000, f"a step: {moves[0]} -> {moves[1]}")
    check(moves[2] == (moves[1] - 16666) // 1000 * 1000, f"a step back: {moves[1]} -> {moves[2]}")
    check(moves[3] == moves[2] + 16000 - 5000000, f"Left: {moves[2]} -> {moves[3]}")
    check(moves[4] == max(0, moves[3] + 16000 - 30000000), f"Page Up: {moves[3]} -> {moves[4]}")
    check(moves[5] == moves[4] + 30016000, f"Page Down: {moves[4]} -> {moves[5]}")
    check(moves[6] == 0, f"Home: {moves[5]} -> {moves[6]}")
    resumed = demo_time_after("p", "KeyP", 80)
    check(resumed > 0, "P did not resume the show")
    browser.key("Escape", "Escape", 27)
    browser.wait_for("window.sixbit.state === 'ended'", 30)
    return (f"{len(marks)} scene marks; the seek bar to {target_ms / 1000:.3f} s equals the native --start, overlay "
            f"shown; P, steps, seeks and Home move the demo time")


TESTS = {"pixels": test_pixels, "realtime": test_realtime, "errors": test_errors, "scrub": test_scrub}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--site", default="build-web")
    parser.add_argument("--native", default="build/sixbit-headless")
    parser.add_argument("--data", default="build/data")
    parser.add_argument("--out", default="build-web-test")
    parser.add_argument("tests", nargs="*", choices=[[], *TESTS], default=[])
    args = parser.parse_args()
    server = serve.start(args.site)
    site_url = f"http://127.0.0.1:{server.server_port}/"
    passed = failed = 0
    for name in args.tests or list(TESTS):
        began = time.monotonic()
        browser = None
        try:
            browser = chromium.Chromium()
            summary = TESTS[name](browser, site_url, args)
            passed += 1
            print(f"PASS {name} ({time.monotonic() - began:.1f} s): {summary}", flush=True)
        except Exception as error:  # every failure is reported, then the next test runs
            failed += 1
            detail = str(error) if isinstance(error, (Failure, chromium.BrowserError)) else traceback.format_exc()
            print(f"FAIL {name} ({time.monotonic() - began:.1f} s): {detail}", flush=True)
            if browser is not None and browser.console:
                print("  browser console:\n    " + "\n    ".join(browser.console[-20:]), flush=True)
        finally:
            if browser is not None:
                browser.close()
    server.shutdown()
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
