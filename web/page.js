// The page around the show. It fetches the asset pack (gzip-compressed) and
// the program, waits for the start button (a browser lets a page make sound
// only after a gesture), then calls the program's main with a command line
// made from the URL parameters:
//   fps=N        the fixed-step clock, frames back to back (tests, benchmarks)
//   start=S      begin at demo time S seconds
//   until=S      end at demo time S seconds
//   sound=0      no music
//   at=T1,T2...  keep the canvas pixels of the first frame reaching each time
//                (and of the first frame after each seek)
// It keeps the screen at the largest whole multiple of 320x240 that fits, in
// device pixels, shows the seek bar with a mark at each scene (dragging it
// seeks), and shows the program's report when the show ends.
// Tests read its state from window.sixbit.
"use strict";

(function () {
  const SCREEN_WIDTH = 320;
  const SCREEN_HEIGHT = 240;
  const SHOW_SECONDS = 185;

  const params = new URLSearchParams(window.location.search);
  const stage = document.getElementById("stage");
  const canvas = document.getElementById("screen");
  const overlay_canvas = document.getElementById("overlay");
  const seek_bar = document.getElementById("seek");
  const played = document.getElementById("played");
  const head = document.getElementById("head");
  const cover = document.getElementById("cover");
  const start_button = document.getElementById("start");
  const status_line = document.getElementById("status");
  const report = document.getElementById("report");
  const clock = document.getElementById("clock");
  const again_button = document.getElementById("again");
  const sound = params.get("sound") !== "0";

  // What a test or a benchmark reads.
  const sixbit = {
    state: "loading",    // loading, ready, playing, ended
    frames: 0,           // frames presented
    demo_time: 0,        // demo microseconds of the last frame
    exit_status: null,   // the program's exit status once it has ended
    output: [],          // the program's lines (standard output and error)
    captures: [],        // {time, frame_time, pixels: Uint8ClampedArray RGBA} per `at` moment
    seeks: [],           // {target_ms, frame_time, pixels} per seek bar move (pixels with `at`)
    marks: [],           // the scene marks, demo milliseconds
    audio_state: "none", // the AudioContext's state after the start button
    music_blocks: () => (window.Module && Module._web_music_blocks ? Module._web_music_blocks() : 0),
    capture_base64: (i, list) => {
      const bytes = sixbit[list || "captures"][i].pixels;
      let text = "";
      for (let k = 0; k < bytes.length; k += 0x8000) {
        text += String.fromCharCode.apply(null, bytes.subarray(k, k + 0x8000));
      }
      return btoa(text);
    },
  };
  window.sixbit = sixbit;

  // ---- the screen's size: whole multiples in device pixels

  function fit_screen() {
    const ratio = window.devicePixelRatio || 1;
    const box = stage.getBoundingClientRect();
    const scale = Math.max(1, Math.floor(Math.min((box.width * ratio) / SCREEN_WIDTH,
                                                  (box.height * ratio) / SCREEN_HEIGHT)));
    canvas.style.width = (SCREEN_WIDTH * scale) / ratio + "px";
    canvas.style.height = (SCREEN_HEIGHT * scale) / ratio + "px";
  }
  window.addEventListener("resize", fit_screen);
  document.addEventListener("fullscreenchange", fit_screen);
  fit_screen();

  function toggle_fullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (stage.requestFullscreen) {
      stage.requestFullscreen().catch(() => {});
    }
  }
  document.getElementById("fullscreen").addEventListener("click", toggle_fullscreen);

  let shots_saved = 0;
  function save_screenshot() {
    canvas.toBlob((blob) => {
      const link = document.createElement("a");
      shots_saved += 1;
      link.download = "sixbit-shot-" + String(shots_saved).padStart(3, "0") + ".png";
      link.href = URL.createObjectURL(blob);
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    }, "image/png");
  }

  // ---- the program's lines and its end

  function show_output(failed) {
    report.textContent = sixbit.output.join("\n");
    report.classList.toggle("failed", failed);
    report.hidden = false;
  }

  function show_ended(status, reason) {
    if (sixbit.state === "ended") return;
    sixbit.state = "ended";
    sixbit.exit_status = status;
    if (reason) sixbit.output.push(reason);
    // 0: the show ended; anything else is a bad URL parameter (2) or a fatal
    // error (3), whose message is among the lines already.
    if (status !== 0) sixbit.output.push("sixbit stopped (exit status " + status + ").");
    cover.hidden = true;
    again_button.hidden = false;
    seek_bar.classList.add("disabled");
    if (window.Module && Module.audio_context) Module.audio_context.close();
    show_output(status !== 0);
  }

  window.addEventListener("error", (event) => show_ended(-1, "The page failed: " + event.message));

  // ---- the moments kept for tests

  const moments = (params.get("at") || "")
    .split(",")
    .filter((t) => t !== "")
    .map(Number)
    .sort((a, b) => a - b);
  let next_moment = 0;
  let context = null;

  let clock_second = -1;
  function frame_shown(frame_time, frames) {
    sixbit.frames = frames;
    sixbit.demo_time = frame_time;
    if (seek_bar.classList.contains("disabled") && sixbit.state === "playing") {
      // The program knows its scenes once its main has run.
      place_marks();
      seek_bar.classList.remove("disabled");
    }
    show_position(frame_time);
    const seek = sixbit.seeks[sixbit.seeks.length - 1];
    if (seek && seek.frame_time === null) {
      seek.frame_time = frame_time;
      if (moments.length > 0) {
        if (!context) context = canvas.getContext("2d");
        seek.pixels = context.getImageData(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT).data;
      }
    }
    // The first frame whose demo time reaches each moment, as the native
    // program's screenshots take it.
    while (next_moment < moments.length && frame_time >= Math.round(moments[next_moment] * 1e6)) {
      if (!context) context = canvas.getContext("2d");
      const pixels = context.getImageData(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT).data;
      sixbit.captures.push({ time: moments[next_moment], frame_time: frame_time, pixels: pixels });
      next_moment += 1;
    }
    const second = Math.floor(frame_time / 1e6);
    if (second !== clock_second) {
      clock_second = second;
      const at = (s) => Math.floor(s / 60) + ":" + String(s % 60).padStart(2, "0");
      clock.textContent = at(Math.max(0, second)) + " / " + at(SHOW_SECONDS);
    }
  }

  // ---- the seek bar: the position, the scene marks, dragging

  let dragging = false;

  function show_position(frame_time) {
    if (dragging) return;
    const percent = Math.min(100, Math.max(0, frame_time / 1e4 / SHOW_SECONDS)) + "%";
    played.style.width = percent;
    head.style.left = percent;
  }

  function place_marks() {
    const count = Module._web_scene_count();
    for (let i = 0; i < count; i++) {
      const ms = Module._web_scene_start(i);
      sixbit.marks.push(ms);
      const mark = document.createElement("div");
      mark.className = "mark";
      mark.style.left = (ms / 10 / SHOW_SECONDS) + "%";
      seek_bar.insertBefore(mark, head);
    }
  }

  // A seek to where the pointer is on the bar, in whole milliseconds; a drag
  // asks for one at every move, and the program takes the last one asked
  // for at each frame.
  function seek_to_pointer(event) {
    const box = seek_bar.getBoundingClientRect();
    const fraction = Math.min(1, Math.max(0, (event.clientX - box.left) / box.width));
    const target_ms = Math.round(fraction * SHOW_SECONDS * 1000);
    played.style.width = head.style.left = fraction * 100 + "%";
    if (sixbit.seeks.length > 0 && sixbit.seeks[sixbit.seeks.length - 1].frame_time === null) sixbit.seeks.pop();
    sixbit.seeks.push({ target_ms: target_ms, frame_time: null, pixels: null });
    Module._web_seek(target_ms);
  }

  seek_bar.addEventListener("pointerdown", (event) => {
    if (sixbit.state !== "playing" || seek_bar.classList.contains("disabled")) return;
    dragging = true;
    seek_bar.setPointerCapture(event.pointerId);
    seek_to_pointer(event);
  });
  seek_bar.addEventListener("pointermove", (event) => {
    if (dragging) seek_to_pointer(event);
  });
  const end_drag = () => { dragging = false; };
  seek_bar.addEventListener("pointerup", end_drag);
  seek_bar.addEventListener("pointercancel", end_drag);

  // ---- the command line from the URL

  function command_line() {
    const args = ["--no-menu"];
    if (params.has("fps")) args.push("--fixed-fps", params.get("fps"));
    if (params.has("start")) args.push("--start", params.get("start"));
    if (params.has("until")) args.push("--until", params.get("until"));
    if (!sound) args.push("-nosound");
    return args;
  }

  // ---- start

  function start() {
    start_button.disabled = true;
    if (sound) {
      // Made inside the click, so the browser lets it play.
      try {
        Module.audio_context = new AudioContext({ sampleRate: 44100 });
        Module.audio_context.resume();
      } catch (error) {
        sixbit.output.push("No sound: this browser cannot play at 44,100 Hz (" + error.message + ")");
        Module.audio_context = null;
      }
      if (Module.audio_context) {
        const audio = Module.audio_context;
        sixbit.audio_state = audio.state;
        audio.onstatechange = () => { sixbit.audio_state = audio.state; };
      }
    }
    cover.hidden = true;
    sixbit.state = "playing";
    canvas.focus();
    Module.callMain(command_line());
  }
  start_button.addEventListener("click", start);
  again_button.addEventListener("click", () => window.location.reload());

  // ---- loading: the asset pack, then the program

  async function fetch_pack() {
    const response = await fetch("sixbit.data.gz");
    if (!response.ok) throw new Error("sixbit.data.gz: " + response.status + " " + response.statusText);
    const total = Number(response.headers.get("Content-Length")) || 0;
    const reader = response.body.getReader();
    const chunks = [];
    let got = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      chunks.push(value);
      got += value.length;
      if (total > 0) start_button.textContent = "Loading… " + Math.floor((100 * got) / total) + "%";
    }
    const unpacked = new Blob(chunks).stream().pipeThrough(new DecompressionStream("gzip"));
    return new Response(unpacked).arrayBuffer();
  }

  function load_program(pack) {
    window.Module = {
      canvas: canvas,
      overlay_canvas: overlay_canvas,
      toggle_fullscreen: toggle_fullscreen,
      save_screenshot: save_screenshot,
      frame_shown: frame_shown,
      getPreloadedPackage: () => pack,
      print: (line) => sixbit.output.push(line),
      printErr: (line) => sixbit.output.push(line),
      // Every end of the program, normal or fatal, is an exit.
      quit: (status, thrown) => {
        show_ended(status);
        throw thrown;
      },
      onAbort: (what) => show_ended(-1, "The program stopped: " + what),
      onRuntimeInitialized: () => {
        sixbit.state = "ready";
        start_button.textContent = "Start";
        start_button.disabled = false;
        start_button.focus();
      },
    };
    const script = document.createElement("script");
    script.src = "sixbit.js";
    script.onerror = () => show_ended(-1, "Cannot load sixbit.js");
    document.body.appendChild(script);
  }

  if (typeof DecompressionStream === "undefined" || typeof WebAssembly === "undefined") {
    status_line.textContent = "This browser is too old to play the show (it needs WebAssembly and DecompressionStream).";
  } else {
    fetch_pack().then(load_program, (error) => {
      start_button.textContent = "Cannot load";
      status_line.textContent = "The show's data could not be loaded: " + error.message;
    });
  }
})();
