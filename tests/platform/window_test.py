#!/usr/bin/env python3
"""The program in a real window, on a virtual X display (Xvfb) of 1024x768
with no window manager, driven by real key presses (xdotool), its window
and the whole screen read back with ImageMagick's import:

- paused, F12 saves sixbit-shot-001.png and shows a sign in the middle of
  the window (the window is the saved picture, scaled, but there); after
  its fade the window is exactly the picture scaled by the window's scale;
- F12 where the picture cannot be written shows a larger sign (the reason
  under the symbol), and no file;
- F11 puts the picture, scaled by 3, in the middle of the otherwise black
  screen, although no window manager moves the window there; F11 again
  gives back the window of the start, in its place, as do ten toggles more
  in a row;
- Escape ends the show with its report.

    tests/platform/window_test.py [--program build/sixbit] [--data build/data]

Prints what it saw and "N passed, N failed"; exits 1 on a failure.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

SCREEN_W, SCREEN_H = 1024, 768
WIDTH, HEIGHT = 320, 240
WINDOW_SCALE = 2      # the largest that fits 1024x768 with room for decorations
FULLSCREEN_SCALE = 3  # the largest that fits 1024x768


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def run(command, env, timeout=30):
    """A command's output. With the program as its only client gone (a window
    made anew), the X server starts over and refuses connections for some
    milliseconds: a command that could not connect is run again."""
    for tries in range(10):
        done = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout)
        said = done.stderr.decode(errors="replace")
        if done.returncode == 0 or not ("open display" in said or "open X server" in said):
            break
        time.sleep(0.1)
    check(done.returncode == 0, f"{' '.join(command)} failed ({done.returncode}): {said}")
    return done.stdout


def start_display():
    """Xvfb on the first free display number, which it writes to a pipe once it takes connections."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{SCREEN_W}x{SCREEN_H}x24",
                               "-nolisten", "tcp"], pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    with os.fdopen(read_end, "rb") as pipe:
        while not number.endswith(b"\n"):
            got = pipe.read(1)
            if not got:
                server.kill()
                raise Failure("Xvfb ended before it took connections")
            number += got
    return server, ":" + number.decode().strip()


def pixels(env, *what):
    """8-bit RGB bytes of a window (or of the root) as ImageMagick's import reads it."""
    return run(["import", "-window", *what, "-depth", "8", "rgb:-"], env)


def picture_rgb(path):
    return run(["convert", path, "-depth", "8", "rgb:-"], os.environ)


def scaled(rgb, scale):
    rows = []
    for y in range(HEIGHT):
        row = b"".join(rgb[(y * WIDTH + x) * 3:(y * WIDTH + x) * 3 + 3] * scale for x in range(WIDTH))
        rows.extend([row] * scale)
    return b"".join(rows)


def differing_box(a, b, width):
    """The box (left, top, right, bottom) of the pixels where two pictures of `width` differ; None if none."""
    box = None
    for k in range(0, len(a), 3):
        if a[k:k + 3] != b[k:k + 3]:
            x, y = (k // 3) % width, (k // 3) // width
            box = (x, y, x, y) if box is None else (min(box[0], x), min(box[1], y), max(box[2], x), max(box[3], y))
    return box


def wait_until(what, condition, timeout=15):
    began = time.monotonic()
    while True:
        got = condition()
        if got:
            return got
        if time.monotonic() - began > timeout:
            raise Failure(f"waited {timeout} s for {what}")
        time.sleep(0.2)


def window_test(args, env, workdir):
    results = []
    program = subprocess.Popen([os.path.abspath(args.program), "--data", os.path.abspath(args.data), "-nosound",
                                "--no-menu", "--start", "140"], cwd=workdir, env=env, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT)
    try:
        # The program's window: a new one after each fullscreen toggle.
        def find_window():
            return run(["xdotool", "search", "--sync", "--name", "^sixbit$"], env, timeout=30).split()[0].decode()

        window = find_window()

        def corner():
            # "Position: 192,144 (screen: 0)" and "Geometry: 640x480"; none
            # while the window is being made anew.
            try:
                lines = run(["xdotool", "getwindowgeometry", find_window()], env).decode().split()
            except Failure:
                return None
            x, y = lines[lines.index("Position:") + 1].split(",")
            w, h = lines[lines.index("Geometry:") + 1].split("x")
            return int(x), int(y), int(w), int(h)

        started = corner()
        wanted = ((SCREEN_W - WIDTH * WINDOW_SCALE) // 2, (SCREEN_H - HEIGHT * WINDOW_SCALE) // 2,
                  WIDTH * WINDOW_SCALE, HEIGHT * WINDOW_SCALE)
        check(started == wanted, f"the window is at {started}, wanted {wanted}")
        # Keys go to the window under the pointer when nothing manages the focus.
        run(["xdotool", "mousemove", "--window", window, "20", "20"], env)
        run(["xdotool", "key", "p"], env)
        paused_at = time.monotonic()
        last = [None]

        def held_still():
            # The pause sign faded, and the same picture twice.
            now = pixels(env, window)
            still = now == last[0] and time.monotonic() - paused_at > 1.5
            last[0] = now
            return still

        wait_until("the show held by P", held_still)

        held = pixels(env, window)
        run(["xdotool", "key", "F12"], env)
        signed = wait_until("the screenshot's sign", lambda: (lambda now: now != held and now)(pixels(env, window)),
                            timeout=5)
        shot = os.path.join(workdir, "sixbit-shot-001.png")
        check(os.path.exists(shot), "F12 saved no sixbit-shot-001.png")
        picture = picture_rgb(shot)
        check(len(picture) == WIDTH * HEIGHT * 3, "the screenshot is not 320x240")
        in_window = scaled(picture, WINDOW_SCALE)
        check(held == in_window, "the window before F12 is not the saved picture, scaled")
        saved_box = differing_box(signed, in_window, WIDTH * WINDOW_SCALE)
        middle = (WIDTH * WINDOW_SCALE // 2, HEIGHT * WINDOW_SCALE // 2)
        check(saved_box is not None and saved_box[0] < middle[0] < saved_box[2] and
              saved_box[1] < middle[1] < saved_box[3], f"no sign in the middle of the window after F12 ({saved_box})")
        wait_until("the sign's fade", lambda: pixels(env, window) == in_window, timeout=5)
        results.append(f"F12 saved the held frame with a sign at {saved_box}, gone after its fade")

        # A name that cannot be written (a link into a missing folder).
        os.symlink("/nonexistent-folder/shot.png", os.path.join(workdir, "sixbit-shot-002.png"))
        run(["xdotool", "key", "F12"], env)
        failed_box = wait_until("the failure's sign", lambda: differing_box(pixels(env, window), in_window,
                                                                              WIDTH * WINDOW_SCALE), timeout=5)
        check(failed_box[2] - failed_box[0] > saved_box[2] - saved_box[0] and
              failed_box[3] - failed_box[1] > saved_box[3] - saved_box[1],
              f"the failure's sign {failed_box} is not the larger one (saved: {saved_box})")
        check(not os.path.exists("/nonexistent-folder"), "a folder was made for the failed screenshot")
        wait_until("the sign's fade", lambda: pixels(env, window) == in_window, timeout=5)
        results.append(f"F12 that cannot write shows its reason's sign at {failed_box}")

        # Fullscreen without a window manager: the picture in the middle.
        run(["xdotool", "key", "F11"], env)
        scale = FULLSCREEN_SCALE
        left, top = (SCREEN_W - WIDTH * scale) // 2, (SCREEN_H - HEIGHT * scale) // 2
        big = scaled(picture, scale)
        row_bytes = WIDTH * scale * 3
        whole = bytearray(SCREEN_W * SCREEN_H * 3)
        for y in range(HEIGHT * scale):
            at = ((top + y) * SCREEN_W + left) * 3
            whole[at:at + row_bytes] = big[y * row_bytes:(y + 1) * row_bytes]
        whole = bytes(whole)
        last = [None]

        def whole_screen_right():
            last[0] = pixels(env, "root")
            return last[0] == whole

        try:
            wait_until("the picture in the middle of the screen", whole_screen_right)
        except Failure:
            box = differing_box(last[0], whole, SCREEN_W)
            raise Failure(f"in fullscreen the screen differs from the picture scaled by {scale} in its middle, "
                          f"within {box}; the window is at {corner()}")
        results.append(f"F11: the picture scaled by {scale} at ({left}, {top}) on a black screen, no window manager")

        run(["xdotool", "key", "F11"], env)
        wait_until("the window back in its place", lambda: corner() == started)
        wait_until("the picture in the window", lambda: pixels(env, find_window()) == in_window)
        results.append(f"F11 again: the window of the start at {started[:2]}")

        # Ten toggles more, each a new window while the X server, its only
        # client gone, may be starting over; each shows the held frame.
        for toggle in range(10):
            run(["xdotool", "key", "F11"], env)
            if toggle % 2:
                wait_until(f"toggle {toggle + 1} of ten", lambda: corner() == started and
                           pixels(env, find_window()) == in_window or program.poll() is not None)
            else:
                wait_until(f"toggle {toggle + 1} of ten", lambda: pixels(env, "root") == whole or
                           program.poll() is not None)
            check(program.poll() is None, "the program ended while toggling fullscreen")
        results.append("ten toggles more, each in place")

        run(["xdotool", "key", "Escape"], env)
        output, _ = program.communicate(timeout=30)
        output = output.decode(errors="replace")
        check(program.returncode == 0 and "Frames rendered in" in output,
              f"Escape: exit status {program.returncode}, output:\n{output}")
        check("cannot write" in output and "screenshot saved to" in output, f"the screenshots' lines:\n{output}")
        results.append("Escape ended the show with its report")
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()
    return results


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--program", default="build/sixbit")
    parser.add_argument("--data", default="build/data")
    args = parser.parse_args()
    missing = [tool for tool in ("Xvfb", "xdotool", "import", "convert") if shutil.which(tool) is None]
    if missing:
        print(f"FAIL window: missing {', '.join(missing)} (scripts/install-deps.sh --window installs them)")
        print("0 passed, 1 failed")
        return 1
    server, display = start_display()
    workdir = tempfile.mkdtemp(prefix="sixbit-window-")
    env = dict(os.environ, DISPLAY=display)
    env.pop("WAYLAND_DISPLAY", None)
    env.pop("SDL_VIDEODRIVER", None)
    began = time.monotonic()
    try:
        results = window_test(args, env, workdir)
        print(f"PASS window ({time.monotonic() - began:.1f} s): " + "; ".join(results))
        print("1 passed, 0 failed")
        return 0
    except (Failure, subprocess.SubprocessError, OSError) as error:
        print(f"FAIL window ({time.monotonic() - began:.1f} s): {error}")
        print("0 passed, 1 failed")
        return 1
    finally:
        server.terminate()
        server.wait()
        shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
