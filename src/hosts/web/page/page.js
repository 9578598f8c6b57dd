// The page around the editor: it opens a snapshot (the demo, a file picked
// or dropped) by starting a fresh instance of the editor on it, passes the
// canvas's keyboard and pointer events to the browser host's queue, offers
// the file as a download when the editor saves it, and shows the closed
// state or the program's message when the editor ends.
"use strict";
(function () {
  const PICTURE_WIDTH = 640;
  const PICTURE_HEIGHT = 200;
  const EVENT_KEY = 1;
  const EVENT_POINTER = 2;
  const EVENT_FOCUS_LOST = 3;
  const EVENT_QUEUE_LIMIT = 4096;
  const SNAPSHOT_FOLDER = "/snapshots";
  const DEMO_NAME = "mmorris.sna";
  // Modifier bits as the host reads them (browser_keys.h).
  const SHIFT = 1, CTRL = 2, LEFT_ALT = 4, RIGHT_ALT = 8, ALT_GRAPH = 16;

  const canvas = document.getElementById("screen");
  const message = document.getElementById("message");
  const modeSelect = document.getElementById("mode");
  const fileInput = document.getElementById("file");
  const nameLabel = document.getElementById("name");

  // The editor now running: its module, its page state (the host's queue
  // and counters), the file's name and path.
  let current = null;
  let generation = 0;

  function show(state, text) {
    document.body.dataset.state = state;
    message.textContent = text || "";
    message.hidden = !text;
  }

  function offerDownload(bytes, name) {
    const url = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
    const link = document.createElement("a");
    link.href = url;
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  // A file name the editor will take as a file: no folders, and never an
  // empty name.
  function safeName(name) {
    const base = String(name || "").split(/[\\/]/).pop();
    return base && base !== "." && base !== ".." ? base : "snapshot.sna";
  }

  function ended(run, status) {
    if (run !== current) return;
    run.page.closed = true;
    canvas.style.cursor = "";
    if (status !== 0 && status !== 255 && run.page.errors.length) {
      show("failed", run.page.errors.join("\n") + "\n\nOpen another snapshot, or reload to start again.");
    } else {
      show("closed", "closed, reload to start again");
    }
  }

  // Whether the editor that runs may be replaced: asked when it has had
  // input since the file was last saved.
  function mayReplace() {
    if (!current || current.page.closed || !current.page.touched) return true;
    return window.confirm("Changes not saved with F2 are lost. Go on?");
  }

  function start(name, bytes) {
    name = safeName(name);
    const path = SNAPSHOT_FOLDER + "/" + name;
    // The editor runs in the snapshot's folder and is given the bare name,
    // so that its messages name the file as a person would on the command
    // line; a name that begins with "-" would be taken for an option.
    const argument = name.startsWith("-") ? "./" + name : name;
    const page = {
      events: [],
      wake: null,
      blocked: false,  // asleep until an event, not for a moment
      wakeScheduled: false,
      wakeups: 0,
      timedWakeups: 0,
      looks: 0,
      frames: 0,
      errors: [],
      closed: false,  // replaced by another run or ended: it sleeps for good
      onWritten: null,
      touched: false,  // keys or the pointer since the start or the last save
      onTitle: (title) => { document.title = title + " - mmedit"; },
      onPointerShown: (visible) => { canvas.style.cursor = visible ? "default" : "none"; },
      onToggleFullScreen: () => {
        if (document.fullscreenElement) document.exitFullscreen();
        else canvas.requestFullscreen().catch(() => {});
      },
    };
    if (current) current.page.closed = true;
    const run = { id: ++generation, name, path, bytes, page, module: null };
    current = run;
    const config = {
      mmedit: page,
      canvas,
      arguments: [modeSelect.value, argument],
      print: (line) => console.log(line),
      printErr: (line) => { page.errors.push(line); console.warn(line); },
      preRun: [() => {
        config.FS.mkdir(SNAPSHOT_FOLDER);
        config.FS.writeFile(path, bytes);
        config.FS.chdir(SNAPSHOT_FOLDER);
      }],
      onExit: (status) => ended(run, status),
    };
    page.onWritten = (written) => {
      const content = config.FS.readFile(SNAPSHOT_FOLDER + "/" + written);
      if (written === name) {
        run.bytes = content;
        page.touched = false;
      }
      offerDownload(content, written);
    };
    // A blank screen until the new editor draws: a file that fails to load
    // leaves no picture of the one before.
    const context = canvas.getContext("2d");
    context.fillStyle = "#000";
    context.fillRect(0, 0, canvas.width, canvas.height);
    document.title = name + " - mmedit";
    nameLabel.textContent = name;
    show("running", "");
    canvas.style.cursor = "none";
    createMmedit(config).then((module) => { run.module = module; }, (error) => {
      if (run === current) show("failed", "The editor could not start: " + error);
    });
    canvas.focus();
  }

  function wake(page) {
    page.wakeScheduled = false;
    if (page.closed || !page.wake) return;
    try {
      page.wake();
    } catch (error) {
      // exit() ends the editor with an exception once its status is known.
      if (!(error && error.name === "ExitStatus")) throw error;
    }
  }

  function post(event) {
    if (!current || current.page.closed) return;
    const page = current.page;
    if (page.events.length >= EVENT_QUEUE_LIMIT) page.events.shift();
    page.events.push(event);
    if (event.kind !== EVENT_FOCUS_LOST) page.touched = true;
    // Events that come together are taken in one wake-up.
    if (page.wake && !page.wakeScheduled) {
      page.wakeScheduled = true;
      setTimeout(() => wake(page), 0);
    }
  }

  // Which Alt is held: the key events of the letters do not say.
  let leftAltDown = false;
  let rightAltDown = false;

  function modifierBits(event) {
    let bits = 0;
    if (event.shiftKey) bits |= SHIFT;
    if (event.ctrlKey) bits |= CTRL;
    if (event.altKey) {
      if (rightAltDown) bits |= RIGHT_ALT;
      if (leftAltDown || !rightAltDown) bits |= LEFT_ALT;
    }
    if (event.getModifierState && event.getModifierState("AltGraph")) bits |= ALT_GRAPH;
    return bits;
  }

  canvas.addEventListener("keydown", (event) => {
    if (event.code === "AltLeft") leftAltDown = true;
    if (event.code === "AltRight") rightAltDown = true;
    // The browser keeps its developer tools and full screen key, and the
    // system's own shortcuts; every other key belongs to the editor.
    if (event.metaKey || event.key === "F11" || event.key === "F12") return;
    event.preventDefault();
    post({ kind: EVENT_KEY, key: event.key, code: event.code, modifiers: modifierBits(event) });
  });
  canvas.addEventListener("keyup", (event) => {
    if (event.code === "AltLeft") leftAltDown = false;
    if (event.code === "AltRight") rightAltDown = false;
    if (!event.metaKey) event.preventDefault();
  });

  function postPointer(event) {
    const box = canvas.getBoundingClientRect();
    if (box.width <= 0 || box.height <= 0) return;
    const x = Math.floor((event.clientX - box.left) * PICTURE_WIDTH / box.width);
    const y = Math.floor((event.clientY - box.top) * PICTURE_HEIGHT / box.height);
    post({
      kind: EVENT_POINTER,
      x: Math.min(Math.max(x, 0), PICTURE_WIDTH - 1),
      y: Math.min(Math.max(y, 0), PICTURE_HEIGHT - 1),
      buttons: event.buttons & 7,
    });
  }

  // A press on the screen while something else of the page has the focus
  // only gives the screen the focus: until that button is let go, the
  // editor sees neither a click nor a drag.
  let focusingPointer = null;
  canvas.addEventListener("pointerdown", (event) => {
    event.preventDefault();
    canvas.setPointerCapture(event.pointerId);
    if (document.activeElement !== canvas) {
      canvas.focus();
      focusingPointer = event.pointerId;
      return;
    }
    focusingPointer = null;
    postPointer(event);
  });
  function postUnlessFocusing(event) {
    if (focusingPointer !== null && event.pointerId === focusingPointer) {
      if (event.type !== "pointermove" || (event.buttons & 7) === 0) focusingPointer = null;
      return;
    }
    postPointer(event);
  }
  canvas.addEventListener("pointermove", postUnlessFocusing);
  canvas.addEventListener("pointerup", postUnlessFocusing);
  canvas.addEventListener("pointercancel", postUnlessFocusing);
  canvas.addEventListener("contextmenu", (event) => event.preventDefault());
  canvas.addEventListener("blur", () => {
    leftAltDown = rightAltDown = false;
    post({ kind: EVENT_FOCUS_LOST });
  });

  function openFile(file) {
    if (!file || !mayReplace()) return;
    file.arrayBuffer().then((buffer) => start(file.name, new Uint8Array(buffer)));
  }

  fileInput.addEventListener("change", () => {
    openFile(fileInput.files[0]);
    fileInput.value = "";
  });
  document.addEventListener("dragover", (event) => {
    event.preventDefault();
    document.body.classList.add("dragging");
  });
  document.addEventListener("dragleave", () => document.body.classList.remove("dragging"));
  document.addEventListener("drop", (event) => {
    event.preventDefault();
    document.body.classList.remove("dragging");
    const files = event.dataTransfer && event.dataTransfer.files;
    if (files && files.length) openFile(files[0]);
  });

  function startDemo() {
    if (!mayReplace()) return;
    fetch(DEMO_NAME)
      .then((response) => {
        if (!response.ok) throw new Error(response.status + " " + response.statusText);
        return response.arrayBuffer();
      })
      .then((buffer) => start(DEMO_NAME, new Uint8Array(buffer)),
            (error) => show("failed", "The demo snapshot could not be fetched: " + error.message));
  }
  document.getElementById("demo").addEventListener("click", startDemo);

  // Another display mode starts the editor again on the file as last saved.
  let shownMode = modeSelect.value;
  modeSelect.addEventListener("change", () => {
    if (!current) return;
    if (!mayReplace()) {
      modeSelect.value = shownMode;
      return;
    }
    shownMode = modeSelect.value;
    start(current.name, current.bytes);
  });
  window.addEventListener("beforeunload", (event) => {
    if (current && !current.page.closed && current.page.touched) event.preventDefault();
  });

  // For tests and the curious: the running editor's counters.
  window.mmeditPage = {
    state: () => document.body.dataset.state,
    message: () => message.textContent,
    wakeups: () => (current ? current.page.wakeups : 0),
    looks: () => (current ? current.page.looks : 0),
    frames: () => (current ? current.page.frames : 0),
    waiting: () => !!(current && current.page.blocked),
    // Every event taken, and the editor asleep until the next one.
    settled: () => !!(current && current.page.blocked && !current.page.events.length &&
                      !current.page.wakeScheduled),
    openBytes: (name, bytes) => start(name, bytes),
  };

  startDemo();
})();
