#!/usr/bin/env python3
"""The browser build in a real browser (headless Chromium), driven as a user
would drive it (clicks, keys, taps on an emulated phone):

pixels      the page on the fixed-step clock (fps=60) plays from the start to
            five moments; the canvas pixels at each moment must equal, byte
            for byte, the native headless program's screenshots of the same
            moments (the first frame whose demo time reaches each).
realtime    the page on the browser's clock: nothing plays before the start
            button; after a real click the frames advance with the clock, the
            music runs, the screen is a whole multiple of 320x240; Escape does
            not end the show; its end shows the report with the focus on "Play
            again", and nothing of the overlay or a sign over the last frame.
errors      a bad URL parameter is named in the page's words before Start;
            a fatal error (a missing data file) shows its message on the page.
scrub       on the fixed step: the seek bar carries the named scene marks; I
            shows the overlay on its own canvas; dragging the bar seeks, and
            the screen after the seek equals the native program's first frame
            from the same start, byte for byte; P, the steps, the seek keys and
            Home move the demo time as they do natively.
signs       while the pause and volume signs show on the overlay canvas, the
            show's canvas equals the native frame; the signs fade.
keys        the browser's keys (F5, Tab, Enter, /, Escape, Ctrl and Alt keys)
            pass; Space, K, J, L, N, Shift+N, M, +/-, I and ? act, Shift+Space
            skips a second; Escape closes the keys' help.
speech      the polite live region says pauses, plays, mute, the volume, seeks
            with the time reached and scene changes, by key and by button.
slider      the seek bar is a focusable slider: its keys seek (Page Down ahead,
            as without the focus), its value text names the time and the
            scene; the clock ends at 3:05.0.
phone       on a 390x844 touch screen: two taps on the picture pause, taps
            resume, a tap shows the hidden controls, targets of 44 px; the
            large button and the pause sign never show together; a double tap
            on the right or left third seeks 10 s with the seek sign, a
            further tap 10 s more.
phonelayout on the phone both ways: the keys' help above the controls, no entry
            wrapped over four lines; the seek bar's tip inside the screen at
            both ends of the bar (pictures of each in --out).
fullscreen  a click on the picture pauses and plays; a double-click toggles
            fullscreen without a paused frame; the controls hide and come
            back; the player goes fullscreen with its controls; Escape only
            leaves it.
media       the Media Session handlers act; the wake lock follows the play.
layout      at 1920x1080, 1280x720 and a phone both ways, whole multiples and
            fit: the picture and every control on screen, the key legend or
            the help button; no Fullscreen button without the Fullscreen API.
link        "copy a link" writes the moment's URL, which plays from there.
script      a script from the file picker: a faulty one is named over the stage
            with its line and column; a good one plays from Start, the canvas
            equal to the native program's screenshot of the same script, its
            scenes on the seek bar; one dropped on the page while the show
            plays takes over, and the last frame equals the native frame of
            that script at the same time.

    tests/web/browser_test.py --site build-web --native build/sixbit-headless \
        --data build/data [--out DIR] [TEST...]

Prints one line per test and "N passed, N failed"; exits 1 on any failure.
Pictures of a failed comparison (browser, native, differences) go to --out.
"""
import argparse
import base64
import json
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


def rgb_of(rgba):
    """The RGB bytes of RGBA pixels."""
    return bytes(b for k, b in enumerate(rgba) if k % 4 != 3)


def save_pair(args, name, browser_rgb, native_rgb):
    """The browser's picture and the native one side by side in args.out, for a failure."""
    os.makedirs(args.out, exist_ok=True)
    write_png_rgb(os.path.join(args.out, f"browser-{name}.png"), WIDTH, HEIGHT, browser_rgb)
    write_png_rgb(os.path.join(args.out, f"native-{name}.png"), WIDTH, HEIGHT, native_rgb)


# ---- the tests

def test_pixels(browser, site_url, args):
    shots = tempfile.mkdtemp(prefix="sixbit-native-shots-")
    at = ",".join(f"{t:g}" for t in MOMENTS)
    until = f"{MOMENTS[-1] + 0.1:g}"
    native = subprocess.run([args.native, "--headless", "--fixed-fps", "60", "--no-menu", "--data", args.data,
                             "--shots", shots, "--at", at, "--until", until],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=900)
    check(native.returncode == 0, f"the native program failed ({native.returncode}):\n{native.stdout}")

    browser.open_show(f"{site_url}index.html?fps=60&sound=0&until={until}&at={at}")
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
        browser_rgb = rgb_of(rgba)
        opaque = all(a == 255 for a in rgba[3::4])
        if browser_rgb == rgb and opaque:
            continue
        wrong = [k // 3 for k in range(0, len(rgb), 3) if rgb[k:k + 3] != browser_rgb[k:k + 3]]
        first = f"first at ({wrong[0] % WIDTH}, {wrong[0] // WIDTH})" if wrong else "all alpha"
        differing.append(f"{moment} s (frame time {frame_time} us): {len(wrong)} pixels differ, {first}")
        save_pair(args, f"{moment:07.3f}s", browser_rgb, rgb)
    check(not differing, "the canvas differs from the native screenshots:\n  " + "\n  ".join(differing))
    return f"{len(MOMENTS)} moments equal the native screenshots ({', '.join(f'{t:g}' for t in MOMENTS)} s)"


def test_realtime(browser, site_url, args):
    browser.open_show(f"{site_url}index.html")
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

    # Escape does not end the show on a page.
    browser.key("Escape", "Escape", 27)
    time.sleep(0.3)
    check(browser.evaluate("window.sixbit.state") == "playing", "Escape ended the show")
    # The end of the show: the report, the focus on Play again, and nothing
    # left over the last frame of the overlay (I) or of a sign (M).
    browser.key("i", "KeyI", 73)
    browser.key("m", "KeyM", 77)
    browser.wait_for(f"{OVERLAY_PIXELS}[0] > 300", 10)
    end_show(browser)
    report = browser.evaluate("document.getElementById('report').textContent")
    check(browser.evaluate("window.sixbit.exit_status") == 0, f"the show did not end normally:\n{report}")
    check("Frames rendered in" in report and "FPS" in report, f"no report on the page:\n{report}")
    focused = browser.evaluate("[document.activeElement.id, document.activeElement.textContent]")
    check(focused == ["again", "Play again"], f"after the end the focus is on {focused}")
    time.sleep(0.5)
    left = browser.evaluate(OVERLAY_PIXELS)
    check(left == [0, 0], f"{left[1]} pixels of the overlay or a sign stay behind the report")
    return (f"{frames1 - frames0} frames and {demo_s:.2f} s of demo time in {wall_s:.2f} s; music running; "
            "the end focuses Play again over a clear overlay")


def test_errors(browser, site_url, args):
    # A bad URL parameter: named in the page's words before Start, which
    # stays disabled, with a link that plays without it.
    bad = [
        ("fps=0&sound=0", "fps=0", "fps takes a whole number of frames per second from 1 to 1000"),
        ("sound=yes&fps=60", "sound=yes", "sound takes 0 (no music) or 1 (music)"),
        ("at=-1&sound=0", "at=-1", "at takes a list of times in seconds from 0 to 185"),
        ("at=12,,80&sound=0", "at=12,,80", "at takes a list of times"),
        ("at=abc&sound=0", "at=abc", "at takes a list of times"),
        ("start=200&sound=0", "start=200", "start takes a time in seconds from 0 to just under 185"),
        ("start=1e2&sound=0", "start=1e2", "start takes a time in seconds"),
        ("until=999&sound=0", "until=999", "until takes a time in seconds from 0 to 185"),
        ("start=20&until=10&sound=0", "until=10", "until takes a time after start (20 s)"),
        ("fit=2&sound=0", "fit=2", "fit takes 1 (fill the window) or 0"),
    ]
    for query, named, takes in bad:
        browser.navigate(f"{site_url}index.html?{query}")
        browser.wait_for("window.sixbit && window.sixbit.state === 'refused'", 30)
        shown = browser.evaluate("document.getElementById('status').textContent")
        start_disabled = browser.evaluate("document.getElementById('start').disabled")
        check(f"The link says {named}, which the show cannot use" in shown and takes in shown and start_disabled,
              f"{query}: the page shows {shown!r} (Start disabled: {start_disabled})")
        # The way out keeps the good parameters and drops the bad one.
        link = browser.evaluate("document.querySelector('#status a').getAttribute('href')")
        wanted = "?" + "&".join(p for p in query.split("&") if p != named)
        check(link.endswith(wanted), f"{query}: the way out is {link}, wanted {wanted}")
    # Good values pass, and the program's own errors still reach the page
    # after Start: a fatal error (a data file removed).
    browser.open_show(f"{site_url}index.html?fps=60&sound=1&start=.5&until=185&at=0,12.5&fit=0")
    browser.open_show(f"{site_url}index.html?fps=60&sound=0")
    browser.evaluate("Module.FS_unlink('/gfx/border.chk')")
    browser.click("#start")
    browser.wait_for("window.sixbit.state === 'ended'", 60)
    shown = browser.evaluate("(() => { const r = document.getElementById('end');"
                             " return r.hidden ? null : document.getElementById('report').textContent; })()")
    got = browser.evaluate("window.sixbit.exit_status")
    check(got == 3 and shown is not None and "Fatal Error: File not found:gfx/border.chk at :0.000000" in shown,
          f"a missing border: exit status {got}, the page shows:\n{shown}")
    return f"{len(bad)} bad URL parameters named before Start; a fatal error shown on the page"


def native_screenshot(args, seconds, start=None):
    """The native headless program's screen at its first frame reaching
    `seconds`, on the fixed step from `start` (default: `seconds` itself)."""
    shots = tempfile.mkdtemp(prefix="sixbit-native-seek-")
    at = f"{seconds:.3f}"
    native = subprocess.run([args.native, "--headless", "--fixed-fps", "60", "--no-menu", "-nosound", "--data",
                             args.data, "--start", at if start is None else f"{start:.3f}", "--until",
                             f"{seconds + 0.1:.3f}", "--shots", shots, "--at", at],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=300)
    check(native.returncode == 0, f"the native program failed ({native.returncode}):\n{native.stdout}")
    # Named by the demo time of that frame.
    taken = sorted(os.listdir(shots))
    check(len(taken) == 1, f"the native program took {taken}")
    return read_png_rgb(os.path.join(shots, taken[0]))[2]


def canvas_rgb(browser, selector="#screen"):
    """A canvas's pixels as RGB bytes, and whether every pixel is opaque."""
    rgba = base64.b64decode(browser.evaluate(
        f"(() => {{ const c = document.querySelector('{selector}'); const d = c.getContext('2d')"
        ".getImageData(0, 0, c.width, c.height).data; let t = ''; for (let k = 0; k < d.length; k += 0x8000)"
        " t += String.fromCharCode.apply(null, d.subarray(k, k + 0x8000)); return btoa(t); })()"))
    return rgb_of(rgba), all(a == 255 for a in rgba[3::4])


# Pixels of the overlay canvas that are not fully transparent, in the middle
# (where the signs go) and in all.
OVERLAY_PIXELS = ("(() => { const d = document.getElementById('overlay').getContext('2d').getImageData(0, 0, 320, 240)"
                  ".data; let middle = 0, all = 0; for (let i = 3; i < d.length; i += 4) if (d[i] > 0) { all++;"
                  " const x = (i >> 2) % 320, y = (i >> 2) / 320 | 0; if (x > 120 && x < 200 && y > 80 && y < 160)"
                  " middle++; } return [middle, all]; })()")


def test_scrub(browser, site_url, args):
    # `at` keeps the pixels of the first frame after each seek.
    browser.open_show(f"{site_url}index.html?fps=60&sound=0&at=0")
    browser.click("#start")
    browser.wait_for("window.sixbit.frames > 30", 60)

    # A mark where each scene but the first begins, named after it.
    marks = browser.evaluate("window.sixbit.marks")
    shown = browser.evaluate("Array.from(document.querySelectorAll('#seek .mark'), m => m.title)")
    check(len(marks) == 9 and marks[0] == {"ms": 0, "name": "Twirls"} and {"ms": 135000, "name": "3D plane"} in marks
          and shown == [m["name"] for m in marks[1:]], f"scene marks {marks}, {shown} on the bar")

    browser.key("i", "KeyI", 73)
    ink = ("(() => { const d = document.getElementById('overlay').getContext('2d').getImageData(0, 0, 320, 240).data;"
           " let n = 0; for (let i = 3; i < d.length; i += 4) if (d[i] === 255) n++; return n; })()")
    browser.wait_for(f"{ink} > 200", 30)

    browser.drag("#seek", 0.05, 0.76)
    browser.wait_for("window.sixbit.seeks.length > 0 && window.sixbit.seeks[window.sixbit.seeks.length - 1].frame_time !== null", 60)
    count = browser.evaluate("window.sixbit.seeks.length")
    target_ms, frame_time = browser.evaluate(f"[window.sixbit.seeks[{count - 1}].target_ms, window.sixbit.seeks[{count - 1}].frame_time]")
    check(frame_time == target_ms * 1000, f"the seek to {target_ms} ms showed {frame_time} us first")
    rgba = base64.b64decode(browser.evaluate(f"window.sixbit.capture_base64({count - 1}, 'seeks')"))
    browser_rgb = rgb_of(rgba)
    native_rgb = native_screenshot(args, target_ms / 1000)
    if browser_rgb != native_rgb:
        save_pair(args, "seek", browser_rgb, native_rgb)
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
    end_show(browser)
    return (f"{len(marks)} scene marks; the seek bar to {target_ms / 1000:.3f} s equals the native --start, overlay "
            f"shown; P, steps, seeks and Home move the demo time")


def play_page(browser, url):
    """The page started with a click and playing its first frames."""
    browser.open_show(url)
    browser.click("#start")
    browser.wait_for("window.sixbit.frames > 20", 60)


def wait_frames(browser, count=3):
    frames = browser.evaluate("window.sixbit.frames")
    browser.wait_for(f"window.sixbit.frames >= {frames + count}", 30)


def end_show(browser):
    """Ends the show as a user may on the page: End on the seek bar."""
    browser.evaluate("document.getElementById('seek').focus()")
    browser.key("End", "End", 35)
    browser.wait_for("window.sixbit.state === 'ended'", 30)


def test_signs(browser, site_url, args):
    # On the fixed step from 135 s: K pauses, and while the pause sign and
    # then the volume sign show on the overlay canvas, the show's canvas
    # holds exactly the native program's frame of that time.
    start = 135
    play_page(browser, f"{site_url}index.html?fps=60&sound=0&start={start}")
    browser.key("k", "KeyK", 75)
    browser.wait_for("window.sixbit.paused", 30)
    wait_frames(browser)
    frame_time = browser.evaluate("window.sixbit.demo_time")
    middle, _ = browser.evaluate(OVERLAY_PIXELS)
    check(middle > 300, f"no pause sign on the overlay canvas ({middle} pixels in the middle)")
    paused_rgb, opaque = canvas_rgb(browser)
    native_rgb = native_screenshot(args, frame_time / 1e6, start)
    if paused_rgb != native_rgb or not opaque:
        save_pair(args, "sign", paused_rgb, native_rgb)
        raise Failure(f"with the pause sign shown, the canvas at {frame_time} us differs from the native frame")
    browser.key("-", "Minus", 189)
    browser.wait_for("document.getElementById('volume').value === '90'", 30)
    wait_frames(browser)
    middle, _ = browser.evaluate(OVERLAY_PIXELS)
    again_rgb, _ = canvas_rgb(browser)
    check(middle > 300 and again_rgb == native_rgb, f"the volume sign: {middle} pixels; the canvas unchanged: "
          f"{again_rgb == native_rgb}")
    # Each sign fades after about a second.
    time.sleep(1.6)
    wait_frames(browser)
    _, left = browser.evaluate(OVERLAY_PIXELS)
    check(left == 0, f"{left} overlay pixels still shown 1.6 s after the sign")
    return f"the pause and volume signs over the frame at {frame_time / 1e6:.3f} s, which equals the native one"


def test_keys(browser, site_url, args):
    play_page(browser, f"{site_url}index.html?fps=60&sound=0")
    # What the page did with each key, seen by a listener after its own.
    browser.evaluate("window.keys_seen = {}; window.addEventListener('keydown',"
                     " e => { keys_seen[e.key] = e.defaultPrevented; })")
    for key, code, key_code in [("F5", "F5", 116), ("/", "Slash", 191), ("Enter", "Enter", 13), ("End", "End", 35),
                                ("Escape", "Escape", 27)]:
        browser.key(key, code, key_code)
    browser.key("r", "KeyR", 82, modifiers=2)
    browser.key("ArrowLeft", "ArrowLeft", 37, modifiers=1)
    seen = browser.evaluate("window.keys_seen")
    check(seen == {"F5": False, "/": False, "Enter": False, "End": False, "Escape": False, "r": False,
                   "ArrowLeft": False}, f"the browser's keys, cancelled or not: {seen}")
    wait_frames(browser)
    check(browser.evaluate("window.sixbit.state") == "playing", "Escape ended the show")
    browser.key("Tab", "Tab", 9)
    focused = browser.evaluate("[document.activeElement.id, window.keys_seen.Tab]")
    check(focused == ["seek", False], f"Tab moved the focus to {focused[0]!r}, cancelled: {focused[1]}")

    def after(key, code, key_code, condition, modifiers=0):
        browser.key(key, code, key_code, modifiers)
        browser.wait_for(condition, 30)
        wait_frames(browser)

    # Space pauses and plays (the focus on the seek bar, which leaves it to
    # the page), as K does; Shift+Space is the show's one-second skip.
    after(" ", "Space", 32, "window.sixbit.paused")
    after(" ", "Space", 32, "!window.sixbit.paused")
    # The largest step of demo time from one frame to the next.
    browser.evaluate("(() => { window.largest_step = 0; let last = null; const shown = Module.frame_shown;"
                     " Module.frame_shown = (t, n) => { if (last !== null) largest_step = Math.max(largest_step,"
                     " t - last); last = t; shown(t, n); }; })()")
    after(" ", "Space", 32, "window.largest_step > 1000000", modifiers=8)
    check(not browser.evaluate("window.sixbit.paused"), "Shift+Space paused the show")
    # K pauses and plays; J and L jump 10 s from the next frame's time.
    after("k", "KeyK", 75, "window.sixbit.paused && document.getElementById('play').getAttribute('aria-label') === 'Play'")
    paused_at = browser.evaluate("window.sixbit.demo_time")
    after("l", "KeyL", 76, f"window.sixbit.demo_time !== {paused_at}")
    jumped = browser.evaluate("window.sixbit.demo_time")
    check(jumped in (paused_at + 10016000, paused_at + 10017000), f"L while paused: {paused_at} -> {jumped}")
    after("j", "KeyJ", 74, f"window.sixbit.demo_time !== {jumped}")
    check(browser.evaluate("window.sixbit.demo_time") == jumped + 16000 - 10000000, "J did not go 10 s back")
    # N to the next scene's start, Shift+N back to this one's after 2 s of it.
    after("n", "KeyN", 78, "window.sixbit.demo_time === 25000000")
    after("n", "KeyN", 78, "window.sixbit.demo_time === 45000000")
    after("l", "KeyL", 76, "window.sixbit.demo_time === 55016000")
    after("N", "KeyN", 78, "window.sixbit.demo_time === 45000000", modifiers=8)
    after("N", "KeyN", 78, "window.sixbit.demo_time === 25000000", modifiers=8)
    after("k", "KeyK", 75, "!window.sixbit.paused && document.getElementById('play').getAttribute('aria-label') === 'Pause'")
    # M mutes and unmutes; + and - step the volume.
    after("m", "KeyM", 77, "document.getElementById('mute').getAttribute('aria-label') === 'Unmute'")
    after("m", "KeyM", 77, "document.getElementById('mute').getAttribute('aria-label') === 'Mute'")
    after("-", "Minus", 189, "document.getElementById('volume').value === '90'")
    # I shows the overlay; ? opens the keys' help and Escape closes it
    # without ending the show.
    after("i", "KeyI", 73, "window.sixbit.demo_time > 0")
    time.sleep(1.5)
    wait_frames(browser)
    check(browser.evaluate(OVERLAY_PIXELS)[1] > 2000, "I did not show the overlay")
    browser.key("?", "Slash", 191, modifiers=8)
    check(not browser.evaluate("document.getElementById('help').hidden"), "? did not open the keys")
    browser.key("Escape", "Escape", 27)
    wait_frames(browser)
    check(browser.evaluate("[document.getElementById('help').hidden, window.sixbit.state]") == [True, "playing"],
          "Escape did not close the keys, or ended the show")
    seen = browser.evaluate("window.keys_seen")
    check(all(seen[k] for k in " kljnNmi-?"), f"show keys not taken: {seen}")
    end_show(browser)
    return ("F5, /, Enter, End, Escape, Ctrl+R, Alt+Left and Tab left to the browser; Space, K, J, L, N, Shift+N, M, "
            "-, I, ? act; Shift+Space skips; Escape closes the keys")


def test_slider(browser, site_url, args):
    play_page(browser, f"{site_url}index.html?fps=60&sound=0&start=130")
    browser.key("k", "KeyK", 75)
    browser.wait_for("window.sixbit.paused", 30)
    browser.key("Tab", "Tab", 9)
    role = browser.evaluate("(() => { const s = document.activeElement; return [s.id, s.getAttribute('role'),"
                            " s.getAttribute('aria-label'), s.tabIndex]; })()")
    check(role == ["seek", "slider", "Seek", 0], f"the focus went to {role}")
    slider = "[s.getAttribute('aria-valuenow'), s.getAttribute('aria-valuetext'), document.getElementById('tip').textContent]"
    read = f"(() => {{ const s = document.getElementById('seek'); return {slider}; }})()"
    before = browser.evaluate("window.sixbit.demo_time")
    moves = []
    for key, code, key_code, wanted_ms in [("ArrowRight", "ArrowRight", 39, before // 1000 + 5000),
                                           ("ArrowRight", "ArrowRight", 39, before // 1000 + 10000),
                                           ("ArrowLeft", "ArrowLeft", 37, before // 1000 + 5000),
                                           # Page Down ahead and Page Up back, as the show's keys
                                           ("PageDown", "PageDown", 34, before // 1000 + 35000),
                                           ("PageUp", "PageUp", 33, before // 1000 + 5000),
                                           ("Home", "Home", 36, 0)]:
        browser.key(key, code, key_code)
        browser.wait_for(f"window.sixbit.demo_time === {wanted_ms * 1000}", 30)
        wait_frames(browser)
        moves.append(browser.evaluate(read))
    # The value in seconds, the value text with the time and the scene, the
    # tip the same.
    check(moves[0][0] == f"{(before // 100000 + 50) / 10:g}" and
          moves[0][1] == f"2:{(before // 1000 + 5000) // 1000 - 120:02d}.{(before // 100000 + 50) % 10} of 3:05.0, 3D plane",
          f"after Right: {moves[0]}")
    check(moves[3][1].endswith("Second swarm and wobbles") and moves[4][:2] == moves[0][:2] and
          moves[5][:2] == ["0", "0:00.0 of 3:05.0, Twirls"], f"after Page Down, Page Up and Home: {moves[3:]}")
    check(moves[5][2] == "0:00.0 · Twirls", f"the slider's tip: {moves[5][2]!r}")
    check(browser.evaluate("window.sixbit.paused"), "the slider's keys resumed the show")
    browser.key("End", "End", 35)
    browser.wait_for("window.sixbit.state === 'ended'", 30)
    clock = browser.evaluate("document.getElementById('clock').textContent")
    check(clock == "3:05.0 / 3:05.0", f"the clock at the end: {clock}")
    return f"the seek slider's keys move it: {', '.join(m[1] for m in moves)}; End ends the show at 3:05.0"


def test_phone(browser, site_url, args):
    browser.emulate(390, 844, 3, touch=True)
    browser.open_show(f"{site_url}index.html?sound=0&start=60")
    browser.tap(*browser.element_centre("#start"))
    browser.wait_for("window.sixbit.frames > 20", 60)
    picture = browser.element_centre("#screen")

    # A tap waits to see whether a second one comes.
    def taps_until(condition):
        for taps in range(1, 3):
            browser.tap(*picture)
            time.sleep(0.6)
            wait_frames(browser)
            if browser.evaluate(condition):
                return taps
        raise Failure(f"two taps on the picture did not make {condition} true")

    big_button = "getComputedStyle(document.getElementById('big-play')).display"
    pausing = taps_until("window.sixbit.paused")
    label = browser.evaluate("document.getElementById('big-play').getAttribute('aria-label')")
    check(label == "Play", f"paused, the large button says {label!r}")
    # The large button says it: no pause sign behind it.
    for _ in range(5):
        shown = browser.evaluate(f"[{big_button}, {OVERLAY_PIXELS}[0]]")
        check(shown == ["block", 0], f"the large button and the pause sign: {shown}")
        wait_frames(browser)
    resuming = taps_until("!window.sixbit.paused")
    check(browser.evaluate(f"[{big_button}, {OVERLAY_PIXELS}[0]]") == ["block", 0], "a play sign behind the button")

    # A double tap on the right third: 10 s on with the seek sign, the large
    # button out of its way; a triple tap on the left third 20 s back.
    right = (390 * 0.85, picture[1])
    left = (390 * 0.15, picture[1])
    before = browser.evaluate("window.sixbit.demo_time")
    browser.tap(*right)
    browser.tap(*right)
    browser.wait_for(f"window.sixbit.demo_time >= {before + 10000000}", 10)
    browser.wait_for(f"{OVERLAY_PIXELS}[0] > 300", 10)
    on = browser.evaluate(f"[window.sixbit.demo_time, {big_button}]")
    check(on[0] < before + 12000000 and on[1] == "none", f"a double tap from {before} us: {on}")
    time.sleep(0.7)
    before = browser.evaluate("window.sixbit.demo_time")
    for _ in range(3):
        browser.tap(*left)
    browser.wait_for(f"window.sixbit.demo_time < {before - 15000000}", 10)
    time.sleep(0.7)
    back = browser.evaluate("window.sixbit.demo_time")
    check(before - 21000000 < back < before - 17000000, f"a triple tap on the left from {before} us: {back}")

    # Untouched, the controls hide; a tap brings them back without pausing.
    browser.wait_for("document.getElementById('player').classList.contains('idle')", 10)
    browser.tap(*picture)
    time.sleep(0.6)
    wait_frames(browser)
    shown = browser.evaluate("[document.getElementById('player').classList.contains('idle'), window.sixbit.paused,"
                             " getComputedStyle(document.getElementById('big-play')).display]")
    check(shown == [False, False, "block"], f"a tap on hidden controls: idle, paused, large button = {shown}")
    # The play button pauses; every control is a 44 px target at least.
    browser.tap(*browser.element_centre("#play"))
    browser.wait_for("window.sixbit.paused", 10)
    small = browser.evaluate("Array.from(document.querySelectorAll('#controls button, #seek, #big-play'))"
                             ".filter(e => e.offsetParent !== null).map(e => [e.id, e.getBoundingClientRect()])"
                             ".filter(([id, r]) => r.width < 44 || r.height < 44).map(([id]) => id)")
    check(small == [], f"touch targets under 44 px: {small}")
    return (f"{pausing} taps pause, {resuming} resume, no sign behind the large button; a double tap 10 s on, a "
            "triple tap 20 s back; a tap shows the hidden controls; the button pauses")


def test_fullscreen(browser, site_url, args):
    play_page(browser, f"{site_url}index.html?sound=0&start=60")
    # With a mouse a click on the picture pauses and plays; untouched, the
    # controls and the pointer hide, and a move brings them back.
    browser.click("#screen")
    browser.wait_for("window.sixbit.paused", 10)
    browser.click("#screen")
    browser.wait_for("!window.sixbit.paused", 10)
    browser.wait_for("document.getElementById('player').classList.contains('idle')", 10)
    check(browser.evaluate("getComputedStyle(document.getElementById('player')).cursor") == "none",
          "the pointer shows over hidden controls")
    browser.mouse_move(300, 300)
    browser.wait_for("!document.getElementById('player').classList.contains('idle')", 10)
    browser.click("#fullscreen")
    browser.wait_for("document.fullscreenElement !== null", 10)
    time.sleep(0.3)
    state = browser.evaluate("(() => { const c = document.getElementById('controls').getBoundingClientRect();"
                             " return [document.fullscreenElement.id, c.top >= 0 && c.bottom <= innerHeight + 0.5,"
                             " getComputedStyle(document.getElementById('controls')).opacity,"
                             " document.getElementById('fullscreen').getAttribute('aria-label')]; })()")
    check(state == ["player", True, "1", "Leave fullscreen"], f"fullscreen: element, controls inside, opacity, "
          f"button = {state}")
    browser.key("Escape", "Escape", 27)
    browser.wait_for("document.fullscreenElement === null", 10)
    wait_frames(browser)
    check(browser.evaluate("window.sixbit.state") == "playing", "Escape in fullscreen ended the show")
    browser.key("f", "KeyF", 70)
    browser.wait_for("document.fullscreenElement !== null", 10)
    browser.key("f", "KeyF", 70)
    browser.wait_for("document.fullscreenElement === null", 10)
    # A double-click on the picture toggles fullscreen, and no frame is
    # paused on the way (the first click waits for the second).
    browser.evaluate("(() => { window.paused_frames = 0; const shown = Module.frame_shown;"
                     " Module.frame_shown = (t, n) => { shown(t, n); if (window.sixbit.paused) paused_frames++; };"
                     " })()")
    for wanted in ("!== null", "=== null"):
        browser.double_click("#screen")
        browser.wait_for(f"document.fullscreenElement {wanted}", 10)
        time.sleep(0.6)
        wait_frames(browser)
        paused = browser.evaluate("[window.paused_frames, window.sixbit.paused]")
        check(paused == [0, False], f"a double-click: paused frames, paused = {paused}")
    return ("clicks pause and play; the controls hide and come back; the player goes fullscreen with its "
            "controls; Escape only leaves it; F and a double-click toggle it, without a paused frame")


def test_speech(browser, site_url, args):
    play_page(browser, f"{site_url}index.html?fps=60&sound=0&start=40")
    region = browser.evaluate("(() => { const r = document.getElementById('said');"
                              " return [r.getAttribute('aria-live'), r.getBoundingClientRect().width]; })()")
    check(region == ["polite", 1], f"the live region: aria-live, width = {region}")
    said = "document.getElementById('said').textContent.trim()"
    heard = []

    def says(act, *wanted):
        act()
        browser.wait_for(f"{list(wanted)!r}.includes({said})", 10)
        heard.append(browser.evaluate(said))

    def key(*press):
        return lambda: browser.key(*press)

    says(key("k", "KeyK", 75), "Paused")
    wait_frames(browser)
    # A jump counts from the time the next frame would have had.
    ms = browser.evaluate("window.sixbit.demo_time") // 1000 + 10000
    says(key("l", "KeyL", 76), *[f"Ahead to 0:{(ms + d) // 1000:02d}.{(ms + d) // 100 % 10}" for d in (16, 17)])
    says(key("n", "KeyN", 78), "First swarm, 1:10.0")
    says(lambda: browser.click("#previous"), "Scroller and zoomrotator, 0:45.0")
    says(key("j", "KeyJ", 74), "Back to 0:35.0")
    says(key("m", "KeyM", 77), "Muted")
    says(lambda: browser.click("#mute"), "Volume 100")
    says(key("-", "Minus", 189), "Volume 90")
    says(lambda: browser.click("#play"), "Playing")
    # A run of keys says only where it ended.
    browser.key("k", "KeyK", 75)
    browser.key("k", "KeyK", 75)
    browser.key("m", "KeyM", 77)
    browser.wait_for(f"{said} === 'Muted'", 10)
    end_show(browser)
    return "said: " + "; ".join(heard)


# The keys' help and the controls, measured: the help's box, the controls'
# box, the lines of each of the help's entries, the viewport.
HELP_BOXES = """(() => {
  const box = (e) => { const r = e.getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]; };
  const help = document.getElementById('help');
  const lines = Array.from(help.querySelectorAll('tr')).map((row) => Math.max(...Array.from(row.cells,
    (cell) => Math.round(cell.getBoundingClientRect().height / parseFloat(getComputedStyle(cell).lineHeight)))));
  return {help: box(help), controls: box(document.getElementById('controls')), lines: lines,
          scrolls: help.scrollHeight > help.clientHeight, width: innerWidth, height: innerHeight};
})()"""
TIP_BOX = """(() => { const r = document.getElementById('tip').getBoundingClientRect();
  const c = document.getElementById('time').getBoundingClientRect();
  const over_clock = r.left < c.right && c.left < r.right && r.top < c.bottom && c.top < r.bottom;
  return [r.left, r.right, document.getElementById('tip').hidden, innerWidth, over_clock]; })()"""


def test_phonelayout(browser, site_url, args):
    os.makedirs(args.out, exist_ok=True)
    summary = []
    for name, width, height in [("portrait", 390, 844), ("landscape", 844, 390)]:
        browser.emulate(width, height, 3, touch=True)
        browser.open_show(f"{site_url}index.html?sound=0&start=60")
        browser.tap(*browser.element_centre("#start"))
        browser.wait_for("window.sixbit.frames > 20", 60)
        browser.tap(*browser.element_centre("#screen"))
        browser.wait_for("getComputedStyle(document.getElementById('big-play')).display === 'block'", 10)
        browser.tap(*browser.element_centre("#help-button"))
        browser.wait_for("!document.getElementById('help').hidden", 10)
        time.sleep(0.3)
        got = browser.evaluate(HELP_BOXES)
        browser.screenshot(os.path.join(args.out, f"phone-{name}-help.png"))
        help_box, controls = got["help"], got["controls"]
        check(help_box[0] >= 0 and help_box[1] >= 0 and help_box[2] <= width and help_box[3] <= controls[1] + 0.5,
              f"{name}: the help {help_box} is not above the controls {controls} inside {width}x{height}")
        check(max(got["lines"]) < 4, f"{name}: an entry of the help wrapped over {max(got['lines'])} lines: "
              f"{got['lines']}")
        browser.tap(*browser.element_centre("#help-close"))
        browser.wait_for("document.getElementById('help').hidden", 10)

        # The tip at both ends of the bar, a finger on it.
        bar = browser.evaluate("(() => { const r = document.getElementById('track').getBoundingClientRect();"
                               " return [r.left, r.right, r.top + r.height / 2]; })()")
        tips = []

        def measure(i):
            time.sleep(0.2)
            tips.append(browser.evaluate(TIP_BOX))
            browser.screenshot(os.path.join(args.out, f"phone-{name}-tip-{'start' if i == 0 else 'end'}.png"))

        browser.touch_drag([(bar[0], bar[2]), (bar[0] + (bar[1] - bar[0]) * 0.995, bar[2])], hold=measure)
        for tip in tips:
            check(not tip[2] and tip[0] >= 0 and tip[1] <= tip[3] and not tip[4],
                  f"{name}: the tip at {tip[:2]} in {tip[3]} px, over the clock: {tip[4]}")
        lines = max(got["lines"])
        summary.append(f"{name}: help {round(help_box[1])}..{round(help_box[3])} above the controls at "
                       f"{round(controls[1])}, entries of {lines} lines at most{', scrolled' if got['scrolls'] else ''}"
                       f"; the tip within {round(tips[0][0])}..{round(tips[1][1])} of {width}")
    return "; ".join(summary)


# Before the page's own script: every Media Session handler and wake lock
# the page asks for is recorded, and the wake lock is a stand-in the test
# can release as a browser does when the page is hidden.
MEDIA_RECORDER = """
window.media_handlers = {};
if (navigator.mediaSession) {
  const set = navigator.mediaSession.setActionHandler.bind(navigator.mediaSession);
  navigator.mediaSession.setActionHandler = (action, handler) => { window.media_handlers[action] = handler;
                                                                  set(action, handler); };
}
window.wake_locks = [];
Object.defineProperty(navigator, 'wakeLock', { value: { request: (type) => {
  const lock = new EventTarget();
  lock.type = type;
  lock.released = false;
  lock.release = () => { if (!lock.released) { lock.released = true; lock.dispatchEvent(new Event('release')); }
                         return Promise.resolve(); };
  window.wake_locks.push(lock);
  return Promise.resolve(lock);
} } });
"""


def test_media(browser, site_url, args):
    browser.call("Page.addScriptToEvaluateOnNewDocument", source=MEDIA_RECORDER)
    play_page(browser, f"{site_url}index.html?sound=0&start=30")
    actions = sorted(browser.evaluate("Object.keys(window.media_handlers)"))
    wanted = ["nexttrack", "pause", "play", "previoustrack", "seekbackward", "seekforward"]
    check(all(a in actions for a in wanted), f"Media Session handlers: {actions}")
    title = browser.evaluate("navigator.mediaSession.metadata && navigator.mediaSession.metadata.title")
    check(title == "sixbit", f"Media Session title {title!r}")
    browser.wait_for("window.wake_locks.length === 1 && !window.wake_locks[0].released", 10)

    browser.evaluate("window.media_handlers.pause({action: 'pause'})")
    browser.wait_for("window.sixbit.paused && window.wake_locks[0].released", 10)
    check(browser.evaluate("navigator.mediaSession.playbackState") == "paused", "the session does not say paused")
    browser.evaluate("window.media_handlers.pause({action: 'pause'})")  # pausing again changes nothing
    wait_frames(browser)
    browser.evaluate("window.media_handlers.play({action: 'play'})")
    browser.wait_for("!window.sixbit.paused && window.wake_locks.length === 2", 10)
    browser.evaluate("window.media_handlers.nexttrack({action: 'nexttrack'})")
    browser.wait_for("window.sixbit.demo_time >= 45000000 && window.sixbit.demo_time < 46000000", 10)
    browser.evaluate("window.media_handlers.seekbackward({action: 'seekbackward', seekOffset: 20})")
    browser.wait_for("window.sixbit.demo_time >= 25000000 && window.sixbit.demo_time < 26000000", 10)
    # The browser lets the lock go when the page is hidden; the page takes
    # it again when it shows.
    browser.evaluate("window.wake_locks[1].release(); document.dispatchEvent(new Event('visibilitychange'))")
    browser.wait_for("window.wake_locks.length === 3 && !window.wake_locks[2].released", 10)
    end_show(browser)
    browser.wait_for("window.wake_locks[2].released", 10)
    return f"handlers {', '.join(actions)}; pause, play, next scene and seek back act; the wake lock follows"


# (name, CSS width, height, device pixels per CSS pixel, touch screen)
SCREENS = [("1920x1080", 1920, 1080, 1, False), ("1280x720", 1280, 720, 1, False),
           ("390x844", 390, 844, 3, True), ("844x390", 844, 390, 3, True)]

LAYOUT = """(() => {
  const box = (id) => document.getElementById(id).getBoundingClientRect();
  const shown = (id) => getComputedStyle(document.getElementById(id)).display !== 'none';
  const screen = box('screen'), controls = document.getElementById('controls'), legend = document.getElementById('legend');
  const overflowing = Array.from(controls.querySelectorAll('button, input, #seek, #clock'))
    .filter(e => e.offsetParent !== null).map(e => [e.id, e.getBoundingClientRect()])
    .filter(([id, r]) => r.left < 0 || r.right > innerWidth + 0.5 || r.bottom > innerHeight + 0.5).map(([id]) => id);
  return {screen: [screen.left, screen.top, screen.width * devicePixelRatio, screen.height * devicePixelRatio],
          width: innerWidth, height: innerHeight, overflowing: overflowing,
          controls_fit: controls.scrollWidth <= controls.clientWidth,
          legend: shown('legend') && legend.scrollWidth <= legend.clientWidth && legend.offsetHeight < 40,
          help_button: shown('help-button'), fullscreen_button: shown('fullscreen')};
})()"""


def test_layout(browser, site_url, args):
    summary = []
    for name, width, height, scale, touch in SCREENS:
        sizes = []
        for fit in (0, 1):
            browser.emulate(width, height, scale, touch)
            browser.open_show(f"{site_url}index.html?sound=0&fit={fit}")
            got = browser.evaluate(LAYOUT)
            left, top, w, h = got["screen"]
            where = f"{name} fit={fit}: {got}"
            check(left >= 0 and top >= 0 and left + w / scale <= width + 0.5 and top + h / scale <= height + 0.5, where)
            if fit:
                # The largest size of the screen's shape.
                check(abs(w / scale - width) < 1 or abs(h / scale - height) < 1, where)
            else:
                # The largest whole multiple of 320x240 in device pixels (as
                # near as CSS lays them out: 1280 / 3 CSS pixels is 426.66).
                multiple = min(width * scale // WIDTH, height * scale // HEIGHT)
                check(abs(w - WIDTH * multiple) < 0.1 and abs(h - HEIGHT * multiple) < 0.1, where)
            check(got["overflowing"] == [] and got["controls_fit"], where)
            # The key legend on wide screens with a mouse, else the help button.
            wide = width >= 1100 and not touch
            check(got["legend"] == wide and got["help_button"] == (not wide) and got["fullscreen_button"], where)
            sizes.append(f"{round(w)}x{round(h)}")
        summary.append(f"{name}: {sizes[0]}, fitted {sizes[1]} device pixels")
    # Without a Fullscreen API the button is not shown.
    browser.call("Page.addScriptToEvaluateOnNewDocument",
                 source="delete Element.prototype.requestFullscreen; delete Element.prototype.webkitRequestFullscreen;")
    browser.open_show(f"{site_url}index.html?sound=0")
    check(not browser.evaluate(LAYOUT)["fullscreen_button"], "a Fullscreen button without the Fullscreen API")
    return "; ".join(summary)


def test_link(browser, site_url, args):
    browser.call("Browser.grantPermissions", permissions=["clipboardReadWrite", "clipboardSanitizedWrite"])
    play_page(browser, f"{site_url}index.html?fps=60&sound=0&until=170&fit=1&at=1")
    browser.key("k", "KeyK", 75)
    browser.wait_for("window.sixbit.paused", 30)
    browser.key("n", "KeyN", 78)
    browser.wait_for("window.sixbit.demo_time === 25000000", 30)
    browser.key("ArrowRight", "ArrowRight", 39)
    browser.wait_for("window.sixbit.demo_time === 30016000", 30)
    browser.click("#link")
    browser.wait_for("window.sixbit.links.length === 1", 10)
    link = browser.evaluate("window.sixbit.links[0]")
    check(link == f"{site_url}index.html?fps=60&sound=0&until=170&start=30&fit=1", f"the link: {link}")
    browser.wait_for("document.getElementById('toast').textContent.includes('Link copied')", 10)
    copied = browser.evaluate("navigator.clipboard.readText()")
    check(copied == link, f"the clipboard holds {copied!r}")
    # The link plays from that moment.
    browser.open_show(link)
    browser.evaluate("(() => { const shown = Module.frame_shown; window.first_frame = null;"
                     " Module.frame_shown = (t, n) => { if (window.first_frame === null) window.first_frame = t;"
                     " shown(t, n); }; })()")
    browser.click("#start")
    browser.wait_for("window.first_frame !== null", 60)
    first = browser.evaluate("window.first_frame")
    check(first == 30000000, f"the link's page began at {first} us")
    return f"copied {link}, which plays from 30 s"


def native_script_shot(args, script, seconds, until):
    """The native headless program's screen playing `script` at the first
    frame reaching `seconds`, from the start on the fixed step at 60 fps."""
    shots = tempfile.mkdtemp(prefix="sixbit-native-script-")
    at = f"{seconds:.3f}"
    native = subprocess.run([args.native, "--headless", "--fixed-fps", "60", "--no-menu", "-nosound", "--data",
                             args.data, "--script", script, "--until", f"{until:g}", "--shots", shots, "--at", at],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=300)
    check(native.returncode == 0, f"the native program failed ({native.returncode}):\n{native.stdout}")
    # Named by the demo time of that frame.
    taken = sorted(os.listdir(shots))
    check(len(taken) == 1, f"the native program took {taken}")
    return read_png_rgb(os.path.join(shots, taken[0]))[2]


def test_script(browser, site_url, args):
    folder = tempfile.mkdtemp(prefix="sixbit-scripts-")
    builtin = subprocess.run([args.native, "--no-menu", "--data", args.data, "--write-script", "-"],
                             stdout=subprocess.PIPE, text=True, timeout=60).stdout
    # The opening background on another picture; the one after it on
    # another again.
    first = '  0      5      "Background zoom"    black    ifive '
    second = '  5      10     "Background zoom"    ifive    ithreee '
    check(first in builtin and second in builtin, "the written show has no opening cues")
    scripts = {"good": builtin.replace(first, '  0      5      "Background zoom"    balls01  ifive '),
               "dropped": builtin.replace(second, '  5      10     "Background zoom"    ifive    balls03 ')}
    scripts["bad"] = scripts["good"].replace("record Z2  background-zoom zoom1=4,-0.1",
                                             "record Z2  background-zoom zoom1=4,-0.1x")
    paths = {}
    for name, text in scripts.items():
        paths[name] = os.path.join(folder, name + ".script")
        with open(paths[name], "w") as f:
            f.write(text)
    bad_line = scripts["bad"].split("\n").index(next(line for line in scripts["bad"].split("\n") if "-0.1x" in line)) + 1

    def choose(path):
        root = browser.call("DOM.getDocument")["root"]["nodeId"]
        node = browser.call("DOM.querySelector", nodeId=root, selector="#script-file")["nodeId"]
        browser.call("DOM.setFileInputFiles", files=[path], nodeId=node)

    browser.open_show(f"{site_url}index.html?fps=60&sound=0&until=2&at=1")
    choose(paths["bad"])
    browser.wait_for("window.sixbit.scripts.length === 1", 30)
    fault = browser.evaluate("window.sixbit.scripts[0].fault")
    shown = browser.evaluate("(() => { const p = document.getElementById('script-problem');"
                             " return p.hidden ? null : p.textContent; })()")
    wanted = f"bad.script:{bad_line}:36: expected a number"
    check(fault.startswith(wanted) and shown is not None and wanted in shown,
          f"a faulty script: the page says {shown!r} (fault {fault!r}), wanted {wanted}")
    choose(paths["good"])
    browser.wait_for("window.sixbit.scripts.length === 2", 30)
    check(browser.evaluate("window.sixbit.scripts[1].fault") == "" and
          browser.evaluate("document.getElementById('script-problem').hidden"),
          "a good script after a faulty one: its fault is still shown")
    marks = browser.evaluate("window.sixbit.marks.length")
    check(marks == 9, f"the script's nine scenes make {marks} marks")
    browser.click("#start")
    browser.wait_for("window.sixbit.state === 'ended'", 300, poll=0.5)
    check(browser.evaluate("window.sixbit.exit_status") == 0,
          "the script's show did not end normally:\n" + browser.evaluate("window.sixbit.output.join('\\n')"))
    page_rgb = rgb_of(base64.b64decode(browser.evaluate("window.sixbit.capture_base64(0)")))
    native_rgb = native_script_shot(args, paths["good"], 1, 2)
    if page_rgb != native_rgb:
        save_pair(args, "script-1s", page_rgb, native_rgb)
    check(page_rgb == native_rgb, "the page's frame at 1 s of the script differs from the native one")

    # Dropped while the show plays: it takes over at once.
    browser.open_show(f"{site_url}index.html?fps=60&sound=0&until=10&at=9.98")
    browser.click("#start")
    browser.wait_for("window.sixbit.demo_time > 1000000", 120, poll=0.02)
    dropped = json.dumps(scripts["dropped"])
    browser.evaluate("(() => { const data = new DataTransfer();"
                     f" data.items.add(new File([{dropped}], 'dropped.script'));"
                     " document.getElementById('player').dispatchEvent(new DragEvent('drop',"
                     " {dataTransfer: data, bubbles: true, cancelable: true})); })()")
    browser.wait_for("window.sixbit.scripts.length === 1", 30)
    at_drop = browser.evaluate("window.sixbit.demo_time") / 1e6
    check(browser.evaluate("window.sixbit.scripts[0].fault") == "", "the dropped script was refused: " +
          browser.evaluate("window.sixbit.scripts[0].fault"))
    browser.wait_for("window.sixbit.state === 'ended'", 300, poll=0.5)
    check(at_drop < 9.9, f"the drop came too late to check ({at_drop:.2f} s)")
    page_rgb = rgb_of(base64.b64decode(browser.evaluate("window.sixbit.capture_base64(0)")))
    native_rgb = native_script_shot(args, paths["dropped"], 9.98, 10)
    check(native_rgb != native_script_shot(args, paths["good"], 9.98, 10),
          "the dropped script's frame at 9.98 s is no different from the other's")
    if page_rgb != native_rgb:
        save_pair(args, "script-dropped", page_rgb, native_rgb)
    check(page_rgb == native_rgb, "after the drop the page's frame at 9.98 s differs from the dropped script's")
    return (f"a faulty script named at line {bad_line}; a good one played from Start as natively; one dropped at "
            f"{at_drop:.2f} s played on")


TESTS = {"pixels": test_pixels, "realtime": test_realtime, "errors": test_errors, "scrub": test_scrub,
         "signs": test_signs, "keys": test_keys, "speech": test_speech, "slider": test_slider, "phone": test_phone,
         "phonelayout": test_phonelayout,
         "fullscreen": test_fullscreen, "media": test_media, "layout": test_layout, "link": test_link,
         "script": test_script}


def main(tests=None, description=None, label=""):
    """Runs the tests named on the command line (all by default) of `tests`
    (default: these), each in a fresh browser; `label` starts their lines."""
    tests = tests or TESTS
    parser = argparse.ArgumentParser(description=description or __doc__.split("\n")[0])
    parser.add_argument("--site", default="build-web")
    parser.add_argument("--native", default="build/sixbit-headless")
    parser.add_argument("--data", default="build/data")
    parser.add_argument("--out", default="build-web-test")
    parser.add_argument("tests", nargs="*", choices=[[], *tests], default=[])
    args = parser.parse_args()
    server = serve.start(args.site)
    site_url = f"http://127.0.0.1:{server.server_port}/"
    passed = failed = 0
    for name in args.tests or list(tests):
        began = time.monotonic()
        browser = None
        try:
            browser = chromium.Chromium()
            summary = tests[name](browser, site_url, args)
            passed += 1
            print(f"PASS {label}{name} ({time.monotonic() - began:.1f} s): {summary}", flush=True)
        except Exception as error:  # every failure is reported, then the next test runs
            failed += 1
            detail = str(error) if isinstance(error, (Failure, chromium.BrowserError)) else traceback.format_exc()
            print(f"FAIL {label}{name} ({time.monotonic() - began:.1f} s): {detail}", flush=True)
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
