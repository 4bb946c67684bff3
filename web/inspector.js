// The inspector on the page: how each frame is made. X or the inspector
// button in the controls opens a panel beside the player (under it on a
// phone held upright) with
//   - the pictures: the sixteen work pictures and the files the playing cues
//     use, live, each with its number and what it holds now; a click, a tap
//     or Enter on one shows it large, at the screen's scale where there is
//     room, with the pixel under the pointer (or the last tap) read out;
//     [ and ] choose the picture before or after;
//   - the tracks: each one's cue now (effect, pictures, start and end, the
//     values of its record that move) and the cues after it;
//   - the script: every cue of every track against time, the scenes' names
//     and the moment shown.
// The program hands over the data (web_inspect, web_inspect_pictures with
// Module.inspector_picture, web_inspect_script, web_inspect_pixel: platform/
// web/web_inspector.cpp); this file only asks while the panel is open, once
// per display frame, and never touches the show's canvas. A thumbnail comes
// at the size it is shown, in the frames whose cues draw its picture (and
// every few frames all of them); the chosen picture comes whole every frame.
// Tests read its state from window.sixbit.inspector.
"use strict";

(function () {
  const sixbit = window.sixbit;
  if (!sixbit) return;
  const $ = (id) => document.getElementById(id);
  const THUMB_WIDTH = 144;   // css pixels: a thumbnail's room
  const THUMB_HEIGHT = 64;
  const STRIP_ROW = 8;       // css pixels a track in the strip
  const ALL_PICTURES_EVERY = 8;  // frames: pictures no cue draws are brought up to date this often
  const LATE_FRAME_MS = 25;      // a display frame that took this long was late

  const inspector = {
    open: false,
    chosen: -1,         // the picture shown large (a slot number), -1 for none
    readout: "",        // the read-out as shown
    updates: 0,         // frames inspected
    cost_ms: 0,         // what the last inspection and its pictures cost the program
    update_ms: 0,       // what the last update of the panel cost in all
    last: null,         // the last inspection (parsed)
    toggle: (open) => set_open(open === undefined ? !inspector.open : open),
    choose: (id) => choose(id),
  };
  sixbit.inspector = inspector;

  const style = document.createElement("style");
  style.textContent = `
  :root { --inspector-width: clamp(340px, 42vw, 820px); --inspector-height: 42dvh; }
  body.inspecting #player { width: calc(100% - var(--inspector-width)); }
  #inspector { position: fixed; top: 0; right: 0; bottom: 0; width: var(--inspector-width); box-sizing: border-box;
               overflow: auto; overscroll-behavior: contain; padding: 6px 12px 16px; background: #0c0c14;
               border-left: 1px solid #334; color: #ccc; font-size: 13px; line-height: 1.35; }
  @media (max-width: 700px) and (orientation: portrait) {
    body.inspecting #player { width: 100%; height: calc(100dvh - var(--inspector-height)); }
    #inspector { top: auto; left: 0; width: auto; height: var(--inspector-height); border-left: none;
                 border-top: 1px solid #334; }
  }
  #inspector header { display: flex; align-items: center; gap: 10px; position: sticky; top: -6px; z-index: 1;
                      background: #0c0c14; padding: 4px 0; }
  #inspector h2 { margin: 0; font-size: 15px; font-weight: 600; color: #eee; }
  #inspector h3 { margin: 12px 0 6px; font-size: 13px; font-weight: 600; color: #aab; }
  #inspector-time { flex: 1; font-variant-numeric: tabular-nums; color: #aab; }
  #inspector .note { color: #889; }
  #inspector-pictures { display: grid; grid-template-columns: repeat(auto-fill, minmax(${THUMB_WIDTH + 10}px, 1fr));
                        gap: 6px; }
  #inspector .thumb { display: flex; flex-direction: column; align-items: stretch; gap: 2px; padding: 4px;
                      background: #15151f; border: 1px solid #2a2a3a; border-radius: 4px; text-align: left;
                      min-height: 44px; }
  #inspector .thumb[aria-pressed="true"] { border-color: #9bf; background: #1c2234; }
  #inspector .thumb .frame { height: ${THUMB_HEIGHT}px; display: flex; align-items: center; justify-content: center; }
  #inspector canvas.picture { image-rendering: pixelated; background: #000; }
  /* What changes every frame on layers of its own, so that a frame repaints
     those and not the whole panel. */
  #inspector canvas.picture, #inspector-tracks, #inspector-time, #inspector-now, #inspector-readout {
    will-change: transform; }
  #inspector .thumb .head { color: #ddd; font-size: 12px; }
  #inspector .holds { font-size: 12px; overflow: hidden; text-overflow: ellipsis; white-space: nowrap; }
  #inspector .holds.now { color: #9fc4ff; } #inspector .holds.left { color: #d0a860; }
  #inspector .holds.file { color: #8fcf8f; } #inspector .holds.unused { color: #778; }
  #inspector-unused { display: flex; flex-wrap: wrap; gap: 4px; align-items: center; margin-top: 6px;
                      color: #778; font-size: 12px; }
  #inspector-unused .thumb { flex-direction: row; padding: 2px 8px; min-height: 28px; align-items: center; }
  @media (pointer: coarse) { #inspector-unused .thumb { min-height: 44px; min-width: 44px; justify-content: center; } }
  #inspector-unused .thumb .frame, #inspector-unused .thumb .holds,
  #inspector-unused .thumb .dims { display: none; }
  #inspector .thumb .head b { font-weight: 600; }
  #inspector-large { margin: 8px 0; }
  #inspector-large .head { display: flex; align-items: center; gap: 10px; margin-bottom: 6px; color: #eee; }
  #inspector-large .head span { flex: 1; }
  #inspector-large canvas { display: block; max-width: 100%; cursor: crosshair; touch-action: pinch-zoom; }
  #inspector-readout { display: block; min-height: 1.4em; margin-top: 4px; color: #fff;
                       font: 12px/1.4 monospace; }
  #inspector-tracks { border-collapse: collapse; width: 100%; font-size: 12px; table-layout: fixed;
                      contain: content; }
  #inspector-tracks td:first-child { width: 2.5em; }
  #inspector-tracks td { padding: 1px 6px 1px 0; vertical-align: top; }
  #inspector-tracks td:first-child { color: #889; white-space: nowrap; }
  #inspector-tracks .cue { color: #ddd; } #inspector-tracks .waits { color: #d0a860; }
  #inspector-tracks .values { color: #9fc4ff; font-family: monospace; }
  #inspector-tracks .next { color: #778; }
  #inspector-strip-box { position: relative; }
  #inspector-strip { display: block; width: 100%; }
  #inspector-now { position: absolute; top: 0; bottom: 0; left: 0; width: 2px; margin-left: -1px; background: #fff;
                   pointer-events: none; }
  #inspector-strip-tip { min-height: 1.4em; color: #aab; font-size: 12px; }
  #inspector button.text { padding: 4px 12px; }
  /* The player is narrower beside the panel: its controls as on a narrow
     screen (index.html's rule for up to 719 pixels), where the panel leaves
     it less than 720. */
  @media (max-width: 1240px) {
    body.inspecting #controls { grid-template-areas: "clock clock clock" "seek seek seek" "left . right"; }
    body.inspecting #time { padding: 0 4px; }
  }
  #time #inspector-button { margin-left: auto; }
  #time:has(#inspector-button) { align-items: center; }
  /* The seek tip stays above the clock's line, which the button makes taller. */
  #controls:has(#time #inspector-button) #tip { margin-bottom: 52px; }
  @media (pointer: coarse) { #inspector button.text { min-height: 44px; } }
  `;
  document.head.appendChild(style);

  const panel = document.createElement("section");
  panel.id = "inspector";
  panel.hidden = true;
  panel.setAttribute("aria-label", "Inspector");
  panel.innerHTML = `
    <header><h2>Inspector</h2><span id="inspector-time"></span>
      <button id="inspector-close" class="icon" aria-label="Close the inspector" title="Close the inspector (X)">
        <svg viewBox="0 0 24 24" aria-hidden="true" focusable="false"><path d="M6 6l12 12M18 6L6 18" fill="none"
          stroke="currentColor" stroke-width="2" stroke-linecap="round"/></svg></button></header>
    <p class="note" id="inspector-note">The inspector fills in once the show plays.</p>
    <div id="inspector-large" hidden>
      <div class="head"><span id="inspector-large-title"></span>
        <button id="inspector-back" class="text">All pictures</button></div>
      <canvas id="inspector-large-canvas" class="picture"></canvas>
      <div id="inspector-large-holds" class="holds"></div>
      <output id="inspector-readout" aria-live="polite"></output>
    </div>
    <h3>Pictures</h3>
    <div id="inspector-pictures" role="group" aria-label="Pictures"></div>
    <div id="inspector-unused" role="group" aria-label="Pictures not drawn yet"></div>
    <h3>Tracks</h3>
    <table id="inspector-tracks"><tbody></tbody></table>
    <h3>Script</h3>
    <div id="inspector-strip-box"><canvas id="inspector-strip"></canvas><div id="inspector-now"></div></div>
    <div id="inspector-strip-tip"></div>`;
  document.body.appendChild(panel);

  const time_label = $("inspector-time");
  const note = $("inspector-note");
  const large = $("inspector-large");
  const large_title = $("inspector-large-title");
  const large_canvas = $("inspector-large-canvas");
  const large_holds = $("inspector-large-holds");
  const readout = $("inspector-readout");
  const grid = $("inspector-pictures");
  const unused_row = $("inspector-unused");
  const tracks_body = document.querySelector("#inspector-tracks tbody");
  const strip_box = $("inspector-strip-box");
  const strip = $("inspector-strip");
  const now_line = $("inspector-now");
  const strip_tip = $("inspector-strip-tip");

  // The button among the player's controls, before the link button.
  const button = document.createElement("button");
  button.id = "inspector-button";
  button.className = "icon";
  button.setAttribute("aria-label", "Inspector");
  button.setAttribute("aria-pressed", "false");
  button.setAttribute("aria-controls", "inspector");
  button.title = "Inspector: how each frame is made (X)";
  button.innerHTML = '<svg viewBox="0 0 24 24" aria-hidden="true" focusable="false">' +
    '<path d="M3 4h7v6H3zM3 13h7v6H3zM13 4h8v2h-8zM13 8h6v2h-6zM13 13h8v2h-8zM13 17h5v2h-5z"/></svg>';
  // Among the buttons on the right; where the controls are narrow (as on a
  // phone, or beside the panel), at the end of the clock's line instead, so
  // that the row of buttons stays as wide as it was.
  const NARROW = window.matchMedia("(max-width: 719px)");
  const NARROW_BESIDE_PANEL = window.matchMedia("(max-width: 1240px)");
  function place_button() {
    const narrow = NARROW.matches || (inspector.open && NARROW_BESIDE_PANEL.matches);
    const box = narrow ? $("time") : $("right");
    if (!box || button.parentElement === box) return;
    if (narrow) box.appendChild(button);
    else box.insertBefore(button, $("link") || box.firstChild);
  }
  NARROW.addEventListener("change", place_button);
  NARROW_BESIDE_PANEL.addEventListener("change", place_button);

  const seconds = (us) => (us / 1e6).toFixed(2);
  const clock = (us) => {
    const tenths = Math.floor(Math.max(0, us) / 100000);
    return Math.floor(tenths / 600) + ":" + String(Math.floor(tenths / 10) % 60).padStart(2, "0") + "." + (tenths % 10);
  };
  const ids = (c) => [c.src1, c.src2].map((v) => (v < 0 ? "-" : v)).join(" ") + " → " + (c.dst < 0 ? "-" : c.dst);

  place_button();

  // ---- opening and closing

  let frame_request = 0;
  function set_open(open) {
    inspector.open = open;
    panel.hidden = !open;
    document.body.classList.toggle("inspecting", open);
    button.setAttribute("aria-pressed", String(open));
    place_button();
    cancelAnimationFrame(frame_request);
    last_tick = 0;
    if (open) frame_request = requestAnimationFrame(tick);
    window.dispatchEvent(new Event("resize"));
  }
  button.addEventListener("click", () => set_open(!inspector.open));
  $("inspector-close").addEventListener("click", () => {
    set_open(false);
    button.focus();
  });

  const TEXT_FIELDS = "textarea, select, input:not([type=range])";
  window.addEventListener("keydown", (event) => {
    if (event.ctrlKey || event.altKey || event.metaKey) return;
    const target = event.target;
    if (target instanceof Element && (target.isContentEditable || target.matches(TEXT_FIELDS))) return;
    if (event.key === "x" || event.key === "X") {
      event.preventDefault();
      if (!event.repeat) set_open(!inspector.open);
    } else if (inspector.open && (event.key === "[" || event.key === "]")) {
      event.preventDefault();
      step(event.key === "]" ? 1 : -1);
    }
  });

  // ---- the program's data

  let script = null;     // the script, once
  let frames_since_all = ALL_PICTURES_EVERY;

  function program_ready() {
    return sixbit.state === "playing" && window.Module && Module._web_inspect;
  }

  // Once a display frame; after a late frame (the show's own work or the
  // machine's took longer than a frame) the panel waits one frame, so that
  // the show keeps its frames first.
  let last_tick = 0;
  function tick(now) {
    if (!inspector.open) return;
    const late = last_tick > 0 && now - last_tick > LATE_FRAME_MS;
    last_tick = now;
    if (program_ready() && !late) update();
    frame_request = requestAnimationFrame(tick);
  }

  function update() {
    const began = performance.now();
    const text = Module.UTF8ToString(Module._web_inspect());
    if (!text) return;
    const data = JSON.parse(text);
    if (!script) {
      script = JSON.parse(Module.UTF8ToString(Module._web_inspect_script()));
      draw_strip();
    }
    inspector.last = data;
    inspector.updates += 1;
    note.hidden = true;
    const clock_text = clock(data.time) + "  " + seconds(data.time) + " s" + (data.paused ? "  paused" : "");
    if (time_label.textContent !== clock_text) time_label.textContent = clock_text;
    const added = show_pictures(data);
    show_tracks(data);
    // Moved, not laid out again.
    now_line.style.transform = "translateX(" + (Math.min(1, data.time / script.length) * strip_width).toFixed(1) + "px)";
    show_large(data);
    // The pictures, put on their canvases as they come.
    const all = added || frames_since_all >= ALL_PICTURES_EVERY;
    frames_since_all = all ? 1 : frames_since_all + 1;
    const ratio = window.devicePixelRatio || 1;
    Module.inspector_picture = put_picture;
    Module._web_inspect_pictures(Math.round(THUMB_WIDTH * ratio), Math.round(THUMB_HEIGHT * ratio), all ? 1 : 0,
      large.hidden ? -1 : inspector.chosen);
    show_readout();
    inspector.cost_ms = Module._web_inspect_cost();
    inspector.update_ms = performance.now() - began;
  }

  function put_picture(index, id, whole, image) {
    const thumb = whole ? null : thumbs.get(id);
    const canvas = whole ? large_canvas : thumb && thumb.canvas;
    if (!canvas) return;
    if (canvas.width !== image.width || canvas.height !== image.height) {
      canvas.width = image.width;
      canvas.height = image.height;
    }
    canvas.getContext("2d").putImageData(image, 0, 0);
  }

  // ---- pictures

  const thumbs = new Map();  // id -> {button, canvas, head, holds}

  function thumb_for(p) {
    let thumb = thumbs.get(p.id);
    if (thumb) return thumb;
    const b = document.createElement("button");
    b.className = "thumb";
    b.dataset.id = String(p.id);
    b.setAttribute("aria-pressed", "false");
    const frame = document.createElement("span");
    frame.className = "frame";
    const canvas = document.createElement("canvas");
    canvas.className = "picture";
    canvas.width = p.width;
    canvas.height = p.height;
    // Each pixel twice as wide as tall, as the screen shows it.
    const f = Math.min(THUMB_WIDTH / (2 * p.width), THUMB_HEIGHT / p.height);
    canvas.style.width = Math.max(1, Math.round(2 * p.width * f)) + "px";
    canvas.style.height = Math.max(1, Math.round(p.height * f)) + "px";
    frame.appendChild(canvas);
    const head = document.createElement("span");
    head.className = "head";
    head.innerHTML = "<b>" + p.id + "</b> <span class=\"dims\">" + p.width + "×" + p.height +
      (p.clut ? " palette" : "") + "</span>";
    const holds = document.createElement("span");
    holds.className = "holds";
    b.append(frame, head, holds);
    b.addEventListener("click", () => choose(inspector.chosen === p.id ? -1 : p.id));
    thumb = { button: b, canvas: canvas, holds: holds, text: null };
    thumbs.set(p.id, thumb);
    return thumb;
  }

  // The pictures nothing has drawn yet (all black) go in a row of their own,
  // by number, after the others. True when a thumbnail was made (its
  // picture is still to come).
  function show_pictures(data) {
    const wanted = [];
    const unused = [];
    let added = false;
    data.pictures.forEach((p) => {
      added = added || !thumbs.has(p.id);
      const thumb = thumb_for(p);
      (p.state === "unused" ? unused : wanted).push(thumb.button);
      if (thumb.text !== p.holds + p.state) {
        thumb.text = p.holds + p.state;
        thumb.holds.textContent = p.holds;
        thumb.holds.className = "holds " + p.state;
        thumb.button.setAttribute("aria-label", "Picture " + p.id + ": " + p.holds);
        thumb.button.title = p.holds;
      }
    });
    place(grid, wanted);
    place(unused_row, unused);
    if (unused.length > 0 && unused_row.firstChild.nodeType !== Node.TEXT_NODE) {
      unused_row.insertBefore(document.createTextNode("Not drawn yet:"), unused_row.firstChild);
    } else if (unused.length === 0) {
      unused_row.replaceChildren();
    }
    return added;
  }

  // The buttons in the inspection's order, the ones gone taken out.
  function place(box, buttons) {
    const present = Array.from(box.children);
    if (present.length === buttons.length && present.every((b, i) => b === buttons[i])) return;
    const focused = document.activeElement;
    const label = box.firstChild && box.firstChild.nodeType === Node.TEXT_NODE ? [box.firstChild] : [];
    box.replaceChildren(...label, ...buttons);
    if (focused && buttons.includes(focused)) focused.focus();
  }

  function choose(id) {
    if (id !== inspector.chosen) large_canvas.width = 0;  // until the picture comes
    inspector.chosen = id;
    pointer = null;
    for (const [thumb_id, thumb] of thumbs) thumb.button.setAttribute("aria-pressed", String(thumb_id === id));
    large.hidden = id < 0;
    if (id >= 0) large.scrollIntoView({ block: "nearest" });
    if (inspector.last) show_large(inspector.last);
  }
  $("inspector-back").addEventListener("click", () => {
    const id = inspector.chosen;
    choose(-1);
    const thumb = thumbs.get(id);
    if (thumb) thumb.button.focus();
  });

  function step(direction) {
    const pictures = inspector.last ? inspector.last.pictures.map((p) => p.id) : [];
    if (pictures.length === 0) return;
    const at = pictures.indexOf(inspector.chosen);
    let next = at + direction;
    if (at < 0) next = direction > 0 ? 0 : pictures.length - 1;
    choose(next < 0 || next >= pictures.length ? -1 : pictures[next]);
  }

  // ---- the chosen picture, large, and the pixel under the pointer

  let pointer = null;  // {x, y} in the picture's pixels

  // The screen's scale and the panel's room, kept as they change: read in
  // every frame they would make the browser lay the page out again there
  // and then.
  let screen_scale = 1;
  let room = 0;
  const screen_box = $("screen-box");
  if (screen_box) {
    new ResizeObserver((entries) => { screen_scale = entries[0].contentRect.width / 320; }).observe(screen_box);
  }
  new ResizeObserver((entries) => { room = entries[0].contentRect.width; }).observe(panel);

  function show_large(data) {
    const index = data.pictures.findIndex((p) => p.id === inspector.chosen);
    if (inspector.chosen >= 0 && index < 0) {
      choose(-1);  // its cue has ended
      return;
    }
    if (index < 0) return;
    const p = data.pictures[index];
    // At the screen's scale where the panel has room, each pixel 2 x 1.
    const width = Math.min(room, 2 * p.width * screen_scale);
    const css_width = width + "px", css_height = (width * p.height) / (2 * p.width) + "px";
    if (large_canvas.style.width !== css_width) large_canvas.style.width = css_width;
    if (large_canvas.style.height !== css_height) large_canvas.style.height = css_height;
    const title = "Picture " + p.id + "  " + p.width + "×" + p.height + "  " +
      (p.clut ? "palette (8 bits)" : "truecolor (6 bits a component)");
    if (large_title.textContent !== title) large_title.textContent = title;
    if (large_holds.textContent !== p.holds) large_holds.textContent = p.holds;
    large_holds.className = "holds " + p.state;
  }

  function show_readout() {
    let text = "Point at the picture (or tap it) to read its pixels.";
    if (pointer && program_ready() && inspector.chosen >= 0) {
      text = Module.UTF8ToString(Module._web_inspect_pixel(inspector.chosen, pointer.x, pointer.y)) || text;
    }
    inspector.readout = text;
    if (readout.textContent !== text) readout.textContent = text;
  }

  function point(event) {
    const box = large_canvas.getBoundingClientRect();
    const p = inspector.last && inspector.last.pictures.find((q) => q.id === inspector.chosen);
    if (!p) return;
    const x = Math.floor(((event.clientX - box.left) / box.width) * p.width);
    const y = Math.floor(((event.clientY - box.top) / box.height) * p.height);
    if (x < 0 || y < 0 || x >= p.width || y >= p.height) return;
    pointer = { x: x, y: y };
    show_readout();
  }
  large_canvas.addEventListener("pointermove", point);
  large_canvas.addEventListener("pointerdown", point);
  large_canvas.addEventListener("pointerleave", (event) => {
    if (event.pointerType !== "mouse") return;  // a tap's pixel stays read out
    pointer = null;
    show_readout();
  });

  // ---- tracks: a row each, made once, its texts changed where they change

  const track_rows = [];

  function set_text(element, text, class_name) {
    if (element.textContent !== text) element.textContent = text;
    if (class_name !== undefined && element.className !== class_name) element.className = class_name;
  }

  function track_row(k) {
    if (track_rows[k]) return track_rows[k];
    const tr = document.createElement("tr");
    tr.innerHTML = `<td>t${k}</td><td><span class="cue"></span> <span class="pictures"></span> ` +
      '<span class="times"></span> <span class="values"></span><br><span class="next"></span></td>';
    const [cue, pictures, times, values, next] = tr.querySelectorAll("span");
    track_rows[k] = { cue: cue, pictures: pictures, times: times, values: values, next: next };
    tracks_body.appendChild(tr);
    return track_rows[k];
  }

  function show_tracks(data) {
    data.tracks.forEach((t, k) => {
      const row = track_row(k);
      const c = t.now;
      if (!t.has_cue) {
        set_text(row.cue, "done", "next");
        set_text(row.pictures, "");
        set_text(row.times, "");
        set_text(row.values, "");
        set_text(row.next, "");
        return;
      }
      set_text(row.cue, c.effect, t.playing ? "cue" : "waits");
      set_text(row.pictures, ids(c) + ",");
      set_text(row.times, seconds(c.start) + "–" + seconds(c.end));
      set_text(row.values, t.playing ? c.values : "waits for its start", t.playing ? "values" : "waits");
      set_text(row.next, t.next.length === 0 ? "then nothing" :
        "then " + t.next.map((n) => seconds(n.start) + " " + n.effect).join(", "));
    });
  }

  // ---- the script against time

  const COLOURS = ["#3f6fb0", "#9a5fb0", "#3f9a8a", "#b07a3f", "#8aa03f", "#b04f5f", "#5f5fc0", "#3fa05f",
    "#a08f4f", "#6f8fa0", "#a05f8f", "#4f7f4f", "#b0903f", "#7f6fb0", "#3f8fb0", "#a06f5f", "#6fa0a0"];
  const NAMES_HEIGHT = 16;
  const AXIS_HEIGHT = 14;

  let strip_width = 0;
  function draw_strip() {
    if (!script) return;
    const ratio = window.devicePixelRatio || 1;
    const width = strip_box.clientWidth;
    strip_width = width;
    if (width === 0) return;
    const tracks = 1 + script.script.reduce((most, c) => Math.max(most, c[0]), 0);
    const height = NAMES_HEIGHT + tracks * STRIP_ROW + AXIS_HEIGHT;
    strip.width = Math.round(width * ratio);
    strip.height = Math.round(height * ratio);
    strip.style.height = height + "px";
    const g = strip.getContext("2d");
    g.setTransform(ratio, 0, 0, ratio, 0, 0);
    g.clearRect(0, 0, width, height);
    const x = (us) => (Math.min(us, script.length) / script.length) * width;
    g.font = "11px system-ui, sans-serif";
    g.textBaseline = "top";
    script.scenes.forEach((scene, i) => {
      const left = x(scene.start);
      const right = i + 1 < script.scenes.length ? x(script.scenes[i + 1].start) : width;
      g.fillStyle = "#50506a";
      g.fillRect(left, 0, 1, height - AXIS_HEIGHT);
      g.save();
      g.beginPath();
      g.rect(left, 0, right - left - 2, NAMES_HEIGHT);
      g.clip();
      g.fillStyle = "#99a";
      g.fillText(scene.name, left + 3, 2);
      g.restore();
    });
    for (const [track, start, end, effect] of script.script) {
      g.fillStyle = COLOURS[effect % COLOURS.length];
      const left = x(start);
      g.fillRect(left, NAMES_HEIGHT + track * STRIP_ROW, Math.max(1, x(end) - left - 1), STRIP_ROW - 1);
    }
    g.fillStyle = "#889";
    for (let t = 0; t <= script.length; t += 30e6) {
      g.fillRect(x(t), height - AXIS_HEIGHT, 1, 3);
      g.fillText(Math.floor(t / 60e6) + ":" + String(Math.floor(t / 1e6) % 60).padStart(2, "0"),
        Math.min(x(t) + 2, width - 28), height - AXIS_HEIGHT + 2);
    }
  }
  new ResizeObserver(draw_strip).observe(strip_box);

  // The cue under the pointer, named under the strip.
  strip.addEventListener("pointermove", (event) => {
    if (!script) return;
    const box = strip.getBoundingClientRect();
    const track = Math.floor((event.clientY - box.top - NAMES_HEIGHT) / STRIP_ROW);
    const us = ((event.clientX - box.left) / box.width) * script.length;
    const cue = script.script.find((c) => c[0] === track && c[1] <= us && us < c[2]);
    strip_tip.textContent = cue ? "t" + track + " " + script.effects[cue[3]] + "  " + seconds(cue[1]) + "–" +
      seconds(cue[2]) : "";
  });
  strip.addEventListener("pointerleave", () => { strip_tip.textContent = ""; });
})();
