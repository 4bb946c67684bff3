#!/usr/bin/env python3
"""Pictures of the page in headless Chromium, as README.md shows it.

    scripts/web/page_shots.py [--site build-web] [--out docs] [NAME...]

Six screens (or those NAMEd), each a fresh browser playing the 3D plane scene on the
browser's clock (without sound), with its controls shown:
- web-1920x1080.png: a desktop screen, just after the volume key (-), the
  volume sign over the picture;
- web-1280x720.png: a laptop screen, paused, the pointer over the seek bar
  (its tip names the time and the scene there);
- web-phone-portrait.png: a phone (390x844 CSS pixels, 3 device pixels
  each, a touch screen) held upright, after a tap on the picture: the
  controls and the large pause button;
- web-phone-landscape.png: the same phone turned, with fit=1 (the picture
  fills the height);
- web-script.png: a laptop screen, paused, after a script with a fault was
  dropped on the page: the fault over the picture, which plays on as it was;
- web-inspector-1280x720.png: the laptop screen, paused, the inspector open
  (X) with the screen picture (196) chosen and the pointer over it.
`./web.sh --shots` writes them into docs/; `./web.sh --test` takes them into
build-web-test/shots after the browser tests, so the script keeps working.
"""
import argparse
import json
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import chromium  # noqa: E402
import serve  # noqa: E402

# name, CSS width and height, device pixels per CSS pixel, touch screen, URL query
SCREENS = [
    ("web-1920x1080", 1920, 1080, 1, False, "start=138&sound=0"),
    ("web-1280x720", 1280, 720, 1, False, "start=138&sound=0"),
    ("web-phone-portrait", 390, 844, 3, True, "start=138&sound=0"),
    ("web-phone-landscape", 844, 390, 3, True, "start=138&sound=0&fit=1"),
    ("web-script", 1280, 720, 1, False, "start=138&sound=0"),
    ("web-inspector-1280x720", 1280, 720, 1, False, "start=138&sound=0"),
]

# The script dropped for web-script.png: a camera waypoint with a typo.
FAULTY_SCRIPT = """sixbit-script 1
picture 167 palbig gfx/palbig.pcx
picture 188 plane
record W1 camera position=4288.5083,3423.8762,-7471.815 rotation=-88,360,-32.4.
track "The plane"
  135 137 "3D plane" palbig - plane W1
end
"""


def drop_script(browser, name, text):
    """A file dropped on the player, as a user drops one from a file manager."""
    browser.evaluate("(() => { const data = new DataTransfer();"
                     f" data.items.add(new File([{json.dumps(text)}], {json.dumps(name)}));"
                     " document.getElementById('player').dispatchEvent(new DragEvent('drop',"
                     " {dataTransfer: data, bubbles: true, cancelable: true})); })()")


def open_page(browser, site_url, width, height, scale, touch, query):
    """The page on an emulated screen, ready to start."""
    browser.emulate(width, height, scale, touch)
    browser.open_show(f"{site_url}index.html?{query}")


def press(browser, touch, selector):
    """A click, or a tap on a touch screen, in the middle of an element."""
    if touch:
        browser.tap(*browser.element_centre(selector))
    else:
        browser.click(selector)


def start_playing(browser, touch):
    press(browser, touch, "#start")
    browser.wait_for("window.sixbit.frames > 30", 60)


def shoot(browser, site_url, screen, out_dir):
    name, width, height, scale, touch, query = screen
    open_page(browser, site_url, width, height, scale, touch, query)
    start_playing(browser, touch)
    time.sleep(1.5)
    if name == "web-1920x1080":
        browser.mouse_move(width / 2, height / 2)
        browser.key("-", "Minus", 189)
        time.sleep(0.3)
    elif name == "web-script":
        browser.key("k", "KeyK", 75)
        browser.wait_for("window.sixbit.paused", 10)
        drop_script(browser, "plane.script", FAULTY_SCRIPT)
        browser.wait_for("window.sixbit.scripts.length === 1", 10)
        time.sleep(1.5)  # the pause sign fades
        browser.mouse_move(width / 2, height * 0.6)
        time.sleep(0.3)
    elif name == "web-1280x720":
        browser.key("k", "KeyK", 75)
        browser.wait_for("window.sixbit.paused", 10)
        time.sleep(1.5)  # the pause sign fades
        box = browser.evaluate("(() => { const r = document.getElementById('track').getBoundingClientRect();"
                               " return [r.x, r.y + r.height / 2, r.width]; })()")
        browser.mouse_move(box[0] + box[2] * 0.79, box[1])
        time.sleep(0.3)
    elif name == "web-inspector-1280x720":
        browser.key("k", "KeyK", 75)
        browser.wait_for("window.sixbit.paused", 10)
        browser.key("x", "KeyX", 88)
        browser.wait_for("window.sixbit.inspector.updates > 2", 10)
        browser.click("#inspector .thumb[data-id='196']")
        browser.wait_for("window.sixbit.inspector.chosen === 196", 10)
        box = browser.evaluate("(() => { const r = document.getElementById('inspector-large-canvas')"
                               ".getBoundingClientRect(); return [r.x, r.y, r.width, r.height]; })()")
        browser.mouse_move(box[0] + box[2] * 0.62, box[1] + box[3] * 0.4)
        time.sleep(1.5)  # the pause sign fades
    else:
        press(browser, touch, "#screen")
        time.sleep(0.5)
    path = os.path.join(out_dir, name + ".png")
    browser.screenshot(path)
    return path


def take_all(site_url, out_dir, names=()):
    os.makedirs(out_dir, exist_ok=True)
    made = []
    for screen in SCREENS:
        if names and screen[0] not in names:
            continue
        with chromium.Chromium() as browser:
            made.append(shoot(browser, site_url, screen, out_dir))
    return made


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--site", default="build-web")
    parser.add_argument("--out", default="docs")
    parser.add_argument("names", nargs="*", choices=[[], *(screen[0] for screen in SCREENS)], default=[])
    args = parser.parse_args()
    server = serve.start(args.site)
    try:
        for path in take_all(f"http://127.0.0.1:{server.server_port}/", args.out, args.names):
            print(path)
    finally:
        server.shutdown()
    return 0


if __name__ == "__main__":
    sys.exit(main())
