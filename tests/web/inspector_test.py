#!/usr/bin/env python3
"""The inspector on the page, in headless Chromium, driven as a user would
(clicks, keys, the pointer, taps on an emulated phone):

open        X before Start opens the panel, which fills in as the show plays
            on the fixed step: the tracks with their cues, the pictures with
            what they hold; the show's canvas at two moments equals the native
            program's screenshots, byte for byte, with the panel open; the
            button in the controls and X close and open it again.
choose      paused in the 3D plane: a click on picture 196 shows it large; the
            pointer over it reads out its pixel, whose six-bit components are
            the screen canvas's own pixel there divided by 4; picture 188 (a
            palette picture) reads out its index; [ and ] step the choice.
phone       on a 390x844 touch screen: a tap on the button opens the panel
            under the player, a tap on a thumbnail shows it large, a tap on
            the picture reads a pixel out.
layout      at 1920x1080, 1280x720 and the phone both ways, with the panel
            open and a picture chosen: the screen and every control inside
            the player, the player beside (or above) the panel, nothing off
            the screen, the large picture within the panel.

    tests/web/inspector_test.py --site build-web --native build/sixbit-headless \\
        --data build/data [--out DIR] [TEST...]

Prints one line per test and "N passed, N failed"; exits 1 on any failure.
"""
import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "web"))
import browser_test  # noqa: E402
from browser_test import check, canvas_rgb, native_screenshot  # noqa: E402

READOUT = re.compile(r"^(\d+) \((\d+), (\d+)\)  (?:index (\d+): )?red (\d+) green (\d+) blue (\d+)$")


def x_key(browser):
    browser.key("x", "KeyX", 88)


def open_panel_state(browser):
    return browser.evaluate("[window.sixbit.inspector.open, !document.getElementById('inspector').hidden,"
                            " document.body.classList.contains('inspecting'),"
                            " document.getElementById('inspector-button').getAttribute('aria-pressed')]")


def test_open(browser, site_url, args):
    moments = [140.5, 141.0]
    at = ",".join(f"{t:g}" for t in moments)
    browser.open_show(f"{site_url}index.html?fps=60&sound=0&start=140&until=141.2&at={at}")
    x_key(browser)
    check(open_panel_state(browser) == [True, True, True, "true"], f"X before Start: {open_panel_state(browser)}")
    browser.click("#start")
    browser.wait_for("window.sixbit.state === 'ended'", 300, poll=0.2)
    check(browser.evaluate("window.sixbit.inspector.updates") > 0, "the panel never filled in")
    # The show's canvas with the panel open: the native frames.
    for k, seconds in enumerate(moments):
        got = browser_test.base64.b64decode(browser.evaluate(f"window.sixbit.capture_base64({k})"))
        check(browser_test.rgb_of(got) == native_screenshot(args, seconds, start=140),
              f"the canvas at {seconds} s with the inspector open differs from the native frame")
    last = browser.evaluate("window.sixbit.inspector.last")
    tracks = browser.evaluate("document.querySelectorAll('#inspector-tracks tr').length")
    check(tracks == 11 and len(last["tracks"]) == 11, f"{tracks} track rows")
    plane = last["tracks"][1]
    check(plane["playing"] and plane["now"]["effect"] == "3D plane" and plane["now"]["dst"] == 188 and
          plane["now"]["values"].startswith("t ") and "camera" in plane["now"]["values"], f"track 1: {plane}")
    labels = browser.evaluate("Object.fromEntries(Array.from(document.querySelectorAll('#inspector .thumb'),"
                              " b => [b.dataset.id, b.getAttribute('aria-label')]))")
    check(labels.get("188") == "Picture 188: 3D plane t1" and labels.get("199") == "Picture 199: not drawn yet" and
          len(labels) >= 16, f"the pictures' labels: {labels}")
    rows = browser.evaluate("document.querySelector('#inspector-tracks').innerText")
    check("3D plane 167 - → 188" in rows and "waits for its start" in rows, f"the tracks: {rows}")
    # The button and X close it and open it again.
    browser.click("#inspector-button")
    check(open_panel_state(browser) == [False, False, False, "false"], "the button did not close the panel")
    x_key(browser)
    check(open_panel_state(browser)[0], "X did not open the panel again")
    x_key(browser)
    check(not open_panel_state(browser)[0], "X did not close the panel again")
    return f"{len(labels)} pictures, 11 tracks; the canvas at {at} s equals the native frames with the panel open"


def point_at(browser, selector, x, y, width, height):
    """The pointer on the middle of pixel (x, y) of a width x height picture shown in the element."""
    box = browser.evaluate(f"(() => {{ const r = document.querySelector('{selector}').getBoundingClientRect();"
                           " return [r.x, r.y, r.width, r.height]; })()")
    browser.mouse_move(box[0] + box[2] * (x + 0.5) / width, box[1] + box[3] * (y + 0.5) / height)


def test_choose(browser, site_url, args):
    browser.emulate(1280, 720)
    browser.open_show(f"{site_url}index.html?fps=60&sound=0&start=140")
    browser.click("#start")
    browser.wait_for("window.sixbit.frames > 10", 60)
    browser.key("k", "KeyK", 75)
    browser.wait_for("window.sixbit.paused", 30)
    x_key(browser)
    browser.wait_for("window.sixbit.inspector.updates > 2", 30)
    browser.click("#inspector .thumb[data-id='196']")
    browser.wait_for("!document.getElementById('inspector-large').hidden", 10)
    check(browser.evaluate("window.sixbit.inspector.chosen") == 196, "the click chose no picture")
    # The large picture at the screen's scale (2 x 1 a pixel) where the panel has room.
    size = browser.evaluate("(() => { const r = document.getElementById('inspector-large-canvas')"
                            ".getBoundingClientRect(); return [r.width, r.height]; })()")
    check(abs(size[0] - 2 * size[1] * 160 / 128) < 1.5, f"the large picture is {size}")

    screen, _ = canvas_rgb(browser)
    readouts = []
    for px, py in [(40, 38), (127, 96), (0, 127), (159, 0)]:
        point_at(browser, "#inspector-large-canvas", px, py, 160, 128)
        browser.wait_for(f"window.sixbit.inspector.readout.startsWith('196 ({px}, {py})')", 10)
        text = browser.evaluate("window.sixbit.inspector.readout")
        shown = browser.evaluate("document.getElementById('inspector-readout').textContent")
        match = READOUT.match(text)
        check(match and shown == text, f"the read-out {text!r}, shown {shown!r}")
        x, y, red, green, blue = (int(match.group(k)) for k in (2, 3, 5, 6, 7))
        # Picture 196 is shown doubled across, in screen rows 56 to 183.
        at = ((56 + y) * 320 + 2 * x) * 3
        check(list(screen[at:at + 3]) == [red * 4, green * 4, blue * 4],
              f"{text}: the screen there is {list(screen[at:at + 3])}")
        readouts.append(text)

    # A palette picture reads out its index.
    browser.click("#inspector .thumb[data-id='188']")
    browser.wait_for("window.sixbit.inspector.chosen === 188", 10)
    point_at(browser, "#inspector-large-canvas", 80, 64, 160, 128)
    browser.wait_for("window.sixbit.inspector.readout.startsWith('188 (80, 64)')", 10)
    text = browser.evaluate("window.sixbit.inspector.readout")
    match = READOUT.match(text)
    check(match and match.group(4) is not None, f"the palette picture's read-out {text!r}")
    readouts.append(text)
    # [ and ] step through the pictures; past the last, back to none.
    order = browser.evaluate("window.sixbit.inspector.last.pictures.map(p => p.id)")
    browser.key("]", "BracketRight", 221)
    check(browser.evaluate("window.sixbit.inspector.chosen") == order[order.index(188) + 1], "] did not step on")
    browser.key("[", "BracketLeft", 219)
    check(browser.evaluate("window.sixbit.inspector.chosen") == 188, "[ did not step back")
    browser.click("#inspector-back")
    check(browser.evaluate("window.sixbit.inspector.chosen") == -1 and
          browser.evaluate("document.getElementById('inspector-large').hidden"), "All pictures did not go back")
    return "; ".join(readouts)


def test_phone(browser, site_url, args):
    browser.emulate(390, 844, 3, True)
    browser.open_show(f"{site_url}index.html?fps=60&sound=0&start=80")
    browser.tap(*browser.element_centre("#start"))
    browser.wait_for("window.sixbit.frames > 10", 60)
    # The controls show after a tap; then the inspector's button.
    browser.tap(*browser.element_centre("#screen"))
    time.sleep(0.3)
    browser.tap(*browser.element_centre("#inspector-button"))
    browser.wait_for("window.sixbit.inspector.open && window.sixbit.inspector.updates > 2", 30)
    layout = browser.evaluate("(() => { const p = document.getElementById('player').getBoundingClientRect(),"
                              " i = document.getElementById('inspector').getBoundingClientRect();"
                              " return [p.bottom, i.top, i.bottom, innerHeight]; })()")
    check(layout[0] <= layout[1] + 0.5 and layout[2] <= layout[3] + 0.5, f"player and panel: {layout}")
    browser.evaluate("document.querySelector('#inspector .thumb[data-id=\"196\"]').scrollIntoView()")
    browser.tap(*browser.element_centre("#inspector .thumb[data-id='196']"))
    browser.wait_for("window.sixbit.inspector.chosen === 196", 10)
    browser.evaluate("document.getElementById('inspector-large-canvas').scrollIntoView()")
    browser.tap(*browser.element_centre("#inspector-large-canvas"))
    browser.wait_for("window.sixbit.inspector.readout.startsWith('196 (')", 10)
    text = browser.evaluate("window.sixbit.inspector.readout")
    check(READOUT.match(text), f"the tapped read-out {text!r}")
    # A tap's pixel stays read out.
    time.sleep(0.3)
    check(browser.evaluate("window.sixbit.inspector.readout").startswith("196 ("), "the tap's read-out went away")
    return text


LAYOUT = """(() => {
  const rect = (e) => e.getBoundingClientRect();
  const player = rect(document.getElementById('player')), panel = rect(document.getElementById('inspector'));
  const screen = rect(document.getElementById('screen'));
  const inside = (r, box) => r.left >= box.left - 0.5 && r.top >= box.top - 0.5 && r.right <= box.right + 0.5 &&
    r.bottom <= box.bottom + 0.5;
  const view = {left: 0, top: 0, right: innerWidth, bottom: innerHeight};
  const controls = Array.from(document.querySelectorAll('#controls button, #controls input, #seek, #clock'))
    .filter(e => e.offsetParent !== null);
  const outside = controls.filter(e => !inside(rect(e), player)).map(e => e.id);
  const overlapping = controls.filter(e => controls.some(o => o !== e && !o.contains(e) && !e.contains(o) && (() => {
    const a = rect(e), b = rect(o);
    return a.left < b.right - 0.5 && b.left < a.right - 0.5 && a.top < b.bottom - 0.5 && b.top < a.bottom - 0.5;
  })())).map(e => e.id);
  const large = rect(document.getElementById('inspector-large-canvas'));
  return {screen_inside: inside(screen, player), outside: outside, overlapping: overlapping,
          apart: player.right <= panel.left + 0.5 || player.bottom <= panel.top + 0.5,
          panel_inside: inside(panel, view), player_inside: inside(player, view),
          large_inside: large.width > 0 && large.left >= panel.left && large.right <= panel.right + 0.5,
          player: [player.width, player.height], screen: [screen.width, screen.height]};
})()"""


def test_layout(browser, site_url, args):
    summary = []
    for name, width, height, scale, touch in browser_test.SCREENS:
        browser.emulate(width, height, scale, touch)
        browser.open_show(f"{site_url}index.html?fps=60&sound=0&start=140")
        browser.evaluate("window.sixbit.inspector.toggle(true)")
        if touch:
            browser.tap(*browser.element_centre("#start"))
        else:
            browser.click("#start")
        browser.wait_for("window.sixbit.inspector.updates > 2", 60)
        browser.evaluate("window.sixbit.inspector.choose(196)")
        time.sleep(0.3)
        got = browser.evaluate(LAYOUT)
        where = f"{name}: {got}"
        check(got["screen_inside"] and got["outside"] == [] and got["overlapping"] == [] and got["apart"] and
              got["panel_inside"] and got["player_inside"] and got["large_inside"], where)
        summary.append(f"{name}: player {round(got['player'][0])}x{round(got['player'][1])},"
                       f" screen {round(got['screen'][0])}x{round(got['screen'][1])}")
    return "; ".join(summary)


TESTS = {"open": test_open, "choose": test_choose, "phone": test_phone, "layout": test_layout}


if __name__ == "__main__":
    sys.exit(browser_test.main(TESTS, __doc__.split("\n")[0], "inspector "))
