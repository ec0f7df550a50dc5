// Plays the browser build (build-web/) in headless Chromium through the DevTools protocol, served
// by scripts/serve-web.py as a player gets it: as phones (touch, pixel ratios 2 and 3) and as a
// desktop window (mouse). Checks the first frame's pixels, the canvas and render sizes, that a
// finger or the mouse dragged upwards moves the character up the screen (a second finger
// notwithstanding, and taking over when the first lifts), that Chromium finds the page
// installable, that a second tab brought to the front pauses the game until Resume, that the
// store and the stage in progress outlive a reload, that a reload with the server gone plays,
// and that a phone held sideways is told to turn. Prints the page's transfer size, its first
// frame's time and the render scale a slow phone settles at. Screenshots go to build-web/test/.
//
//   node --experimental-websocket tests/web/browser_test.mjs [build-web]
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

const root = path.resolve(process.argv[2] || 'build-web');
const outDir = path.join(root, 'test');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function findChromium() {
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      const p = path.join(dir, name);
      try {
        fs.accessSync(p, fs.constants.X_OK);
        return p;
      } catch {}
    }
  }
  return null;
}

// The build served by scripts/serve-web.py on a free loopback port; resolves to the server's
// process and address.
function serve(dir) {
  const script = path.join(path.dirname(new URL(import.meta.url).pathname), '..', '..', 'scripts', 'serve-web.py');
  const child = spawn('python3', [script, '--port', '0', '--bind', '127.0.0.1', '--quiet', dir], { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    let text = '';
    child.stdout.on('data', (d) => {
      text += d;
      const m = text.match(/serve-web: (http:\/\/\S+)/);
      if (m) resolve({ child, url: m[1] });
    });
    child.on('exit', (code) => reject(new Error(`serve-web exited with ${code}: ${text}`)));
  });
}

// Chromium with a fresh profile and nothing that reaches the net; the DevTools address.
function launch(chromium, profile) {
  const args = [
    '--headless', '--disable-gpu', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--disable-default-apps', '--mute-audio', `--user-data-dir=${profile}`,
    '--remote-debugging-port=0', 'about:blank',
  ];
  // Chromium's sandbox refuses to run as root; anyone else keeps it.
  if (process.getuid && process.getuid() === 0) args.unshift('--no-sandbox');
  // Its own process group, so the renderer and GPU processes can be stopped with it.
  const child = spawn(chromium, args, { stdio: ['ignore', 'ignore', 'pipe'], detached: true });
  return new Promise((resolve, reject) => {
    let text = '';
    const timer = setTimeout(() => reject(new Error('chromium did not start:\n' + text)), 30000);
    child.stderr.on('data', (d) => {
      text += d;
      const m = text.match(/DevTools listening on (ws:\/\/\S+)/);
      if (m) {
        clearTimeout(timer);
        resolve({ child, url: m[1] });
      }
    });
    child.on('exit', (code) => reject(new Error(`chromium exited with ${code}:\n${text}`)));
  });
}

class Cdp {
  constructor(url) {
    this.ws = new WebSocket(url);
    this.next = 1;
    this.pending = new Map();
    this.onEvent = () => {};
    this.ws.onmessage = (m) => {
      const msg = JSON.parse(m.data);
      if (msg.method) this.onEvent(msg);
      const p = msg.id && this.pending.get(msg.id);
      if (!p) return;
      this.pending.delete(msg.id);
      if (msg.error) p.reject(new Error(`${p.method}: ${msg.error.message}`));
      else p.resolve(msg.result);
    };
    this.open = new Promise((resolve, reject) => {
      this.ws.onopen = resolve;
      this.ws.onerror = () => reject(new Error('cannot reach chromium'));
    });
  }
  send(method, params = {}, sessionId) {
    const id = this.next++;
    this.ws.send(JSON.stringify({ id, method, params, sessionId }));
    return new Promise((resolve, reject) => this.pending.set(id, { resolve, reject, method }));
  }
}

// A tab: evaluate, screenshots, input.
class Page {
  constructor(cdp, sessionId) {
    this.cdp = cdp;
    this.session = sessionId;
  }
  send(method, params) {
    return this.cdp.send(method, params, this.session);
  }
  async eval(expression) {
    const r = await this.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.exception?.description || r.exceptionDetails.text}`);
    return r.result.value;
  }
  state(objectPath = 'Player') {
    return this.eval(`typeof Module !== 'undefined' && Module.calledRun ?
      JSON.parse(Module.ccall('bd_state', 'string', ['string'], [${JSON.stringify(objectPath)}])) : null`);
  }
  screenPoint(p) {
    return this.eval(`JSON.parse(Module.ccall('bd_screen_point', 'string', ['number', 'number', 'number'], [${p.join(',')}]))`);
  }
  async waitFrames(n, timeoutMs = 60000) {
    const start = Date.now();
    for (;;) {
      const s = await this.state().catch(() => null);
      if (s && s.frames >= n) return s;
      if (Date.now() - start > timeoutMs) {
        const text = await this.eval("document.getElementById('status').textContent").catch(() => '?');
        throw new Error(`no ${n} frames after ${timeoutMs / 1000} s (page says: ${text})`);
      }
      await sleep(100);
    }
  }
  async load(url) {
    await this.send('Page.navigate', { url });
    return this.waitFrames(10);
  }
  async screenshot(file) {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
    const png = Buffer.from(data, 'base64');
    fs.writeFileSync(file, png);
    return decodePng(png);
  }
}

async function openPage(cdp, metrics) {
  const { targetId } = await cdp.send('Target.createTarget', { url: 'about:blank' });
  const { sessionId } = await cdp.send('Target.attachToTarget', { targetId, flatten: true });
  const page = new Page(cdp, sessionId);
  await page.send('Page.enable');
  await page.send('Runtime.enable');
  await page.send('Emulation.setDeviceMetricsOverride', metrics);
  if (metrics.mobile) await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  return page;
}

// RGBA pixels of an 8-bit, non-interlaced PNG (what Chromium writes).
function decodePng(buf) {
  let pos = 8, width = 0, height = 0, colorType = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos);
    const type = buf.toString('latin1', pos + 4, pos + 8);
    const body = buf.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) throw new Error('only 8-bit non-interlaced PNGs');
      colorType = body[9];
    } else if (type === 'IDAT') idat.push(body);
    pos += 12 + len;
  }
  const channels = { 2: 3, 6: 4 }[colorType];
  if (!channels) throw new Error(`PNG colour type ${colorType}`);
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const out = Buffer.alloc(width * height * 4);
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? line[i - channels] : 0, b = prev[i], c = i >= channels ? prev[i - channels] : 0;
      let v = line[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[i] = v & 255;
    }
    for (let x = 0; x < width; ++x) {
      for (let k = 0; k < 3; ++k) out[(y * width + x) * 4 + k] = line[x * channels + k];
      out[(y * width + x) * 4 + 3] = channels === 4 ? line[x * channels + 3] : 255;
    }
    prev = line;
  }
  return {
    width, height,
    at(x, y) {
      const i = (Math.round(y) * width + Math.round(x)) * 4;
      return [out[i], out[i + 1], out[i + 2]];
    },
  };
}

// --- checks -------------------------------------------------------------------------------

let passed = 0, failed = 0;
function check(name, ok, detail) {
  if (ok) ++passed;
  else ++failed;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ` (${detail})` : ''}`);
}

const near = (c, want, tol) => c.every((v, i) => Math.abs(v - want[i]) <= tol);
// Any pixel of a small area within `tol` of a colour.
function findColor(img, x0, y0, x1, y1, want, tol) {
  for (let y = Math.max(0, y0); y < Math.min(img.height, y1); y += 2)
    for (let x = Math.max(0, x0); x < Math.min(img.width, x1); x += 2) if (near(img.at(x, y), want, tol)) return [x, y];
  return null;
}

// The stock level's sand under the character, and the head-up display's chips at the top: their
// dark backing, the gold coin and the cash note (colours as the desktop build draws them).
const GROUND = [255, 255, 204];
const HUD_CHIPS = [['chip backing', [73, 110, 69]], ['gold coin', [219, 140, 13]], ['cash note', [82, 194, 92]]];

async function checkFirstFrame(label, page, img, scale) {
  // The game's screen points count up from the bottom of the canvas, a column centred in the page.
  const s = await page.state();
  const p = await page.screenPoint(s.position);
  const x = (img.width - s.screen[0]) / 2 + p[0], y = img.height - p[1];
  const c = img.at(Math.round(x), Math.round(y + 30 * scale));
  check(`${label}: sand under the character`, near(c, GROUND, 20), `rgb ${c} at ${Math.round(x)},${Math.round(y)}`);
  for (const [name, colour] of HUD_CHIPS) {
    const at = findColor(img, 0, 0, img.width, Math.round(img.height * 0.1), colour, 20);
    check(`${label}: ${name} at the top`, at !== null, at ? `at ${at}` : `no rgb ${colour} in the top tenth`);
  }
}

// Presses the title screen's Play (a finger, or the mouse), as a player starting the game does,
// and waits for the stage; a page that went on with a kept run shows no title but its pause,
// and Resume (Esc) goes on. The canvas is a column centred in the page.
async function play(page, scale, kind = 'touch') {
  const s = await page.state('Canvas/Title/Card/Play');
  if (!s.position) throw new Error('no Play button on the title screen');
  if (!s.active) {
    await key(page, 'Escape', 27);
    await page.waitFrames(s.frames + 30);
    return;
  }
  const left = ((await page.eval('innerWidth')) - s.screen[0] / scale) / 2;
  const x = left + s.position[0] / scale, y = (s.screen[1] - s.position[1]) / scale;
  if (kind === 'touch') {
    await page.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 0 }] });
    await sleep(100);
    await page.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  } else {
    for (const type of ['mousePressed', 'mouseReleased']) {
      await page.send('Input.dispatchMouseEvent', { type, x, y, button: 'left', buttons: type === 'mousePressed' ? 1 : 0, clickCount: 1 });
      await sleep(100);
    }
  }
  await page.waitFrames(s.frames + 30);
}

// How far the character went on the screen: both positions seen from the camera as it is now.
async function screenTravel(page, before) {
  const after = await page.state();
  const a = await page.screenPoint(before.position);
  const b = await page.screenPoint(after.position);
  return { dx: b[0] - a[0], dy: b[1] - a[1] };
}

// Drags from `from` (CSS pixels) upwards by `dy` over `ms` of real and game time; a second
// finger, when given, goes down a third of the way and stays.
async function drag(page, kind, from, dy, ms, secondFinger) {
  const send = (type, points) => page.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  const mouse = (type, x, y) =>
    page.send('Input.dispatchMouseEvent', { type, x, y, button: 'left', buttons: type === 'mouseReleased' ? 0 : 1, clickCount: 1 });
  const finger = (y) => ({ x: from[0], y, id: 0 });
  if (kind === 'touch') await send('touchStart', [finger(from[1])]);
  else await mouse('mousePressed', from[0], from[1]);
  let extra = null;
  // Each event waits for a frame of its own, so the finger's path follows the clock: real time,
  // and the game's too where a slow machine draws few frames a second (its steps are capped).
  const start = Date.now();
  const gameStart = (await page.state()).time;
  for (let f = 0; f < 1; ) {
    await sleep(16);
    const game = ((await page.state()).time - gameStart) * 1000;
    f = Math.min(1, (Date.now() - start) / ms, game / ms);
    const y = from[1] - dy * f;
    if (secondFinger && !extra && f >= 1 / 3) {
      extra = { x: secondFinger[0], y: secondFinger[1], id: 1 };
      await send('touchStart', [finger(y), extra]);
    } else if (kind === 'touch') await send('touchMove', extra ? [finger(y), extra] : [finger(y)]);
    else await mouse('mouseMoved', from[0], y);
  }
  if (kind === 'touch') await send('touchEnd', []);
  else await mouse('mouseReleased', from[0], from[1] - dy);
  await sleep(300);
}

// A finger held at `a` while a second one comes down at `b`; then the first lifts and the second
// drags upwards by `dy` over `ms`.
async function handOver(page, a, b, dy, ms) {
  const send = (type, points) => page.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  const first = { x: a[0], y: a[1], id: 0 };
  await send('touchStart', [first]);
  await sleep(200);
  await send('touchStart', [first, { x: b[0], y: b[1], id: 1 }]);
  await sleep(200);
  await send('touchEnd', [first]);  // the points given are those that lift
  const start = Date.now();
  const gameStart = (await page.state()).time;
  for (let f = 0; f < 1; ) {
    await sleep(16);
    const game = ((await page.state()).time - gameStart) * 1000;
    f = Math.min(1, (Date.now() - start) / ms, game / ms);
    await send('touchMove', [{ x: b[0], y: b[1] - dy * f, id: 1 }]);
  }
  await send('touchEnd', []);
  await sleep(300);
}

async function key(page, name, code) {
  for (const type of ['rawKeyDown', 'keyUp'])
    await page.send('Input.dispatchKeyEvent', { type, key: name, code: name, windowsVirtualKeyCode: code });
}

// Game time over `ms` of real time.
async function clockOver(page, ms) {
  const a = await page.state();
  await sleep(ms);
  const b = await page.state();
  return { a, b, ran: b.time - a.time };
}

async function main() {
  const chromium = findChromium();
  if (!chromium) {
    console.log('web test: skipped, no chromium on PATH (scripts/install-deps installs it)');
    return 0;
  }
  if (!fs.existsSync(path.join(root, 'index.html'))) throw new Error(`no ${root}/index.html: run scripts/web`);
  fs.mkdirSync(outDir, { recursive: true });
  let server = await serve(root);
  const url = `${server.url}index.html`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'bd-chromium-'));
  const { child, url: ws } = await launch(chromium, profile);
  try {
    const cdp = new Cdp(ws);
    await cdp.open;
    // The pages' console, for reading after a failure, and every response that failed.
    const log = fs.createWriteStream(path.join(outDir, 'console.log'));
    const failures = [];
    const transfers = new Map();  // session -> bytes over the wire since its last navigation
    cdp.onEvent = (msg) => {
      if (msg.method === 'Runtime.consoleAPICalled')
        log.write(`${msg.params.type}: ${msg.params.args.map((a) => a.value ?? a.description).join(' ')}\n`);
      else if (msg.method === 'Runtime.exceptionThrown')
        log.write(`exception: ${msg.params.exceptionDetails.exception?.description || msg.params.exceptionDetails.text}\n`);
      else if (msg.method === 'Network.responseReceived' && msg.params.response.status >= 400)
        failures.push(`${msg.params.response.status} ${msg.params.response.url}`);
      else if (msg.method === 'Network.loadingFinished')
        transfers.set(msg.sessionId, (transfers.get(msg.sessionId) || 0) + msg.params.encodedDataLength);
    };
    const watchNetwork = async (page) => {
      await page.send('Network.enable');
      transfers.set(page.session, 0);
    };

    // The server: hashed files kept for a year, the page asked for each time, both gzipped.
    const build = JSON.parse(fs.readFileSync(path.join(root, 'index.html'), 'utf8').match(/var build = (\{.*\});/)[1]);
    for (const [file, want] of [[build.files['index.wasm'].name, /immutable/], ['index.html', /^no-cache$/]]) {
      const r = await fetch(server.url + file, { headers: { 'Accept-Encoding': 'gzip' } });
      await r.arrayBuffer();
      const cache = r.headers.get('cache-control'), encoding = r.headers.get('content-encoding');
      check(`server: ${file} is sent gzipped with its cache lifetime`, r.ok && want.test(cache) && encoding === 'gzip',
        `${r.status}, cache-control ${cache}, content-encoding ${encoding}`);
    }

    // A phone held upright, at a pixel ratio of 3: the canvas has every device pixel, the scene
    // at most about 2 million of them.
    const phone = await openPage(cdp, { width: 390, height: 844, deviceScaleFactor: 3, mobile: true });
    await watchNetwork(phone);
    let s = await phone.load(url);
    const firstFrameMs = await phone.eval('window.bdFirstFrame || 0');
    const sent = transfers.get(phone.session);
    check('phone: the canvas has the device pixels', s.screen[0] === 1170 && s.screen[1] === 2532, `drawable ${s.screen}`);
    check('phone: the scene renders at most about 2 M pixels', s.scenePixels[0] * s.scenePixels[1] <= 2.05e6 && s.renderScale < 1,
      `scene ${s.scenePixels} at scale ${s.renderScale.toFixed(3)}`);
    await phone.screenshot(path.join(outDir, 'phone-title.png'));
    await play(phone, 3);
    await checkFirstFrame('phone', phone, await phone.screenshot(path.join(outDir, 'phone.png')), 3);
    const pageScroll = await phone.eval('[document.scrollingElement.scrollHeight, innerHeight]');
    check('phone: the page does not scroll', pageScroll[0] <= pageScroll[1], `content ${pageScroll[0]} px, view ${pageScroll[1]} px`);
    const viewport = await phone.eval("document.querySelector('meta[name=viewport]').content");
    check('phone: zoom is not taken from the page', !/user-scalable|maximum-scale/.test(viewport), viewport);

    s = await phone.state();
    await drag(phone, 'touch', [195, 422], 120, 1000, null);
    let t = await screenTravel(phone, s);
    check('phone: a finger dragged up moves the character up the screen', t.dy > 40 && Math.abs(t.dx) < t.dy / 2,
      `moved ${t.dx.toFixed(0)}, ${t.dy.toFixed(0)} px`);

    s = await phone.state();
    await drag(phone, 'touch', [195, 500], 120, 1000, [340, 780]);
    t = await screenTravel(phone, s);
    check('phone: a second finger does not take over the stick', t.dy > 40 && Math.abs(t.dx) < t.dy / 2,
      `moved ${t.dx.toFixed(0)}, ${t.dy.toFixed(0)} px`);

    s = await phone.state();
    await handOver(phone, [120, 560], [270, 520], 120, 1000);
    t = await screenTravel(phone, s);
    check('phone: when the first finger lifts, the second takes the stick', t.dy > 40 && Math.abs(t.dx) < t.dy,
      `moved ${t.dx.toFixed(0)}, ${t.dy.toFixed(0)} px`);
    await phone.screenshot(path.join(outDir, 'phone-moved.png'));

    // Installable, with its worker in charge.
    await phone.eval('navigator.serviceWorker.ready.then(() => true)');
    const { installabilityErrors } = await phone.send('Page.getInstallabilityErrors');
    check('phone: Chromium finds the page installable', installabilityErrors.length === 0,
      installabilityErrors.map((e) => e.errorId).join(', '));
    const caches = await phone.eval("caches.keys().then((k) => [k, build.version])");
    check('phone: the offline copy is this build\'s alone', caches[0].length === 1 && caches[0][0] === `basedefence-${caches[1]}`,
      `caches ${caches[0].join(', ')} for build ${caches[1]}`);

    // A second tab brought to the front hides this one: the game pauses at once, stays paused
    // when it comes back, and goes on after Resume (Esc).
    const other = await openPage(cdp, { width: 390, height: 844, deviceScaleFactor: 3, mobile: true });
    await other.send('Page.bringToFront');
    await sleep(300);
    const hidden = await clockOver(phone, 700);
    check('phone: a tab brought over it pauses the game', hidden.b.paused && hidden.ran === 0 &&
      (await phone.eval('document.hidden')), `hidden ${hidden.b.hidden}, paused ${hidden.b.paused}, ran ${hidden.ran.toFixed(2)} s`);
    await phone.send('Page.bringToFront');
    await sleep(500);
    const back = await clockOver(phone, 700);
    check('phone: back in front it stays paused', back.b.paused && back.ran === 0 && !back.b.hidden,
      `paused ${back.b.paused}, ran ${back.ran.toFixed(2)} s`);
    await phone.screenshot(path.join(outDir, 'phone-paused.png'));
    await key(phone, 'Escape', 27);
    const resumed = await clockOver(phone, 700);
    check('phone: Resume goes on', !resumed.b.paused && resumed.ran > 0.2, `ran ${resumed.ran.toFixed(2)} s`);
    await other.send('Page.close').catch(() => {});

    // The store and the stage in progress outlive a reload: it comes back paused, within 5 s of
    // where it was.
    await phone.eval("Module.ccall('bd_store_set', null, ['string', 'number'], ['browserTestKey', 4711]); true");
    await sleep(2500);
    const before = await phone.state();
    await phone.load(url);
    s = await phone.state();
    const kept = await phone.eval("Module.ccall('bd_store_get', 'number', ['string'], ['browserTestKey'])");
    check('phone: the store outlives a reload', kept === 4711, `read ${kept}`);
    check('phone: a reload goes on with the stage, paused, at most 5 s back',
      s.paused && s.stageTime <= before.stageTime + 0.5 && s.stageTime >= before.stageTime - 5,
      `stage time ${before.stageTime.toFixed(2)} s before, ${s.stageTime.toFixed(2)} s after, paused ${s.paused}`);
    await phone.screenshot(path.join(outDir, 'phone-resumed.png'));

    // With the server gone the worker serves the page and the game plays.
    await phone.eval('navigator.serviceWorker.ready.then(() => true)');
    server.child.kill();
    await phone.send('Network.emulateNetworkConditions', { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    await phone.load(url);
    await key(phone, 'Escape', 27);
    const offline = await clockOver(phone, 700);
    check('phone: a reload with the network off plays', offline.ran > 0.2, `ran ${offline.ran.toFixed(2)} s`);
    await phone.screenshot(path.join(outDir, 'phone-offline.png'));
    await phone.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    server = await serve(root);
    const frame = await phone.state();
    const liveUrl = `${server.url}index.html`;
    await phone.send('Page.close').catch(() => {});

    // Held sideways, a phone is told to turn; a desktop window keeps its column.
    const side = await openPage(cdp, { width: 844, height: 390, deviceScaleFactor: 3, mobile: true });
    await side.load(liveUrl);
    const turn = await side.eval("getComputedStyle(document.getElementById('turn')).display");
    check('landscape phone: the page asks to turn it', turn === 'flex', `hint display ${turn}`);
    await side.screenshot(path.join(outDir, 'phone-landscape.png'));
    await side.send('Page.close').catch(() => {});

    // A slow phone (a fourth of this machine's speed): the render scale comes down to keep up.
    const slow = await openPage(cdp, { width: 360, height: 800, deviceScaleFactor: 2, mobile: true });
    await slow.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    await slow.load(liveUrl);
    await play(slow, 2);  // a new server is a new origin, with a store of its own
    await sleep(1000 * Number(process.env.BD_WEB_SLOW_SECONDS || 8));
    const slowState = await slow.state();
    await slow.send('Page.close').catch(() => {});

    // A desktop window with the mouse.
    const desk = await openPage(cdp, { width: 1280, height: 800, deviceScaleFactor: 1, mobile: false });
    s = await desk.load(liveUrl);
    await play(desk, 1, 'mouse');
    check('desktop: a portrait column of the window height', s.screen[1] === 800 && s.screen[0] === 450, `drawable ${s.screen}`);
    check('desktop: no turn hint', (await desk.eval("getComputedStyle(document.getElementById('turn')).display")) === 'none');
    await sleep(300);
    await checkFirstFrame('desktop', desk, await desk.screenshot(path.join(outDir, 'desktop.png')), 1);
    s = await desk.state();
    await drag(desk, 'mouse', [640, 400], 100, 1000, null);
    t = await screenTravel(desk, s);
    check('desktop: the mouse dragged up moves the character up the screen', t.dy > 25 && Math.abs(t.dx) < t.dy / 2,
      `moved ${t.dx.toFixed(0)}, ${t.dy.toFixed(0)} px`);
    check('no request failed (a favicon included)', failures.length === 0, failures.join(', '));

    console.log(`phone: ${(sent / 1048576).toFixed(2)} MB over the wire on a first load, first frame at ${firstFrameMs.toFixed(0)} ms`);
    console.log(`phone: a frame every ${frame.intervalMs.toFixed(1)} ms; ${frame.stepMs.toFixed(2)} ms of it in the engine, ` +
      `${frame.drawMs.toFixed(2)} ms issuing the draw (means of ${frame.frames} frames); keeping the run took ${before.keepMs.toFixed(1)} ms`);
    console.log(`slow phone (360x800 @2, CPU / 4): render scale ${slowState.renderScale.toFixed(3)} ` +
      `(scene ${slowState.scenePixels.join('x')}), a frame every ${slowState.intervalMs.toFixed(1)} ms`);
  } finally {
    const exited = new Promise((r) => child.once('exit', r));
    try { process.kill(-child.pid, 'SIGTERM'); } catch { child.kill(); }
    await Promise.race([exited, sleep(5000)]);
    // Helpers that outlive the browser would keep writing into the profile.
    try { process.kill(-child.pid, 'SIGKILL'); } catch { /* the group is gone */ }
    server.child.kill();
    try {
      fs.rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
    } catch (e) {
      console.log(`web test: note: the browser profile ${profile} was left behind (${e.code || e.message})`);
    }
  }
  console.log(`web test: ${passed} passed, ${failed} failed`);
  return failed ? 1 : 0;
}

main().then((code) => process.exit(code), (e) => {
  console.error(`web test: ${e.stack || e}`);
  console.log(`web test: ${passed} passed, ${failed + 1} failed`);
  process.exit(1);
});
