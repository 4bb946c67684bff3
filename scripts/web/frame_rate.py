#!/usr/bin/env python3
"""The frame rate the browser build holds, in headless Chromium.

    scripts/web/frame_rate.py [--site build-web] [--seconds 10] [--windows 0,71,135,155] [--until S] [--inspector]

Two measures:
- held: the page on the browser's clock (as a viewer sees it, with the
  music), for --seconds from each start time in --windows; the frames per
  second of wall time, the frame intervals (median, 99th percentile,
  longest) and the page's main thread's work a frame (script, style, layout
  and paint: DevTools' TaskDuration), which a busy machine does not inflate
  as it does the intervals. Headless Chromium paces frames at 60 per second,
  so 60 is the goal and the ceiling.
- unpaced: the whole show (or up to --until) on the fixed step (fps=60), frames back to back;
  the frames per second the program can make, and the program's own report
  (average time per call of the present and the six most expensive renders).
With --inspector, the inspector is open in both, and the held runs also give
what it costs a frame: the program's inspection and the whole update of the
panel (the pictures put on their canvases, the texts), in milliseconds.
"""
import argparse
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import chromium  # noqa: E402
import serve  # noqa: E402

# Records the browser's time of every frame the program shows.
RECORD_FRAMES = """(() => {
  window.frame_times = [];
  const shown = Module.frame_shown;
  Module.frame_shown = (t, n) => { window.frame_times.push(performance.now()); shown(t, n); };
})()"""


# Sums what the inspector costs at each of its updates.
RECORD_INSPECTOR = """(() => {
  window.inspector_costs = {program: 0, panel: 0, updates: 0};
  const tick = () => {
    const i = window.sixbit.inspector;
    if (i.updates > window.inspector_costs.updates) {
      window.inspector_costs.program += i.cost_ms;
      window.inspector_costs.panel += i.update_ms;
      window.inspector_costs.updates = i.updates;
    }
    requestAnimationFrame(tick);
  };
  window.sixbit.inspector.toggle(true);
  requestAnimationFrame(tick);
})()"""


def held(browser, url, start, seconds, inspector):
    browser.open_show(f"{url}index.html?start={start}")
    browser.evaluate(RECORD_FRAMES)
    if inspector:
        browser.evaluate(RECORD_INSPECTOR)
    browser.call("Performance.enable")
    browser.click("#start")
    browser.wait_for("window.frame_times.length > 0", 30)
    busy = lambda: next(m["value"] for m in browser.call("Performance.getMetrics")["metrics"]
                        if m["name"] == "TaskDuration")
    frames_before, busy_before = browser.evaluate("window.frame_times.length"), busy()
    time.sleep(seconds)
    frames_after, busy_after = browser.evaluate("window.frame_times.length"), busy()
    work = (busy_after - busy_before) * 1000 / max(1, frames_after - frames_before)
    times = browser.evaluate("window.frame_times")
    gaps = sorted(b - a for a, b in zip(times, times[1:]))
    rate = (len(times) - 1) / ((times[-1] - times[0]) / 1000)
    costs = browser.evaluate("window.inspector_costs || null")
    cost = ""
    if costs and costs["updates"] > 0:
        cost = f"  inspector {costs['program'] / costs['updates']:.2f} ms, panel {costs['panel'] / costs['updates']:.2f} ms"
    return rate, gaps[len(gaps) // 2], gaps[int(len(gaps) * 0.99)], gaps[-1], work, cost


def unpaced(browser, url, until, inspector):
    browser.open_show(f"{url}index.html?fps=60&sound=0" + (f"&until={until:g}" if until else ""))
    if inspector:
        browser.evaluate("window.sixbit.inspector.toggle(true)")
    browser.click("#start")
    began = time.monotonic()
    browser.wait_for("window.sixbit.state === 'ended'", 1800, poll=0.2)
    wall = time.monotonic() - began
    frames = browser.evaluate("window.sixbit.frames")
    return frames, wall, browser.evaluate("window.sixbit.output.join('\\n')")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--site", default="build-web")
    parser.add_argument("--seconds", type=float, default=10.0)
    parser.add_argument("--windows", default="0,71,135,155", help="start times in seconds")
    parser.add_argument("--until", type=float, default=0, help="end of the unpaced run (default: the whole show)")
    parser.add_argument("--inspector", action="store_true", help="with the inspector open")
    args = parser.parse_args()
    server = serve.start(args.site)
    url = f"http://127.0.0.1:{server.server_port}/"
    print(f"Headless Chromium, {os.cpu_count()} cores; the page at {url}")
    print(f"held on the browser's clock, {args.seconds:g} s each" + (", the inspector open:" if args.inspector else ":"))
    print("  from      frames/s  median ms  99% ms  longest ms  work ms")
    for start in [float(s) for s in args.windows.split(",")]:
        with chromium.Chromium() as browser:
            rate, median, p99, longest, work, cost = held(browser, url, start, args.seconds, args.inspector)
        print(f"  {start:6.1f} s  {rate:8.1f}  {median:9.1f}  {p99:6.1f}  {longest:10.1f}  {work:7.2f}{cost}",
              flush=True)
    with chromium.Chromium() as browser:
        frames, wall, report = unpaced(browser, url, args.until, args.inspector)
    played = f"up to {args.until:g} s" if args.until else "the whole show"
    print(f"unpaced, {played} on the fixed step: {frames} frames in {wall:.1f} s = {frames / wall:.0f} frames/s")
    print("  " + report.replace("\n", "\n  "))
    server.shutdown()


if __name__ == "__main__":
    main()
