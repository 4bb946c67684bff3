// The page around the show: a player. It checks the URL parameters, fetches
// the asset pack (gzip-compressed) and the program, waits for the start
// button (a browser lets a page make sound only after a gesture), then calls
// the program's main with a command line made from the URL parameters:
//   fps=N        the fixed-step clock, frames back to back (tests, benchmarks)
//   start=S      begin at demo time S seconds
//   until=S      end at demo time S seconds
//   sound=0      no music (sound=1: music, the default)
//   fit=1        fill the window, keeping the shape (fit=0: whole multiples)
//   at=T1,T2...  keep the canvas pixels of the first frame reaching each time
//                (and of the first frame after each seek)
// The controls talk to the program through its exported functions: key
// presses (web_key), commands (web_command), seeks and the volume; each frame
// the program calls frame_shown, and the page reads the pause, mute and
// volume back. The program tells the page of each sign it shows (sign_said:
// the live region says it) and of the sign drawn (sign_drawn); the page tells
// it where its large button is (web_big_button). A script of the show, from
// the file picker or dropped on the page, goes to web_load_script: before
// Start it is what Start plays, while the show plays it plays on at once; its
// fault shows over the stage. Tests read its state from window.sixbit.
"use strict";

(function () {
  const SCREEN_WIDTH = 320;
  const SCREEN_HEIGHT = 240;
  const SHOW_SECONDS = 185;
  const SHOW_MS = SHOW_SECONDS * 1000;
  const HIDE_AFTER_MS = 3000;        // controls hide after this long without input while playing
  const SLIDER_STEP_MS = 5000;       // the seek slider's arrows
  const SLIDER_PAGE_MS = 30000;      // its Page Up and Page Down
  const SECOND_CLICK_MS = 300;       // a click or tap waits this long for a second one
  const FURTHER_TAP_MS = 600;        // after a double tap's seek, taps on its side within this seek again
  const SAY_AFTER_MS = 250;          // the live region speaks after this long without another change

  // Commands of the program's controls (core/controls.h).
  const CMD_MUTE = 11;
  const CMD_JUMP_BACK = 12;
  const CMD_JUMP_FORWARD = 13;
  const CMD_NEXT_SCENE = 14;
  const CMD_PREVIOUS_SCENE = 15;
  const CMD_PLAY = 16;
  const CMD_HOLD = 17;
  // What web_key says a key is (platform/web/web_keys.h).
  const KEY_ACTION_INPUT = 1;
  const KEY_ACTION_FULLSCREEN = 2;
  const KEY_ACTION_SCREENSHOT = 3;
  // The signs the program shows (platform/platform.h).
  const SIGN_PAUSED = 1;
  const SIGN_PLAYING = 2;
  const SIGN_VOLUME = 3;
  const SIGN_MUTED = 4;
  const SIGN_SEEK_BACK = 5;
  const SIGN_SEEK_FORWARD = 6;

  // The page's own state besides what window.sixbit shows.
  let hide_timer = 0;                  // hides the controls
  let pointer_over_controls = false;
  let dragging = false;                // the seek bar's head
  let fit = false;                     // fit=1 and the fit button

  const $ = (id) => document.getElementById(id);
  const player = $("player");
  const screen_box = $("screen-box");
  const canvas = $("screen");
  const overlay_canvas = $("overlay");
  const cover = $("cover");
  const start_button = $("start");
  const status_line = $("status");
  const end_panel = $("end");
  const report = $("report");
  const again_button = $("again");
  const controls = $("controls");
  const seek_bar = $("seek");
  const track = $("track");
  const played = $("played");
  const head = $("head");
  const tip = $("tip");
  const clock = $("clock");
  const scene_label = $("scene");
  const play_button = $("play");
  const big_play = $("big-play");
  const previous_button = $("previous");
  const next_button = $("next");
  const mute_button = $("mute");
  const volume_slider = $("volume");
  const help = $("help");
  const help_button = $("help-button");
  const link_button = $("link");
  const fit_button = $("fit");
  const fullscreen_button = $("fullscreen");
  const toast = $("toast");
  const said = $("said");
  const music_out = $("music-out");
  const script_button = $("script");
  const cover_script = $("cover-script");
  const script_file = $("script-file");
  const script_problem = $("script-problem");

  // ---- icons: our own shapes, 24x24

  const ICONS = {
    play: '<path d="M8 5v14l11-7z"/>',
    pause: '<path d="M6 5h4v14H6zM14 5h4v14h-4z"/>',
    previous: '<path d="M6 6h2v12H6zM9.5 12L18 18V6z"/>',
    next: '<path d="M16 6h2v12h-2zM6 18l8.5-6L6 6z"/>',
    sound: '<path d="M3 9h4l5-4v14l-5-4H3z"/><path d="M15 9a4 4 0 0 1 0 6M17.5 6.5a7.5 7.5 0 0 1 0 11" ' +
      'fill="none" stroke="currentColor" stroke-width="2" stroke-linecap="round"/>',
    muted: '<path d="M3 9h4l5-4v14l-5-4H3z"/><path d="M16 9l6 6M22 9l-6 6" fill="none" stroke="currentColor" ' +
      'stroke-width="2" stroke-linecap="round"/>',
    help: '<circle cx="12" cy="12" r="9.5" fill="none" stroke="currentColor" stroke-width="2"/>' +
      '<text x="12" y="17" text-anchor="middle" font-size="14" font-weight="700" font-family="sans-serif">?</text>',
    link: '<g fill="none" stroke="currentColor" stroke-width="2" transform="rotate(-45 12 12)">' +
      '<rect x="2" y="8.5" width="11" height="7" rx="3.5"/><rect x="11" y="8.5" width="11" height="7" rx="3.5"/></g>',
    fit: '<path d="M2.5 6.5h19v11h-19z" fill="none" stroke="currentColor" stroke-width="2"/>' +
      '<path d="M5.5 12l3.5-3v6zM18.5 12l-3.5-3v6z"/>',
    whole: '<path d="M2.5 6.5h19v11h-19z" fill="none" stroke="currentColor" stroke-width="2"/>' +
      '<path d="M10.5 12l-3.5-3v6zM13.5 12l3.5-3v6z"/>',
    fullscreen: '<path d="M4 4h6v2H6v4H4zM20 4v6h-2V6h-4V4zM4 20v-6h2v4h4v2zM20 20h-6v-2h4v-4h2z"/>',
    leave_fullscreen: '<path d="M8 4h2v6H4V8h4zM14 4h2v4h4v2h-6zM4 14h6v6H8v-4H4zM14 14h6v2h-4v4h-2z"/>',
    close: '<path d="M6 6l12 12M18 6L6 18" fill="none" stroke="currentColor" stroke-width="2" stroke-linecap="round"/>',
    script: '<path d="M6 2.5h8.5l4 4v15h-12.5z" fill="none" stroke="currentColor" stroke-width="2" stroke-linejoin="round"/>' +
      '<path d="M9 10h7M9 13.5h7M9 17h5" stroke="currentColor" stroke-width="1.6"/>',
  };
  function set_icon(button, name, label, key) {
    const svg = '<svg viewBox="0 0 24 24" aria-hidden="true" focusable="false">' + ICONS[name] + "</svg>";
    if (button.dataset.icon !== name) {
      button.innerHTML = svg;
      button.dataset.icon = name;
    }
    button.setAttribute("aria-label", label);
    button.title = key ? label + " (" + key + ")" : label;
  }
  set_icon(previous_button, "previous", "Previous scene", "Shift+N");
  set_icon(next_button, "next", "Next scene", "N");
  set_icon(play_button, "play", "Play");
  set_icon(big_play, "pause", "Pause");
  set_icon(mute_button, "sound", "Mute", "M");
  set_icon(help_button, "help", "Keys", "?");
  set_icon(link_button, "link", "Copy a link to this moment");
  set_icon($("help-close"), "close", "Close the keys");
  set_icon(script_button, "script", "Load a script");
  set_icon($("script-problem-close"), "close", "Close the script's fault");

  // ---- the URL parameters, checked before anything starts

  const params = new URLSearchParams(window.location.search);
  const NUMBER = /^(\d+(\.\d*)?|\.\d+)$/;
  const seconds_in_show = (text, top_inclusive) =>
    NUMBER.test(text) && (top_inclusive ? Number(text) <= SHOW_SECONDS : Number(text) < SHOW_SECONDS);
  // Each parameter: whether its value is good, and what it takes.
  const RULES = {
    fps: [(v) => /^\d+$/.test(v) && Number(v) >= 1 && Number(v) <= 1000,
      "a whole number of frames per second from 1 to 1000, such as fps=60"],
    start: [(v) => seconds_in_show(v, false), "a time in seconds from 0 to just under 185, such as start=135"],
    until: [(v) => seconds_in_show(v, true) && Number(v) > 0, "a time in seconds from 0 to 185, such as until=156"],
    sound: [(v) => v === "0" || v === "1", "0 (no music) or 1 (music)"],
    fit: [(v) => v === "0" || v === "1", "1 (fill the window) or 0 (whole multiples of 320x240)"],
    at: [(v) => v.split(",").every((t) => seconds_in_show(t, true)),
      "a list of times in seconds from 0 to 185 with commas between them, such as at=12,80.5"],
  };
  const problems = [];
  const bad = new Set();
  for (const [name, [good, takes]] of Object.entries(RULES)) {
    if (!params.has(name)) continue;
    const value = params.get(name);
    if (!good(value)) {
      problems.push("The link says " + name + "=" + value + ", which the show cannot use: " + name + " takes " + takes + ".");
      bad.add(name);
    }
  }
  if (!bad.has("start") && !bad.has("until") && params.has("until") &&
      Number(params.get("until")) <= Number(params.get("start") || 0)) {
    problems.push("The link says until=" + params.get("until") + ", which the show cannot use: until takes a time " +
      "after start (" + (params.get("start") || "0") + " s).");
    bad.add("until");
  }
  const sound = params.get("sound") !== "0";
  // Where the show begins, for the clock and a link before the first frame.
  const start_ms = bad.has("start") ? 0 : Number(params.get("start") || 0) * 1000;
  fit = params.get("fit") === "1";

  // What a test or a benchmark reads.
  const sixbit = {
    state: "loading",    // loading, ready, playing, ended (also "refused" for a bad URL parameter)
    frames: 0,           // frames presented
    demo_time: 0,        // demo microseconds of the last frame
    paused: false,       // as the program has it after the last frame
    exit_status: null,   // the program's exit status once it has ended
    output: [],          // the program's lines (standard output and error)
    problems: problems,  // what is wrong with the URL parameters
    captures: [],        // {time, frame_time, pixels: Uint8ClampedArray RGBA} per `at` moment
    seeks: [],           // {target_ms, frame_time, pixels} per seek asked for by the page (pixels with `at`)
    marks: [],           // the scene marks: {ms, name}
    scripts: [],         // the scripts loaded: {name, fault} ("" when it plays)
    links: [],           // the links copied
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

  // ---- times as the clock shows them: m:ss.t, cut down to the tenth

  function clock_text(ms) {
    const tenths = Math.floor(Math.max(0, ms) / 100);
    return Math.floor(tenths / 600) + ":" + String(Math.floor(tenths / 10) % 60).padStart(2, "0") + "." + (tenths % 10);
  }
  const SHOW_CLOCK = clock_text(SHOW_MS);

  function scene_at(ms) {
    let name = "";
    for (const mark of sixbit.marks) if (mark.ms <= ms) name = mark.name;
    return name;
  }

  // ---- layout: the picture at the largest whole multiple of 320x240 that
  // fits in device pixels (or, with fit, the largest size of its shape);
  // the controls under it where that costs the picture nothing, over its
  // bottom otherwise.

  function layout() {
    const ratio = window.devicePixelRatio || 1;
    const width = player.clientWidth;
    const height = player.clientHeight;
    const controls_height = controls.offsetHeight;
    const size = (room) => {
      if (fit) {
        const s = Math.max(0, Math.min(width / SCREEN_WIDTH, room / SCREEN_HEIGHT));
        return [SCREEN_WIDTH * s, SCREEN_HEIGHT * s];
      }
      const scale = Math.max(1, Math.floor(Math.min((width * ratio) / SCREEN_WIDTH, (room * ratio) / SCREEN_HEIGHT)));
      return [(SCREEN_WIDTH * scale) / ratio, (SCREEN_HEIGHT * scale) / ratio];
    };
    const [w, h] = size(height);
    const [w_clear, h_clear] = size(height - controls_height);
    let top;
    if (w_clear >= w - 0.5 && h_clear >= h - 0.5) {
      top = Math.max(0, (height - h - controls_height) / 2);
      controls.style.top = top + h + "px";
      controls.style.bottom = "auto";
      player.classList.add("controls-below");
    } else {
      top = (height - h) / 2;
      controls.style.top = "auto";
      controls.style.bottom = "0";
      player.classList.remove("controls-below");
    }
    // Whole device pixels, so each screen pixel stays a whole block.
    const left = Math.round(((width - w) / 2) * ratio) / ratio;
    top = Math.round(top * ratio) / ratio;
    screen_box.style.left = left + "px";
    screen_box.style.top = top + "px";
    screen_box.style.width = w + "px";
    screen_box.style.height = h + "px";
    // Where the panels over the stage and the large button go.
    player.style.setProperty("--stage-height", (player.classList.contains("controls-below") ?
      top + h : height - controls_height) + "px");
    player.style.setProperty("--picture-left", left + "px");
    player.style.setProperty("--picture-top", top + "px");
    player.style.setProperty("--picture-width", w + "px");
    player.style.setProperty("--picture-height", h + "px");
  }
  new ResizeObserver(layout).observe(player);
  new ResizeObserver(layout).observe(controls);
  window.addEventListener("resize", layout);

  function set_fit(on) {
    fit = on;
    fit_button.setAttribute("aria-pressed", String(on));
    set_icon(fit_button, on ? "whole" : "fit", on ? "Whole pixels" : "Fit to the window");
    layout();
  }
  fit_button.addEventListener("click", () => set_fit(!fit));
  set_fit(fit);

  // ---- fullscreen: the player with its controls

  const fullscreen_api = !!(player.requestFullscreen || player.webkitRequestFullscreen) &&
    (document.fullscreenEnabled !== false || document.webkitFullscreenEnabled === true);
  const fullscreen_element = () => document.fullscreenElement || document.webkitFullscreenElement || null;
  fullscreen_button.hidden = !fullscreen_api;

  function toggle_fullscreen() {
    if (!fullscreen_api) return;
    if (fullscreen_element()) {
      (document.exitFullscreen || document.webkitExitFullscreen).call(document);
      return;
    }
    const asked = (player.requestFullscreen || player.webkitRequestFullscreen).call(player);
    if (asked && asked.then) {
      asked.then(() => {
        // A phone turns to landscape where it can.
        if (window.matchMedia("(pointer: coarse)").matches && screen.orientation && screen.orientation.lock) {
          screen.orientation.lock("landscape").catch(() => {});
        }
      }, () => {});
    }
  }
  function fullscreen_changed() {
    const on = !!fullscreen_element();
    set_icon(fullscreen_button, on ? "leave_fullscreen" : "fullscreen", on ? "Leave fullscreen" : "Fullscreen", "F");
    show_controls();
    layout();
  }
  fullscreen_button.addEventListener("click", toggle_fullscreen);
  document.addEventListener("fullscreenchange", fullscreen_changed);
  document.addEventListener("webkitfullscreenchange", fullscreen_changed);
  fullscreen_changed();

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

  // ---- the controls' visibility: hidden after a while without input
  // while the show plays, back on a mouse move, a tap or a key

  function may_hide() {
    return sixbit.state === "playing" && !sixbit.paused && !pointer_over_controls && !dragging && help.hidden;
  }
  function hide_controls() {
    clearTimeout(hide_timer);
    if (may_hide()) {
      player.classList.add("idle");
      tip.hidden = true;
    }
  }
  function show_controls() {
    player.classList.remove("idle");
    clearTimeout(hide_timer);
    hide_timer = setTimeout(hide_controls, HIDE_AFTER_MS);
  }
  const controls_shown = () => !player.classList.contains("idle");
  controls.addEventListener("pointerenter", (event) => {
    if (event.pointerType === "mouse") pointer_over_controls = true;
  });
  controls.addEventListener("pointerleave", () => {
    pointer_over_controls = false;
    show_controls();
  });

  // ---- pointers on the stage. With a mouse a click pauses or plays and a
  // double-click toggles fullscreen; the click waits to see whether a second
  // one comes, so that a double-click never pauses for a moment. On a touch
  // screen, as on a phone's video player, a tap shows the controls and the
  // large play button (which pauses), a tap beside them hides them, and a
  // double tap on the left or right third goes 10 s back or on, each
  // further tap there 10 s more.

  let last_pointer = "mouse";
  let mouse_at = "";
  player.addEventListener("pointerdown", (event) => {
    last_pointer = event.pointerType || "mouse";
  }, true);
  player.addEventListener("pointermove", (event) => {
    if (event.pointerType !== "mouse") return;
    const at = event.clientX + "," + event.clientY;
    if (at === mouse_at) return;
    mouse_at = at;
    player.classList.remove("touch");
    show_controls();
  });

  const on_stage = (target) => !controls.contains(target) && !help.contains(target) && !cover.contains(target) &&
    !end_panel.contains(target) && !toast.contains(target) && !big_play.contains(target) &&
    !script_problem.contains(target);
  let single_timer = 0;    // the first click or tap, waiting for a second one
  let single_side = 0;     // the third of the stage that tap was on: -1 left, 0 middle, 1 right
  let seeking_side = 0;    // the side a double tap seeks on, while further taps there seek again
  let last_tap_at = 0;
  let click_paused_at = -1e9;  // when a waiting click last paused or played

  function tapped() {
    if (controls_shown() && player.classList.contains("touch") && may_hide()) {
      hide_controls();
    } else {
      player.classList.add("touch");
      show_controls();
    }
  }
  function stage_side(event) {
    const box = player.getBoundingClientRect();
    const x = (event.clientX - box.left) / box.width;
    return x < 1 / 3 ? -1 : x > 2 / 3 ? 1 : 0;
  }
  function tap_seek(side) {
    seeking_side = side;
    command(side < 0 ? CMD_JUMP_BACK : CMD_JUMP_FORWARD);
  }
  function on_tap(event) {
    const side = stage_side(event);
    const since = event.timeStamp - last_tap_at;
    last_tap_at = event.timeStamp;
    if (seeking_side !== 0 && side === seeking_side && since < FURTHER_TAP_MS) {
      tap_seek(side);
    } else if (single_timer) {
      // A double tap: a seek on either side, nothing in the middle.
      clearTimeout(single_timer);
      single_timer = 0;
      if (side !== 0 && side === single_side) tap_seek(side);
    } else {
      seeking_side = 0;
      single_side = side;
      single_timer = setTimeout(() => {
        single_timer = 0;
        tapped();
      }, SECOND_CLICK_MS);
    }
  }
  function on_click(event) {
    show_controls();
    if (event.detail === 2) {
      // The second click: the first pauses no more, or, when it came too
      // late for that, its pause is taken back.
      if (single_timer) clearTimeout(single_timer);
      else if (event.timeStamp - click_paused_at < 2 * SECOND_CLICK_MS) toggle_pause();
      single_timer = 0;
      toggle_fullscreen();
    } else if (event.detail <= 1) {
      clearTimeout(single_timer);
      single_timer = setTimeout(() => {
        single_timer = 0;
        click_paused_at = performance.now();
        toggle_pause();
      }, SECOND_CLICK_MS);
    }
  }

  player.addEventListener("click", (event) => {
    if (!on_stage(event.target) || sixbit.state !== "playing") return;
    if (!help.hidden) {
      show_help(false);
      return;
    }
    if ((event.pointerType || last_pointer) === "touch") on_tap(event);
    else on_click(event);
  });
  big_play.addEventListener("click", (event) => {
    event.stopPropagation();
    toggle_pause();
    show_controls();
  });
  // A click on a control leaves the focus where it was, so that Space goes
  // on pausing and playing rather than pressing the button again.
  player.addEventListener("mousedown", (event) => {
    if (event.target instanceof Element && event.target.closest("button.icon")) event.preventDefault();
  });

  // The large button and the signs share the picture's middle: while the
  // button shows, the program draws no pause or play sign (the button says
  // which it is); while the program draws another sign, the button hides.
  let big_button_told = null;
  function tell_big_button() {
    const shown = player.classList.contains("touch") && !player.classList.contains("idle");
    if (shown === big_button_told) return;
    big_button_told = shown;
    Module._web_big_button(shown ? 1 : 0);
  }
  function sign_drawn(symbol) {
    player.classList.toggle("signing", symbol !== 0);
  }

  // ---- the live region: what a sign shows, said to a screen reader once
  // the changes stop (a drag or a run of keys says only where it ended)

  let say_timer = 0;
  function sign_said(symbol, text) {
    const lines = text.split("\n");
    let words = "";
    if (symbol === SIGN_PAUSED) words = "Paused";
    else if (symbol === SIGN_PLAYING) words = "Playing";
    else if (symbol === SIGN_MUTED) words = "Muted";
    else if (symbol === SIGN_VOLUME) words = lines[0];
    else if (symbol === SIGN_SEEK_BACK || symbol === SIGN_SEEK_FORWARD) {
      // The seek bar with the focus says its own value.
      if (document.activeElement === seek_bar) return;
      words = lines.length > 1 ? lines[1] + ", " + lines[0] :
        (symbol === SIGN_SEEK_BACK ? "Back to " : "Ahead to ") + lines[0];
    }
    if (!words) return;
    clearTimeout(say_timer);
    say_timer = setTimeout(() => {
      // The same words again are changed a little, so they are said again.
      said.textContent = said.textContent === words ? words + "\u00a0" : words;
    }, SAY_AFTER_MS);
  }

  // ---- the program's state on the controls

  let shown_paused = null;
  let shown_muted = null;
  let shown_volume = null;

  function command(code) {
    if (sixbit.state === "playing") Module._web_command(code);
  }
  function toggle_pause() {
    command(sixbit.paused ? CMD_PLAY : CMD_HOLD);
  }

  function show_state() {
    const paused = Module._web_paused() !== 0;
    const muted = Module._web_muted() !== 0;
    const volume = Module._web_volume();
    sixbit.paused = paused;
    if (paused !== shown_paused) {
      shown_paused = paused;
      set_icon(play_button, paused ? "play" : "pause", paused ? "Play" : "Pause", "K");
      set_icon(big_play, paused ? "play" : "pause", paused ? "Play" : "Pause");
      player.classList.toggle("paused", paused);
      show_controls();
      media_state();
      hold_wake_lock();
      if (music_out.srcObject) {
        if (paused) music_out.pause();
        else music_out.play().catch(() => {});
      }
    }
    if (muted !== shown_muted || volume !== shown_volume) {
      shown_muted = muted;
      shown_volume = volume;
      set_icon(mute_button, muted || volume === 0 ? "muted" : "sound", muted ? "Unmute" : "Mute", "M");
      if (document.activeElement !== volume_slider) volume_slider.value = String(muted ? 0 : volume);
      volume_slider.setAttribute("aria-valuetext", muted ? "Muted" : "Volume " + volume);
    }
  }

  play_button.addEventListener("click", () => {
    if (sixbit.state === "ready") start();
    else toggle_pause();
  });
  previous_button.addEventListener("click", () => command(CMD_PREVIOUS_SCENE));
  next_button.addEventListener("click", () => command(CMD_NEXT_SCENE));
  mute_button.addEventListener("click", () => command(CMD_MUTE));
  volume_slider.addEventListener("input", () => {
    if (sixbit.state === "playing") Module._web_set_volume(Number(volume_slider.value));
  });

  // ---- the seek bar: position, scene marks, pointer and keys

  let last_second = -1;
  let clock_tenth = -1;

  function position_of(ms) {
    return Math.min(100, Math.max(0, (ms / SHOW_MS) * 100)) + "%";
  }
  function show_bar(ms) {
    played.style.width = head.style.left = position_of(ms);
  }
  function show_slider_value(ms) {
    seek_bar.setAttribute("aria-valuenow", String(Math.floor(Math.max(0, ms) / 100) / 10));
    const scene = scene_at(ms);
    seek_bar.setAttribute("aria-valuetext", clock_text(ms) + " of " + SHOW_CLOCK + (scene ? ", " + scene : ""));
    if (document.activeElement === seek_bar && !tip.hidden) show_tip(ms);
  }
  function show_clock(ms) {
    const tenth = Math.floor(Math.max(0, ms) / 100);
    if (tenth === clock_tenth) return;
    clock_tenth = tenth;
    clock.textContent = clock_text(ms) + " / " + SHOW_CLOCK;
    const scene = scene_at(ms);
    if (scene_label.textContent !== scene) scene_label.textContent = scene;
  }
  function show_tip(ms) {
    const scene = scene_at(ms);
    tip.textContent = clock_text(ms) + (scene ? " · " + scene : "");
    tip.hidden = false;
    // Over its time, but never past the window's edges at the bar's ends.
    const bar = seek_bar.getBoundingClientRect();
    const half = tip.offsetWidth / 2;
    const x = bar.left + (bar.width * Math.min(SHOW_MS, Math.max(0, ms))) / SHOW_MS;
    const room = document.documentElement.clientWidth;
    tip.style.left = Math.max(half + 4, Math.min(room - half - 4, x)) - bar.left + "px";
  }

  function place_marks() {
    if (sixbit.marks.length > 0 || !window.Module || !Module._web_scene_count) return;
    for (const mark of track.querySelectorAll(".mark")) mark.remove();
    const count = Module._web_scene_count();
    for (let i = 0; i < count; i++) {
      const ms = Module._web_scene_start(i);
      const name = Module.UTF8ToString(Module._web_scene_name(i));
      sixbit.marks.push({ ms: ms, name: name });
      if (ms === 0) continue;  // the bar's own start
      const mark = document.createElement("div");
      mark.className = "mark";
      mark.style.left = position_of(ms);
      mark.title = name;
      mark.dataset.name = name;
      track.appendChild(mark);
    }
    // The clock names the scene from now on.
    clock_tenth = -1;
    show_clock(sixbit.frames > 0 ? sixbit.demo_time / 1000 : start_ms);
  }

  // The last seek the page asked for that no frame has shown yet.
  const pending_seek = () => {
    const seek = sixbit.seeks[sixbit.seeks.length - 1];
    return seek && seek.frame_time === null ? seek : null;
  };
  // Seeks to a demo time in whole milliseconds at the next frame; a drag
  // asks at every move and the program takes the last one asked for.
  function seek_to(ms) {
    if (sixbit.state !== "playing") return;
    const target_ms = Math.round(Math.min(SHOW_MS, Math.max(0, ms)));
    if (pending_seek()) sixbit.seeks.pop();
    sixbit.seeks.push({ target_ms: target_ms, frame_time: null, pixels: null });
    show_bar(target_ms);
    show_slider_value(target_ms);
    Module._web_seek(target_ms);
  }
  const seek_base = () => {
    const seek = pending_seek();
    return seek ? seek.target_ms : sixbit.demo_time / 1000;
  };

  function pointer_ms(event) {
    const box = track.getBoundingClientRect();
    const fraction = Math.min(1, Math.max(0, (event.clientX - box.left) / box.width));
    return fraction * SHOW_MS;
  }
  // A click or a drag leaves the focus where it was: the slider's own keys
  // are for those who reach it with Tab; the show's keys stay the mouse
  // user's.
  seek_bar.addEventListener("mousedown", (event) => event.preventDefault());
  seek_bar.addEventListener("pointerdown", (event) => {
    if (sixbit.state !== "playing" || event.button > 0) return;
    dragging = true;
    seek_bar.setPointerCapture(event.pointerId);
    seek_to(pointer_ms(event));
    show_tip(pointer_ms(event));
  });
  seek_bar.addEventListener("pointermove", (event) => {
    if (sixbit.state === "loading") return;
    if (dragging) seek_to(pointer_ms(event));
    if (event.pointerType === "mouse" || dragging) show_tip(pointer_ms(event));
  });
  const end_drag = () => {
    dragging = false;
    if (document.activeElement !== seek_bar) tip.hidden = true;
    show_controls();
  };
  seek_bar.addEventListener("pointerup", end_drag);
  seek_bar.addEventListener("pointercancel", end_drag);
  seek_bar.addEventListener("pointerleave", () => {
    if (!dragging && document.activeElement !== seek_bar) tip.hidden = true;
  });
  seek_bar.addEventListener("focus", () => show_tip(seek_base()));
  seek_bar.addEventListener("blur", () => { tip.hidden = true; });

  // The slider's own keys, as a slider takes them.
  const SLIDER_KEYS = {
    ArrowRight: (ms) => ms + SLIDER_STEP_MS,
    ArrowUp: (ms) => ms + SLIDER_STEP_MS,
    ArrowLeft: (ms) => ms - SLIDER_STEP_MS,
    ArrowDown: (ms) => ms - SLIDER_STEP_MS,
    // As the show's own keys have them, not as other sliders do: Page Down
    // moves ahead with the focus here or anywhere else.
    PageUp: (ms) => ms - SLIDER_PAGE_MS,
    PageDown: (ms) => ms + SLIDER_PAGE_MS,
    Home: () => 0,
    End: () => SHOW_MS,
  };
  seek_bar.addEventListener("keydown", (event) => {
    const move = SLIDER_KEYS[event.key];
    if (!move || event.ctrlKey || event.altKey || event.metaKey || sixbit.state !== "playing") return;
    event.preventDefault();
    event.stopPropagation();
    seek_to(move(seek_base()));
    show_controls();
  });

  // ---- the program's frames

  let next_moment = 0;
  let context = null;
  const moments = (params.get("at") || "").split(",").filter((t) => t !== "").map(Number).sort((a, b) => a - b);
  const pixels_now = () => {
    if (!context) context = canvas.getContext("2d");
    return context.getImageData(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT).data;
  };

  function frame_shown(frame_time, frames) {
    sixbit.frames = frames;
    sixbit.demo_time = frame_time;
    const ms = frame_time / 1000;
    const seek = pending_seek();
    if (seek) {
      seek.frame_time = frame_time;
      if (moments.length > 0) seek.pixels = pixels_now();
    }
    // The first frame whose demo time reaches each moment, as the native
    // program's screenshots take it.
    while (next_moment < moments.length && frame_time >= Math.round(moments[next_moment] * 1e6)) {
      sixbit.captures.push({ time: moments[next_moment], frame_time: frame_time, pixels: pixels_now() });
      next_moment += 1;
    }
    show_state();
    tell_big_button();
    if (!dragging) show_bar(ms);
    show_clock(ms);
    const second = Math.floor(ms / 1000);
    if (second !== last_second || seek) {
      last_second = second;
      if (!dragging) show_slider_value(ms);
      media_position();
    }
  }

  // ---- keys: the page takes only the show's keys, and none that the
  // control with the focus uses itself

  const MODIFIERS = (event) => (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
    (event.metaKey ? 8 : 0);
  const BUTTON_KEYS = new Set([" ", "Enter"]);
  const RANGE_KEYS = new Set(Object.keys(SLIDER_KEYS));

  function control_uses(target, key) {
    if (!(target instanceof Element)) return false;
    if (target.isContentEditable || target.matches("textarea, select, input:not([type=range])")) return true;
    if (target.matches("input[type=range], [role=slider]")) return RANGE_KEYS.has(key);
    if (target.matches("button, a[href], summary")) return BUTTON_KEYS.has(key);
    return false;
  }

  window.addEventListener("keydown", (event) => {
    if (event.key !== "Shift" && event.key !== "Control" && event.key !== "Alt" && event.key !== "Meta") show_controls();
    const plain = !event.ctrlKey && !event.altKey && !event.metaKey;
    // Escape closes what is open (the keys, the link to copy), or leaves
    // fullscreen as browsers have it; it never ends the show on a page.
    if (event.key === "Escape" && plain) {
      if (!help.hidden) show_help(false);
      else if (!toast.classList.contains("gone") && toast.querySelector("input")) hide_toast();
      else if (fullscreen_element()) toggle_fullscreen();
      else return;
      event.preventDefault();
      return;
    }
    if (control_uses(event.target, event.key)) return;
    if (event.key === "?" && plain) {
      event.preventDefault();
      show_help(help.hidden);
      return;
    }
    if (sixbit.state !== "playing") return;
    const kind = Module.ccall("web_key", "number", ["string", "string", "number", "number"],
      [event.key, event.code, MODIFIERS(event), event.repeat ? 0 : 1]);
    if (kind === 0) return;
    event.preventDefault();
    // SDL 1.2 does not repeat keys unless asked to; the show never asks.
    if (event.repeat) return;
    if (kind === KEY_ACTION_FULLSCREEN) toggle_fullscreen();
    else if (kind === KEY_ACTION_SCREENSHOT) save_screenshot();
  });

  // ---- the keys' help

  function show_help(open) {
    help.hidden = !open;
    help_button.setAttribute("aria-expanded", String(open));
    if (open) {
      show_controls();
      $("help-close").focus();
    } else if (help.contains(document.activeElement)) {
      help_button.focus();
    }
  }
  help_button.addEventListener("click", () => show_help(help.hidden));
  $("help-close").addEventListener("click", () => show_help(false));

  // ---- a link to this moment

  let toast_timer = 0;
  function say(html, lasting_ms) {
    toast.innerHTML = html;
    toast.classList.remove("gone");
    clearTimeout(toast_timer);
    toast_timer = setTimeout(hide_toast, lasting_ms || 3000);
  }
  function hide_toast() {
    clearTimeout(toast_timer);
    if (toast.contains(document.activeElement)) player.focus();
    toast.classList.add("gone");
  }
  const escape_html = (text) => text.replace(/[&<>"]/g, (c) => ({ "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;" })[c]);

  function moment_link() {
    const at_ms = sixbit.frames > 0 ? seek_base() : start_ms;
    const seconds = Math.floor(at_ms / 100) / 10;
    const kept = new URLSearchParams();
    for (const [name, value] of params) {
      if (name === "start" || name === "at" || name === "fit" || bad.has(name)) continue;
      if (name === "until" && !(Number(value) > seconds)) continue;
      kept.append(name, value);
    }
    if (seconds > 0) kept.set("start", String(seconds));
    if (fit) kept.set("fit", "1");
    const query = kept.toString();
    return window.location.origin + window.location.pathname + (query ? "?" + query : "");
  }
  link_button.addEventListener("click", () => {
    const link = moment_link();
    sixbit.links.push(link);
    const manual = () => {
      say('Copy this link: <input readonly value="' + escape_html(link) + '">', 15000);
      const field = toast.querySelector("input");
      field.focus();
      field.select();
    };
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(link).then(() => say("Link copied: " + escape_html(link)), manual);
    } else {
      manual();
    }
  });

  // ---- a script of the show: the script button (or the cover's) opens the
  // file picker, and a file dropped anywhere on the page is taken too

  const LARGEST_SCRIPT = 1 << 20;
  const may_load_script = () => sixbit.state === "ready" || sixbit.state === "playing";
  function show_script_fault(fault) {
    $("script-fault").textContent = fault;
    script_problem.hidden = !fault;
    if (fault) toast.classList.add("gone");
  }
  async function load_script(file) {
    if (!file || !may_load_script()) return;
    let fault;
    if (file.size > LARGEST_SCRIPT) {
      fault = file.name + ": expected a script of at most 1 MiB";
    } else {
      const text = await file.text();
      if (!may_load_script()) return;
      fault = Module.ccall("web_load_script", "string", ["string", "string"], [file.name, text]);
    }
    sixbit.scripts.push({ name: file.name, fault: fault });
    show_script_fault(fault);
    if (fault) return;
    // Its scenes on the seek bar.
    sixbit.marks = [];
    place_marks();
    say(escape_html(file.name) + (sixbit.state === "playing" ? " plays from here on" : " plays from Start"));
  }
  for (const button of [script_button, cover_script]) button.addEventListener("click", () => script_file.click());
  script_file.addEventListener("change", () => {
    load_script(script_file.files[0]);
    script_file.value = "";
  });
  $("script-problem-close").addEventListener("click", () => show_script_fault(""));
  const carries_files = (event) => event.dataTransfer && Array.from(event.dataTransfer.types).includes("Files");
  player.addEventListener("dragover", (event) => {
    if (!carries_files(event)) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = may_load_script() ? "copy" : "none";
    player.classList.toggle("dropping", may_load_script());
  });
  player.addEventListener("dragleave", (event) => {
    if (!player.contains(event.relatedTarget)) player.classList.remove("dropping");
  });
  player.addEventListener("drop", (event) => {
    player.classList.remove("dropping");
    if (!carries_files(event)) return;
    event.preventDefault();
    load_script(event.dataTransfer.files[0]);
  });

  // ---- Media Session: media keys and the lock screen's controls

  const media_session = "mediaSession" in navigator ? navigator.mediaSession : null;
  function media_handlers() {
    if (!media_session) return;
    try {
      media_session.metadata = new MediaMetadata({ title: "sixbit", artist: "sixbit",
        album: "A real-time demo" });
    } catch (error) { /* a browser without MediaMetadata still takes the handlers */ }
    const relative = (sign, fallback) => (details) => {
      if (details && details.seekOffset) seek_to(seek_base() + sign * details.seekOffset * 1000);
      else command(fallback);
    };
    const handlers = {
      play: () => command(CMD_PLAY),
      pause: () => command(CMD_HOLD),
      seekbackward: relative(-1, CMD_JUMP_BACK),
      seekforward: relative(1, CMD_JUMP_FORWARD),
      previoustrack: () => command(CMD_PREVIOUS_SCENE),
      nexttrack: () => command(CMD_NEXT_SCENE),
      seekto: (details) => seek_to(details.seekTime * 1000),
    };
    for (const [action, handler] of Object.entries(handlers)) {
      try {
        media_session.setActionHandler(action, handler);
      } catch (error) { /* an action this browser does not know */ }
    }
  }
  function media_state() {
    if (!media_session) return;
    media_session.playbackState = sixbit.state !== "playing" ? "none" : sixbit.paused ? "paused" : "playing";
    media_position();
  }
  function media_position() {
    if (!media_session || !media_session.setPositionState || sixbit.state !== "playing") return;
    try {
      media_session.setPositionState({ duration: SHOW_SECONDS, playbackRate: 1,
        position: Math.min(SHOW_SECONDS, Math.max(0, sixbit.demo_time / 1e6)) });
    } catch (error) { /* a position out of range is dropped */ }
  }

  // ---- Wake Lock: the screen stays on while the show plays

  let wake_lock = null;
  let wake_lock_asked = false;
  function hold_wake_lock() {
    const wanted = sixbit.state === "playing" && !sixbit.paused && document.visibilityState === "visible";
    if (!wanted) {
      if (wake_lock) wake_lock.release().catch(() => {});
      wake_lock = null;
      return;
    }
    if (wake_lock || wake_lock_asked || !navigator.wakeLock) return;
    wake_lock_asked = true;
    navigator.wakeLock.request("screen").then((lock) => {
      wake_lock_asked = false;
      wake_lock = lock;
      lock.addEventListener("release", () => { if (wake_lock === lock) wake_lock = null; });
      // Paused or ended meanwhile.
      if (!(sixbit.state === "playing" && !sixbit.paused)) hold_wake_lock();
    }, () => { wake_lock_asked = false; });
  }
  // The browser lets the lock go when the page is hidden; it is taken again
  // when the page shows.
  document.addEventListener("visibilitychange", hold_wake_lock);

  // ---- the program's lines and its end

  function show_output(failed) {
    report.textContent = sixbit.output.join("\n");
    report.classList.toggle("failed", failed);
    end_panel.hidden = false;
  }

  let reached_ms = null;
  function show_ended(status, reason) {
    if (sixbit.state === "ended") return;
    sixbit.state = "ended";
    sixbit.exit_status = status;
    if (reason) sixbit.output.push(reason);
    // 0: the show ended; anything else is a bad command line (2) or a fatal
    // error (3), whose message is among the lines already.
    if (status !== 0) sixbit.output.push("sixbit stopped (exit status " + status + ").");
    cover.hidden = true;
    for (const control of [play_button, previous_button, next_button, mute_button, volume_slider, script_button]) {
      control.disabled = true;
    }
    seek_bar.classList.add("disabled");
    seek_bar.setAttribute("aria-disabled", "true");
    big_play.hidden = true;
    set_icon(play_button, "play", "Play");
    if (reached_ms !== null) {
      show_bar(reached_ms);
      clock_tenth = -1;
      show_clock(reached_ms);
      show_slider_value(reached_ms);
    }
    if (window.Module && Module.audio_context) Module.audio_context.close();
    music_out.pause();
    media_state();
    hold_wake_lock();
    show_controls();
    show_output(status !== 0);
    again_button.focus();
  }

  window.addEventListener("error", (event) => show_ended(-1, "The page failed: " + event.message));

  // ---- the command line from the URL

  function command_line() {
    // The page unpacks the asset pack at the root of the program's files.
    const args = ["--no-menu", "--data", "/"];
    if (params.has("fps")) args.push("--fixed-fps", params.get("fps"));
    if (params.has("start")) args.push("--start", params.get("start"));
    if (params.has("until")) args.push("--until", params.get("until"));
    if (!sound) args.push("-nosound");
    return args;
  }

  // ---- start

  // The music goes through an audio element where the browser allows it,
  // so that the browser sees media playing: its media keys and lock screen
  // then reach the Media Session handlers.
  function route_music(audio) {
    const output = audio.createGain();
    Module.audio_output = output;
    if (!audio.createMediaStreamDestination || !("srcObject" in music_out)) {
      output.connect(audio.destination);
      return;
    }
    const stream = audio.createMediaStreamDestination();
    output.connect(stream);
    music_out.srcObject = stream.stream;
    music_out.play().catch(() => {
      output.disconnect();
      output.connect(audio.destination);
      music_out.srcObject = null;
    });
  }

  function start() {
    if (sixbit.state !== "ready") return;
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
        route_music(audio);
      }
    }
    cover.hidden = true;
    sixbit.state = "playing";
    for (const control of [play_button, previous_button, next_button, mute_button, volume_slider]) control.disabled = false;
    seek_bar.classList.remove("disabled");
    seek_bar.removeAttribute("aria-disabled");
    player.classList.add("playing");
    player.focus();
    media_handlers();
    Module.callMain(command_line());
    if (sixbit.state === "playing") {
      show_state();
      show_controls();
    }
    // The scenes of the show that plays.
    sixbit.marks = [];
    place_marks();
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
      frame_shown: frame_shown,
      show_reached: (time) => { reached_ms = time / 1000; },
      sign_said: sign_said,
      sign_drawn: sign_drawn,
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
        place_marks();
        start_button.textContent = "Start";
        start_button.disabled = false;
        play_button.disabled = false;
        script_button.disabled = false;
        cover_script.disabled = false;
        start_button.focus();
      },
    };
    const script = document.createElement("script");
    script.src = "sixbit.js";
    script.onerror = () => show_ended(-1, "Cannot load sixbit.js");
    document.body.appendChild(script);
  }

  // A link without its bad parameters, to play anyway.
  function link_without_bad() {
    const kept = new URLSearchParams();
    for (const [name, value] of params) if (!bad.has(name)) kept.append(name, value);
    const query = kept.toString();
    return window.location.pathname + (query ? "?" + query : "");
  }

  player.tabIndex = -1;
  show_bar(start_ms);
  show_clock(start_ms);
  layout();
  show_controls();
  if (problems.length > 0) {
    sixbit.state = "refused";
    start_button.textContent = "Start";
    status_line.classList.add("problem");
    status_line.innerHTML = problems.map(escape_html).join("<br>") +
      '<br><a href="' + escape_html(link_without_bad()) + '">Play without ' +
      (bad.size > 1 ? "them" : "it") + "</a>";
  } else if (typeof DecompressionStream === "undefined" || typeof WebAssembly === "undefined") {
    status_line.textContent = "This browser is too old to play the show (it needs WebAssembly and DecompressionStream).";
  } else {
    fetch_pack().then(load_program, (error) => {
      start_button.textContent = "Cannot load";
      status_line.textContent = "The show's data could not be loaded: " + error.message;
    });
  }
})();
