// The engine's worker: the page hands it the compiled module once, then one study at a time.
// The study runs here so that the page stays responsive; the page stops a run by ending this
// worker and starting another on the same module.
'use strict';

const kJson = 0;
const kCsv = 1;
const kReport = 2;
const kNotes = 3;

let engine = null;
let lastProgress = 0;

// Told every 250 replicates; the page needs to hear of it only a few times a second.
function onProgress(stage, done, total) {
  const now = performance.now();
  if (done < total && now - lastProgress < 80) return;
  lastProgress = now;
  postMessage({type: 'progress', stage, done, total});
}

function outputBytes(which) {
  const size = engine._ratemark_output_size(which);
  const at = engine._ratemark_output(which);
  return engine.HEAPU8.slice(at, at + size);
}

function copyIn(bytes) {
  const at = engine._malloc(bytes.length + 1);
  engine.HEAPU8.set(bytes, at);
  engine.HEAPU8[at + bytes.length] = 0;
  return at;
}

function run(message) {
  const data = copyIn(new Uint8Array(message.bytes));
  const options = copyIn(new TextEncoder().encode(message.options));
  lastProgress = 0;
  const started = performance.now();
  let status;
  try {
    status = engine._ratemark_run(data, message.bytes.byteLength, options);
  } finally {
    engine._free(data);
    engine._free(options);
  }
  const computed = performance.now() - started;
  const notes = new TextDecoder().decode(outputBytes(kNotes));
  postMessage({type: 'result', id: message.id, status, notes, computed});
}

// A small study right after start: the browser compiles a module's functions when they are
// first called, and the user's first study should not wait for that.
function warmUp() {
  const coders = 12;
  const names = [];
  for (let coder = 0; coder < coders; ++coder) names.push('C' + coder);
  const rows = [names.join(' ')];
  for (let unit = 0; unit < 150; ++unit) {
    const codes = [];
    for (let coder = 0; coder < coders; ++coder) codes.push(1 + (unit * 7 + (unit % 5 === coder % 7 ? coder : 0)) % 4);
    rows.push(codes.join(' '));
  }
  const data = copyIn(new TextEncoder().encode(rows.join('\n') + '\n'));
  const options = copyIn(new TextEncoder().encode('{"bootstrap": 1000, "weights": ["linear"]}'));
  engine._ratemark_run(data, rows.join('\n').length + 1, options);
  for (const which of [kJson, kCsv, kReport]) engine._ratemark_make(which);
  engine._free(data);
  engine._free(options);
}

// A download of the last study (JSON, CSV, report), made when first asked for.
function output(message) {
  const which = {json: kJson, csv: kCsv, report: kReport}[message.which];
  engine._ratemark_make(which);
  const bytes = outputBytes(which);
  postMessage({type: 'output', id: message.id, bytes}, [bytes.buffer]);
}

onmessage = (event) => {
  const message = event.data;
  if (message.type === 'init') {
    RatemarkEngine({
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(message.module, imports).then((instance) => receive(instance));
        return {};
      },
      onProgress() {},  // none to tell while warming up
    }).then((instance) => {
      engine = instance;
      const at = engine._ratemark_catalogue();
      let end = at;
      while (engine.HEAPU8[end] !== 0) ++end;
      postMessage({type: 'ready', catalogue: new TextDecoder().decode(engine.HEAPU8.slice(at, end))});
      // A study asked for meanwhile waits for the warm-up in the queue of messages.
      const started = performance.now();
      warmUp();
      engine.onProgress = onProgress;
      postMessage({type: 'warm', ms: performance.now() - started});
    });
    return;
  }
  try {
    if (message.type === 'run') run(message);
    if (message.type === 'output') output(message);
  } catch (error) {
    // The module stopped (out of memory, an internal fault): this worker is spent.
    postMessage({type: 'failed', id: message.id, text: String(error && error.message || error)});
  }
};
