// The interactive page: decodes the figure and the tree packed into the
// data block, draws it on a canvas and lets the reader zoom, pan, search,
// inspect, collapse and save the view.
//
// Invariants the rest of the file relies on:
// - Every name and annotation is data: it reaches the page only through
//   canvas fillText, textContent and the escaped text of a saved SVG, never
//   through markup.
// - Nodes come in preorder (a parent before its children, a subtree one run
//   of indices), so a subtree is skipped by jumping to subEnd[i].
// - Shapes and texts come sorted by their node (those of no node first), so
//   a node's own ones are one run of indices.
// - What is drawn in a frame is a display list in screen pixels; the canvas
//   and the saved SVG are both painted from it, so the SVG is the view.
(function () {
  'use strict';

  const MIN_NAME_PX = 8;      // a name drawn smaller than this is drawn this size, if it has room
  const MIN_OTHER_PX = 5;     // other texts (support, scale) appear from this size on
  const THIN_PX = 0.75;       // a clade thinner than this on screen is drawn as one band
  const HIT_PX = 6;           // reach of the pointer round a node or a branch
  const CELL_PX = 32;         // cell of the grid that keeps texts apart
  const TEXT_BUDGET = 40000;  // texts tried per frame at most
  const HIGHLIGHT = '#f5a300';
  const HOVER = '#1f6fd1';
  const MARK = 'rgb(255,214,90)';  // behind a matched name

  const $ = (id) => document.getElementById(id);
  const view = $('view');
  const canvas = $('figure');
  const overlay = $('overlay');
  const ctx = canvas.getContext('2d');
  const octx = overlay.getContext('2d');
  const info = $('info');
  const searchBox = $('search');
  const countOut = $('count');
  const statusOut = $('status');

  // ---- Decoding -------------------------------------------------------

  function base64Bytes(text) {
    if (typeof Uint8Array.fromBase64 === 'function') return Uint8Array.fromBase64(text);
    const binary = atob(text);
    const out = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i++) out[i] = binary.charCodeAt(i);
    return out;
  }

  async function inflate(bytes) {
    const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate'));
    return new Uint8Array(await new Response(stream).arrayBuffer());
  }

  const TYPES = {
    u8: [Uint8Array, 1], u16: [Uint16Array, 2], u32: [Uint32Array, 4], i32: [Int32Array, 4],
    f32: [Float32Array, 4], f64: [Float64Array, 8],
  };

  // Multi-byte arrays are stored byte plane by byte plane (all first bytes,
  // then all second bytes...), which compresses far better.
  function unshuffle(raw, entry) {
    const [Type, size] = TYPES[entry.type];
    const n = entry.count;
    const src = raw.subarray(entry.offset, entry.offset + n * size);
    if (size === 1) return new Type(src.slice().buffer);
    const bytes = new Uint8Array(n * size);
    for (let p = 0; p < size; p++) {
      const plane = src.subarray(p * n, (p + 1) * n);
      for (let i = 0, j = p; i < n; i++, j += size) bytes[j] = plane[i];
    }
    return new Type(bytes.buffer);
  }

  // The block is "raw:" or "deflate:" and the base64 of the bytes. A small
  // page comes raw and is read and drawn while the page loads; a large one
  // is inflated by the browser, which takes a moment of its own.
  function readBlock(then) {
    const text = $('treeplot-data').textContent.trim();
    const colon = text.indexOf(':');
    const bytes = base64Bytes(text.slice(colon + 1));
    if (text.slice(0, colon) === 'raw') { then(unpack(bytes)); return Promise.resolve(); }
    return inflate(bytes).then((raw) => then(unpack(raw)));
  }

  function unpack(raw) {
    const dv = new DataView(raw.buffer, raw.byteOffset, raw.byteLength);
    const metaLength = dv.getUint32(0, true);
    const meta = JSON.parse(new TextDecoder().decode(raw.subarray(4, 4 + metaLength)));
    // The arrays and the strings follow the description, their offsets
    // counted from its end.
    const body = raw.subarray(4 + metaLength);
    const a = {};
    for (const entry of meta.arrays) a[entry.name] = unshuffle(body, entry);
    const s = meta.strings;
    const strings = new TextDecoder().decode(body.subarray(s.offset, s.offset + s.length)).split('\0');
    return { meta, a, strings };
  }

  // ---- The model ------------------------------------------------------

  let M;  // everything derived from the data, fixed after load

  function colourCss(c) {
    return 'rgba(' + c[0] + ',' + c[1] + ',' + c[2] + ',' + (c[3] / 255).toFixed(3) + ')';
  }
  function packedCss(v) {
    return colourCss([v >>> 24, (v >>> 16) & 255, (v >>> 8) & 255, v & 255]);
  }
  function fontFamilyCss(family) {
    const clean = String(family).replace(/["\\;{}<>]/g, '');
    return (clean ? '"' + clean + '", ' : '') + 'sans-serif';
  }

  function build(d) {
    const { meta, a, strings } = d;
    const N = a.nodeParent.length;
    const parent = a.nodeParent;
    // A parent that does not come before its child is no parent: the page
    // still opens, with that node as a root of its own.
    for (let i = 0; i < N; i++) if (parent[i] >= i) parent[i] = -1;
    const subEnd = new Int32Array(N);
    for (let i = 0; i < N; i++) subEnd[i] = i + 1;
    for (let i = N - 1; i > 0; i--) {
      const p = parent[i];
      if (p >= 0 && subEnd[i] > subEnd[p]) subEnd[p] = subEnd[i];
    }
    const isTip = new Uint8Array(N);
    for (let i = 0; i < N; i++) isTip[i] = (a.nodeFlags[i] & 1) ? 1 : 0;
    const tipsBefore = new Int32Array(N + 1);
    for (let i = 0; i < N; i++) tipsBefore[i + 1] = tipsBefore[i] + isTip[i];
    const tipCount = tipsBefore[N];
    const tipOrder = new Int32Array(tipCount);
    for (let i = 0, r = 0; i < N; i++) if (isTip[i]) tipOrder[r++] = i;

    // Shapes: start of each one's numbers, and each node's run of shapes.
    const S = a.shapeNode.length;
    const shapeStart = new Uint32Array(S + 1);
    for (let i = 0; i < S; i++) shapeStart[i + 1] = shapeStart[i] + a.shapeCount[i];
    const nodeShapes = runs(a.shapeNode, N);
    const T = a.textNode.length;
    const nodeTexts = runs(a.textNode, N);

    // Boxes per node, in page units: its own shapes, its descendants'
    // shapes, and everything of its subtree including texts.
    const own = boxes(N), desc = boxes(N), full = boxes(N);
    const sb = new Float64Array(4);
    for (let i = 0; i < N; i++) {
      for (let s = nodeShapes.first[i + 1]; s < nodeShapes.first[i + 2]; s++) {
        shapeBox(a, shapeStart, s, sb);
        grow(own, i, sb[0], sb[1], sb[2], sb[3]);
      }
      grow(own, i, a.nodeX[i], a.nodeY[i], a.nodeX[i], a.nodeY[i]);
      copyBox(full, i, own, i);
      for (let t = nodeTexts.first[i + 1]; t < nodeTexts.first[i + 2]; t++) {
        textPageBox(a, t, sb);
        grow(full, i, sb[0], sb[1], sb[2], sb[3]);
      }
    }
    for (let i = N - 1; i > 0; i--) {
      const p = parent[i];
      if (p < 0) continue;
      mergeBox(desc, p, own, i);
      mergeBox(desc, p, desc, i);
      mergeBox(full, p, full, i);
    }
    const globalBox = new Float64Array([Infinity, Infinity, -Infinity, -Infinity]);
    for (let s = 0; s < nodeShapes.first[0]; s++) {
      shapeBox(a, shapeStart, s, sb);
      growArr(globalBox, sb);
    }

    const fonts = meta.fonts.map((f) => ({
      size: f.size, css: (f.italic ? 'italic ' : '') + (f.bold ? 'bold ' : ''),
      family: fontFamilyCss(f.family), raw: f,
    }));
    const strokes = meta.strokes.map((s) => ({
      css: colourCss(s.colour), width: s.width, dash: s.dash, cap: s.cap, raw: s,
    }));
    const fills = meta.fills.map((c) => colourCss(c));
    let nameSize = 10;
    for (let t = 0; t < T; t++) {
      if (a.textRole[t] === 0) { nameSize = fonts[a.textFont[t]].size; break; }
    }
    return {
      meta, a, strings, N, S, T, parent, subEnd, isTip, tipsBefore, tipCount, tipOrder,
      shapeStart, nodeShapes, nodeTexts, own, desc, full, globalBox, fonts, strokes, fills,
      nameSize, width: meta.width, height: meta.height, stretch: !!meta.stretch,
      background: meta.background ? colourCss(meta.background) : null,
      lower: null,
    };
  }

  // first[k + 1] .. first[k + 2] are the items of node k; first[0] .. first[1]
  // (that is, [0, first[0])) those of no node. Items are sorted by node.
  function runs(owner, N) {
    const first = new Uint32Array(N + 2);
    const n = owner.length;
    let j = 0;
    while (j < n && owner[j] < 0) j++;
    first[0] = j;
    first[1] = j;
    for (let k = 0; k < N; k++) {
      while (j < n && owner[j] <= k) j++;
      first[k + 2] = j;
    }
    return { first };
  }

  function boxes(N) {
    const b = new Float64Array(N * 4);
    for (let i = 0; i < N; i++) {
      b[4 * i] = Infinity; b[4 * i + 1] = Infinity; b[4 * i + 2] = -Infinity; b[4 * i + 3] = -Infinity;
    }
    return b;
  }
  function grow(b, i, x0, y0, x1, y1) {
    const o = 4 * i;
    if (x0 < b[o]) b[o] = x0;
    if (y0 < b[o + 1]) b[o + 1] = y0;
    if (x1 > b[o + 2]) b[o + 2] = x1;
    if (y1 > b[o + 3]) b[o + 3] = y1;
  }
  function growArr(b, s) {
    if (s[0] < b[0]) b[0] = s[0];
    if (s[1] < b[1]) b[1] = s[1];
    if (s[2] > b[2]) b[2] = s[2];
    if (s[3] > b[3]) b[3] = s[3];
  }
  function mergeBox(b, i, c, j) { grow(b, i, c[4 * j], c[4 * j + 1], c[4 * j + 2], c[4 * j + 3]); }
  function copyBox(b, i, c, j) { for (let k = 0; k < 4; k++) b[4 * i + k] = c[4 * j + k]; }

  // Shape kinds: 0 segment, 1 polyline, 2 arc (cx cy r start end), 3 polygon.
  function shapeBox(a, start, s, out) {
    const c = a.shapeCoords;
    const o = start[s], n = a.shapeCount[s];
    if (a.shapeKind[s] === 2) {
      const cx = c[o], cy = c[o + 1], r = c[o + 2], t0 = c[o + 3], t1 = c[o + 4];
      const lo = Math.min(t0, t1), hi = Math.max(t0, t1);
      let x0 = Math.min(cx + r * Math.cos(t0), cx + r * Math.cos(t1));
      let x1 = Math.max(cx + r * Math.cos(t0), cx + r * Math.cos(t1));
      let y0 = Math.min(cy + r * Math.sin(t0), cy + r * Math.sin(t1));
      let y1 = Math.max(cy + r * Math.sin(t0), cy + r * Math.sin(t1));
      // The arc reaches the circle's extreme in each quarter direction it passes.
      const first = Math.ceil(lo / (Math.PI / 2));
      for (let q = first; q * (Math.PI / 2) <= hi && q < first + 5; q++) {
        const m = ((q % 4) + 4) % 4;
        if (m === 0) x1 = Math.max(x1, cx + r);
        else if (m === 1) y1 = Math.max(y1, cy + r);
        else if (m === 2) x0 = Math.min(x0, cx - r);
        else y0 = Math.min(y0, cy - r);
      }
      out[0] = x0; out[1] = y0; out[2] = x1; out[3] = y1;
      return;
    }
    let x0 = Infinity, y0 = Infinity, x1 = -Infinity, y1 = -Infinity;
    for (let k = o; k + 1 < o + n; k += 2) {
      const x = c[k], y = c[k + 1];
      if (x < x0) x0 = x;
      if (x > x1) x1 = x;
      if (y < y0) y0 = y;
      if (y > y1) y1 = y;
    }
    out[0] = x0; out[1] = y0; out[2] = x1; out[3] = y1;
  }

  // The page box of text t at its own size (for the subtree boxes).
  function textPageBox(a, t, out) {
    const corners = textCorners(a, t, 1, 0, 0, 1, 1);
    out[0] = Math.min(corners[0], corners[2], corners[4], corners[6]);
    out[1] = Math.min(corners[1], corners[3], corners[5], corners[7]);
    out[2] = Math.max(corners[0], corners[2], corners[4], corners[6]);
    out[3] = Math.max(corners[1], corners[3], corners[5], corners[7]);
  }

  // The four corners of text t drawn at `scale` times its own size, its
  // anchor placed by (kx, tx, ky, ty): x y of each, in order round the box.
  function textCorners(a, t, scale, tx, ty, kx, ky) {
    const ox = a.textX[t] * kx + tx, oy = a.textY[t] * ky + ty;
    const w = a.textWidth[t] * scale, asc = a.textAscent[t] * scale, des = a.textDescent[t] * scale;
    const align = a.textAlign[t];
    const u0 = align === 0 ? 0 : align === 1 ? -w / 2 : -w;
    const u1 = u0 + w;
    const ang = a.textAngle[t] * Math.PI / 180;
    const c = Math.cos(ang), s = Math.sin(ang);
    const out = new Float64Array(8);
    const us = [u0, u1, u1, u0], vs = [-asc, -asc, des, des];
    for (let k = 0; k < 4; k++) {
      out[2 * k] = ox + us[k] * c + vs[k] * s;
      out[2 * k + 1] = oy - us[k] * s + vs[k] * c;
    }
    return out;
  }

  // ---- The view -------------------------------------------------------

  let W = 0, H = 0, dpr = 0;
  // screen x = page x * kx() + tx, screen y = page y * k + ty (CSS pixels).
  const V = { k: 1, tx: 0, ty: 0 };
  let kFit = 1, kMin = 0.1, kMax = 10;

  // A tall rectangular tree zoomed out further than its width fills the
  // window keeps filling the width: the names stay where they have room
  // and the tree stays readable across. Zoomed in past that, the figure is
  // the SVG's, uniformly scaled.
  function kxFill() { return (W * 0.98) / M.width; }
  function kx() { return M.stretch ? Math.max(V.k, kxFill()) : V.k; }

  function fit() {
    kFit = Math.min((W * 0.98) / M.width, (H * 0.98) / M.height);
    if (!(kFit > 0) || !isFinite(kFit)) kFit = 1;
    kMin = kFit * 0.5;
    kMax = Math.max(kFit * 8, 10);
    V.k = kFit;
    V.tx = (W - M.width * kx()) / 2;
    V.ty = (H - M.height * V.k) / 2;
    requestDraw();
  }

  function clampView() {
    const X = kx();
    const margin = 40;
    if (M.stretch && X === kxFill() && V.k < kxFill()) V.tx = (W - M.width * X) / 2;
    V.tx = Math.min(Math.max(V.tx, margin - M.width * X), W - margin);
    V.ty = Math.min(Math.max(V.ty, margin - M.height * V.k), H - margin);
  }

  function zoomAt(px, py, factor) {
    const oldX = kx(), oldK = V.k;
    const fx = (px - V.tx) / oldX, fy = (py - V.ty) / oldK;
    V.k = Math.min(Math.max(V.k * factor, kMin), kMax);
    V.tx = px - fx * kx();
    V.ty = py - fy * V.k;
    clampView();
    requestDraw();
  }

  function panBy(dx, dy) {
    V.tx += dx;
    V.ty += dy;
    clampView();
    requestDraw();
  }

  // Centres the view on page point (x, y), at least at zoom k.
  function centreOn(x, y, k) {
    V.k = Math.min(Math.max(Math.max(V.k, k), kMin), kMax);
    V.tx = W / 2 - x * kx();
    V.ty = H / 2 - y * V.k;
    clampView();
    requestDraw();
  }

  // ---- State ----------------------------------------------------------

  let collapsed;       // Uint8Array per node
  let hiddenTips = 0;  // tips inside collapsed clades
  let collapsedCount = 0;
  let matchFlag = null;  // Uint8Array per node, or null without a search
  let matches = [];
  let matchCursor = -1;
  let hover = -1, pinned = -1;
  let lastPlaced = [];  // texts placed in the last frame: {node, corners}
  let lastList = null;

  function recountHidden() {
    hiddenTips = 0;
    collapsedCount = 0;
    for (let i = 0; i < M.N;) {
      if (collapsed[i]) {
        hiddenTips += M.tipsBefore[M.subEnd[i]] - M.tipsBefore[i];
        collapsedCount++;
        i = M.subEnd[i];
      } else i++;
    }
  }

  function toggleCollapse(i) {
    if (i < 0 || M.subEnd[i] === i + 1) return;
    collapsed[i] = collapsed[i] ? 0 : 1;
    recountHidden();
    updateStatus();
    requestDraw();
  }

  function expandAncestors(i) {
    let changed = false;
    for (let p = M.parent[i]; p >= 0; p = M.parent[p]) {
      if (collapsed[p]) { collapsed[p] = 0; changed = true; }
    }
    if (changed) { recountHidden(); updateStatus(); }
  }

  // The outermost collapsed clade that hides node i, or -1.
  function hiddenBy(i) {
    let h = -1;
    for (let p = M.parent[i]; p >= 0; p = M.parent[p]) if (collapsed[p]) h = p;
    return h;
  }

  function updateStatus() {
    if (M.N === 0) { statusOut.textContent = ''; return; }
    let s = M.tipCount.toLocaleString('en') + (M.tipCount === 1 ? ' tip' : ' tips');
    if (hiddenTips > 0) {
      s += ', ' + (M.tipCount - hiddenTips).toLocaleString('en') + ' shown (' +
        collapsedCount + (collapsedCount === 1 ? ' clade' : ' clades') + ' collapsed)';
    }
    statusOut.textContent = s;
  }

  // ---- The frame: a display list in screen pixels ---------------------

  function thin(b, i, X, K) {
    const w = (b[4 * i + 2] - b[4 * i]) * X, h = (b[4 * i + 3] - b[4 * i + 1]) * K;
    return w < THIN_PX || h < THIN_PX;
  }

  function makeList() {
    const X = kx(), K = V.k;
    const tx = V.tx, ty = V.ty;
    const a = M.a, c = a.shapeCoords;
    // The page window seen, widened so texts enlarged past their boxes are
    // still tried near the edges.
    const pad = 300;
    const vx0 = (-pad - tx) / X, vx1 = (W + pad - tx) / X;
    const vy0 = (-pad - ty) / K, vy1 = (H + pad - ty) / K;
    const L = {
      X, K, tx, ty, strokes: new Map(), bands: new Map(), polygons: [], triangles: [],
      markers: [], texts: [], placedNodes: [],
    };
    const pathOf = (s) => {
      let p = L.strokes.get(s);
      if (!p) { p = []; L.strokes.set(s, p); }
      return p;
    };
    const emitShape = (s) => {
      const o = M.shapeStart[s], n = a.shapeCount[s], kind = a.shapeKind[s];
      if (kind === 3) {
        const pts = [];
        for (let k = o; k + 1 < o + n; k += 2) pts.push(c[k] * X + tx, c[k + 1] * K + ty);
        L.polygons.push({ pts, fill: a.shapeFill[s], stroke: a.shapeStroke[s] });
        return;
      }
      const p = pathOf(a.shapeStroke[s]);
      if (kind === 2) {
        // An arc stays an arc only where both axes scale alike; stretched,
        // it is drawn through points.
        const cx = c[o], cy = c[o + 1], r = c[o + 2], t0 = c[o + 3], t1 = c[o + 4];
        if (X === K) {
          p.push(2, cx * X + tx, cy * K + ty, r * K, t0, t1);
        } else {
          const steps = Math.max(2, Math.ceil(Math.abs(t1 - t0) * 16));
          p.push(0, (cx + r * Math.cos(t0)) * X + tx, (cy + r * Math.sin(t0)) * K + ty);
          for (let q = 1; q <= steps; q++) {
            const t = t0 + (t1 - t0) * q / steps;
            p.push(1, (cx + r * Math.cos(t)) * X + tx, (cy + r * Math.sin(t)) * K + ty);
          }
        }
        return;
      }
      const st = a.shapeStroke[s];
      const plain = M.strokes[st] && M.strokes[st].dash === 0;
      let x0 = c[o] * X + tx, y0 = c[o + 1] * K + ty;
      let open = false;
      for (let k = o + 2; k + 1 < o + n; k += 2) {
        const x1 = c[k] * X + tx, y1 = c[k + 1] * K + ty;
        if (plain && covered(x0, y0, x1, y1, st)) {
          open = false;
        } else {
          if (!open) p.push(0, x0, y0);
          p.push(1, x1, y1);
          open = true;
        }
        x0 = x1;
        y0 = y1;
      }
    };
    // A straight level or upright piece that lies, on its pixel row or
    // column, within what the same stroke already drew there adds no ink:
    // it is passed over, so a zoomed-out tree of many tips costs what its
    // pixels cost, not what its branches do.
    const rowLo = new Float64Array(H + 2).fill(Infinity), rowHi = new Float64Array(H + 2).fill(-Infinity);
    const colLo = new Float64Array(W + 2).fill(Infinity), colHi = new Float64Array(W + 2).fill(-Infinity);
    const rowStroke = new Int32Array(H + 2).fill(-1), colStroke = new Int32Array(W + 2).fill(-1);
    const covered = (x0, y0, x1, y1, st) => {
      if (Math.abs(y1 - y0) < 0.05) {
        const r = Math.round(y0);
        if (r < -1 || r > H + 1) return true;
        return coverRun(rowLo, rowHi, rowStroke, r + 1, Math.max(Math.min(x0, x1), -2), Math.min(Math.max(x0, x1), W + 2), st);
      }
      if (Math.abs(x1 - x0) < 0.05) {
        const q = Math.round(x0);
        if (q < -1 || q > W + 1) return true;
        return coverRun(colLo, colHi, colStroke, q + 1, Math.max(Math.min(y0, y1), -2), Math.min(Math.max(y0, y1), H + 2), st);
      }
      return false;
    };
    const coverRun = (lo, hi, owner, i, a0, a1, st) => {
      if (a1 < a0) return true;  // wholly off the screen
      if (owner[i] === st && lo[i] - 0.5 <= a0 && a1 <= hi[i] + 0.5) return true;
      if (owner[i] === st && a0 <= hi[i] + 1 && a1 >= lo[i] - 1) {
        lo[i] = Math.min(lo[i], a0);
        hi[i] = Math.max(hi[i], a1);
      } else if (owner[i] < 0 || a1 - a0 > hi[i] - lo[i]) {
        lo[i] = a0;
        hi[i] = a1;
        owner[i] = st;
      }
      return false;
    };
    const band = (i) => {
      const b = M.desc;
      const s = firstStrokeBelow(i);
      let list = L.bands.get(s);
      if (!list) { list = []; L.bands.set(s, list); }
      const x0 = b[4 * i] * X + tx, y0 = b[4 * i + 1] * K + ty;
      const w = Math.max((b[4 * i + 2] - b[4 * i]) * X, 1), h = Math.max((b[4 * i + 3] - b[4 * i + 1]) * K, 1);
      list.push(x0, y0, w, h);
    };

    // Texts are tried after the shapes, in classes: search matches first,
    // then texts of no node (scale bar, title), names, collapsed clades'
    // labels, then the rest.
    const tryMatches = [], tryGlobal = [], tryNames = [], tryCollapsed = [], tryOther = [];
    const offerTexts = (i, onlyNames) => {
      const f = M.nodeTexts.first;
      for (let t = f[i + 1]; t < f[i + 2]; t++) {
        const role = a.textRole[t];
        if (role === 0) { if (!(matchFlag && matchFlag[i])) tryNames.push(t); }
        else if (!onlyNames) tryOther.push(t);
      }
    };

    for (let s = 0; s < M.nodeShapes.first[0]; s++) emitShape(s);
    for (let t = 0; t < M.nodeTexts.first[0]; t++) tryGlobal.push(t);

    const full = M.full, first = M.nodeShapes.first;
    for (let i = 0; i < M.N;) {
      const o = 4 * i;
      if (full[o] > vx1 || full[o + 2] < vx0 || full[o + 1] > vy1 || full[o + 3] < vy0) {
        i = M.subEnd[i];
        continue;
      }
      const ob = M.own;
      if (!(ob[o] > vx1 || ob[o + 2] < vx0 || ob[o + 1] > vy1 || ob[o + 3] < vy0)) {
        for (let s = first[i + 1]; s < first[i + 2]; s++) emitShape(s);
      }
      if (collapsed[i]) {
        triangle(L, i);
        tryCollapsed.push(i);
        i = M.subEnd[i];
        continue;
      }
      offerTexts(i, false);
      if (M.subEnd[i] > i + 1 && thin(M.desc, i, X, K)) {
        band(i);
        // One name stands for the clade: its middle tip's.
        const t0 = M.tipsBefore[i], t1 = M.tipsBefore[M.subEnd[i]];
        if (t1 > t0) offerTexts(M.tipOrder[(t0 + t1 - 1) >> 1], true);
        i = M.subEnd[i];
        continue;
      }
      i++;
    }

    // Search matches: a mark at every match in view (at the collapsed
    // clade that hides it, if any), drawn whatever the zoom.
    if (matchFlag) {
      // One mark per pixel is enough, however many matches share it.
      const marked = new Set();
      for (const m of matches) {
        let n = m;
        const h = collapsedCount > 0 ? hiddenBy(m) : -1;
        if (h >= 0) n = h;
        const x = a.nodeX[n] * X + tx, y = a.nodeY[n] * K + ty;
        if (x < -10 || x > W + 10 || y < -10 || y > H + 10) continue;
        const pixel = Math.round(y) * 65536 + Math.round(x);
        if (marked.has(pixel)) continue;
        marked.add(pixel);
        L.markers.push(x, y);
        // A match's name is tried first, wherever it stands.
        if (h < 0) {
          const f = M.nodeTexts.first;
          for (let t = f[m + 1]; t < f[m + 2]; t++) if (a.textRole[t] === 0) tryMatches.push(t);
        }
      }
    }

    placeTexts(L, [tryMatches, tryGlobal, tryNames, tryCollapsed, tryOther]);
    return L;
  }

  function firstStrokeBelow(i) {
    const f = M.nodeShapes.first;
    const end = M.subEnd[i];
    for (let j = i + 1; j < end; j++) {
      if (f[j + 2] > f[j + 1]) {
        const s = f[j + 1];
        if (M.a.shapeKind[s] !== 3) return M.a.shapeStroke[s];
      }
      if (j - i > 64) break;
    }
    return 0;
  }

  // A collapsed clade: a wedge from the node to its tips' extent.
  function triangle(L, i) {
    const a = M.a, X = L.X, K = L.K, tx = L.tx, ty = L.ty;
    const t0 = M.tipsBefore[i], t1 = M.tipsBefore[M.subEnd[i]] - 1;
    const f = M.tipOrder[t0], l = M.tipOrder[t1];
    const ax = a.nodeX[i] * X + tx, ay = a.nodeY[i] * K + ty;
    let bx, by, cx, cy;
    if (M.stretch) {
      const right = M.desc[4 * i + 2];
      bx = right * X + tx; by = a.nodeY[f] * K + ty;
      cx = bx; cy = a.nodeY[l] * K + ty;
    } else {
      bx = a.nodeX[f] * X + tx; by = a.nodeY[f] * K + ty;
      cx = a.nodeX[l] * X + tx; cy = a.nodeY[l] * K + ty;
    }
    L.triangles.push({ node: i, pts: [ax, ay, bx, by, cx, cy], stroke: firstStrokeBelow(i) });
  }

  function collapsedLabel(i) {
    const n = M.tipsBefore[M.subEnd[i]] - M.tipsBefore[i];
    const name = nodeName(i);
    return (name ? name + ' ' : '') + '(' + n.toLocaleString('en') + (n === 1 ? ' tip)' : ' tips)');
  }

  // ---- Keeping texts apart --------------------------------------------

  function placeTexts(L, classes) {
    const a = M.a;
    const cols = Math.ceil(W / CELL_PX) + 2, rows = Math.ceil(H / CELL_PX) + 2;
    const cells = new Array(cols * rows);
    const placed = [];  // each: {c: corners, x0,y0,x1,y1}
    let tried = 0;
    const X = L.X, K = L.K;
    const ts = Math.min(X, K);

    const fits = (q) => {
      const cx0 = Math.max(0, Math.floor(q.x0 / CELL_PX) + 1), cx1 = Math.min(cols - 1, Math.floor(q.x1 / CELL_PX) + 1);
      const cy0 = Math.max(0, Math.floor(q.y0 / CELL_PX) + 1), cy1 = Math.min(rows - 1, Math.floor(q.y1 / CELL_PX) + 1);
      for (let gy = cy0; gy <= cy1; gy++) {
        for (let gx = cx0; gx <= cx1; gx++) {
          const list = cells[gy * cols + gx];
          if (!list) continue;
          for (const o of list) if (overlaps(q, o)) return false;
        }
      }
      for (let gy = cy0; gy <= cy1; gy++) {
        for (let gx = cx0; gx <= cx1; gx++) {
          const k = gy * cols + gx;
          (cells[k] || (cells[k] = [])).push(q);
        }
      }
      placed.push(q);
      return true;
    };

    // A level text's box, tested against the grid before anything is made
    // for it: most candidates of a zoomed-out tree fail here.
    const quickFits = (t, scale) => {
      const w = a.textWidth[t] * scale;
      const align = a.textAlign[t];
      const x0 = a.textX[t] * X + L.tx - (align === 0 ? 0 : align === 1 ? w / 2 : w) - 1;
      const y = a.textY[t] * K + L.ty;
      const y0 = y - a.textAscent[t] * scale - 1, y1 = y + a.textDescent[t] * scale + 1;
      const x1 = x0 + w + 2;
      if (x1 < 0 || x0 > W || y1 < 0 || y0 > H) return false;
      const gx0 = Math.max(0, Math.floor(x0 / CELL_PX) + 1), gx1 = Math.min(cols - 1, Math.floor(x1 / CELL_PX) + 1);
      const gy0 = Math.max(0, Math.floor(y0 / CELL_PX) + 1), gy1 = Math.min(rows - 1, Math.floor(y1 / CELL_PX) + 1);
      for (let gy = gy0; gy <= gy1; gy++) {
        for (let gx = gx0; gx <= gx1; gx++) {
          const list = cells[gy * cols + gx];
          if (!list) continue;
          for (const q of list) {
            if (q.axis && !(x0 >= q.x1 || q.x0 >= x1 || y0 >= q.y1 || q.y0 >= y1)) return false;
          }
        }
      }
      return true;
    };

    for (let cls = 0; cls < classes.length; cls++) {
      const list = classes[cls];
      for (const item of list) {
        if (++tried > TEXT_BUDGET) break;
        if (cls === 3) {
          const q = collapsedLabelBox(L, item);
          if (q && onScreen(q) && fits(q)) L.texts.push(q.text);
          continue;
        }
        const t = item;
        const font = M.fonts[a.textFont[t]];
        const natural = font.size * ts;
        const role = a.textRole[t];
        let px = natural;
        if (role === 0 || cls === 0) px = Math.max(natural, MIN_NAME_PX);
        else if (natural < MIN_OTHER_PX) continue;
        const scale = px / font.size;
        if (a.textAngle[t] === 0 && !quickFits(t, scale)) continue;
        const corners = textCorners(a, t, scale, L.tx, L.ty, X, K);
        const q = quad(corners, 1);
        if (!onScreen(q)) continue;
        if (!fits(q)) continue;
        const node = a.textNode[t];
        q.node = node;
        q.text = {
          s: M.strings[a.textString[t]] || '', x: a.textX[t] * X + L.tx, y: a.textY[t] * K + L.ty,
          angle: a.textAngle[t], px, font, colour: packedCss(a.textColour[t]), align: a.textAlign[t],
          mark: cls === 0, corners, halo: px > natural + 0.01,
        };
        L.texts.push(q.text);
        if (node >= 0) L.placedNodes.push(q);
      }
    }
    lastPlaced = L.placedNodes;
  }

  function onScreen(q) { return q.x1 >= 0 && q.x0 <= W && q.y1 >= 0 && q.y0 <= H; }

  function quad(corners, pad) {
    let x0 = Infinity, y0 = Infinity, x1 = -Infinity, y1 = -Infinity;
    for (let k = 0; k < 8; k += 2) {
      x0 = Math.min(x0, corners[k]); x1 = Math.max(x1, corners[k]);
      y0 = Math.min(y0, corners[k + 1]); y1 = Math.max(y1, corners[k + 1]);
    }
    const axis = Math.abs(corners[1] - corners[3]) < 1e-6 || Math.abs(corners[0] - corners[2]) < 1e-6;
    return { c: corners, x0: x0 - pad, y0: y0 - pad, x1: x1 + pad, y1: y1 + pad, axis, node: -1 };
  }

  // Two placed texts overlap when their boxes do; turned texts are tested
  // on their own axes (separating axes) so that neighbours round a circle
  // are not taken for overlapping.
  function overlaps(p, q) {
    if (p.x0 >= q.x1 || q.x0 >= p.x1 || p.y0 >= q.y1 || q.y0 >= p.y1) return false;
    if (p.axis && q.axis) return true;
    return !separated(p.c, q.c) && !separated(q.c, p.c);
  }
  function separated(a, b) {
    for (let e = 0; e < 2; e++) {
      const ex = a[2 * e + 2] - a[2 * e], ey = a[2 * e + 3] - a[2 * e + 1];
      const nx = -ey, ny = ex;
      let amin = Infinity, amax = -Infinity, bmin = Infinity, bmax = -Infinity;
      for (let k = 0; k < 8; k += 2) {
        const pa = a[k] * nx + a[k + 1] * ny, pb = b[k] * nx + b[k + 1] * ny;
        amin = Math.min(amin, pa); amax = Math.max(amax, pa);
        bmin = Math.min(bmin, pb); bmax = Math.max(bmax, pb);
      }
      if (amax <= bmin || bmax <= amin) return true;
    }
    return false;
  }

  function collapsedLabelBox(L, i) {
    const tri = L.triangles.find((t) => t.node === i);
    if (!tri) return null;
    const font = M.fonts[0] || { size: 10, css: '', family: 'sans-serif' };
    const px = Math.max(Math.min(font.size * Math.min(L.X, L.K), 14), MIN_NAME_PX);
    const s = collapsedLabel(i);
    ctx.font = font.css + px + 'px ' + font.family;
    const w = ctx.measureText(s).width;
    const p = tri.pts;
    const x = Math.max(p[2], p[4]) + px * 0.4, y = (p[3] + p[5]) / 2 + px * 0.35;
    const corners = new Float64Array([x, y - px * 0.8, x + w, y - px * 0.8, x + w, y + px * 0.25, x, y + px * 0.25]);
    const q = quad(corners, 1);
    q.node = i;
    q.text = { s, x, y, angle: 0, px, font, colour: 'rgba(40,48,64,1)', align: 0, mark: false, corners };
    L.placedNodes.push(q);
    return q;
  }

  // ---- Painting: the canvas -------------------------------------------

  function lineWidth(st, L) { return Math.max(st.width * Math.min(L.X, L.K), 1); }
  function dashOf(st, w) {
    if (st.dash === 1) return [3 * w, 3 * w];
    if (st.dash === 2) return [0.001, 2 * w];
    return [];
  }
  const CAPS = ['butt', 'round', 'square'];

  function paint(L) {
    ctx.setTransform(dpr, 0, 0, dpr, 0, 0);
    ctx.clearRect(0, 0, W, H);
    if (M.background) { ctx.fillStyle = M.background; ctx.fillRect(0, 0, W, H); }
    ctx.lineJoin = 'round';
    for (const g of L.polygons) {
      ctx.beginPath();
      polyPath(ctx, g.pts);
      ctx.fillStyle = M.fills[g.fill] || 'rgba(0,0,0,0.1)';
      ctx.fill();
      if (g.stroke !== 0xffff && M.strokes[g.stroke]) {
        const st = M.strokes[g.stroke];
        ctx.strokeStyle = st.css; ctx.lineWidth = lineWidth(st, L); ctx.setLineDash([]);
        ctx.stroke();
      }
    }
    for (const [s, list] of L.bands) {
      const st = M.strokes[s] || M.strokes[0];
      ctx.fillStyle = st ? st.css : '#000';
      for (let k = 0; k < list.length; k += 4) ctx.fillRect(list[k], list[k + 1], list[k + 2], list[k + 3]);
    }
    for (const [s, p] of L.strokes) {
      const st = M.strokes[s];
      if (!st) continue;
      const w = lineWidth(st, L);
      ctx.strokeStyle = st.css;
      ctx.lineWidth = w;
      ctx.lineCap = CAPS[st.cap] || 'butt';
      ctx.setLineDash(dashOf(st, w));
      ctx.beginPath();
      for (let k = 0; k < p.length;) {
        const op = p[k];
        if (op === 0) { ctx.moveTo(p[k + 1], p[k + 2]); k += 3; }
        else if (op === 1) { ctx.lineTo(p[k + 1], p[k + 2]); k += 3; }
        else {
          const cx = p[k + 1], cy = p[k + 2], r = p[k + 3], t0 = p[k + 4], t1 = p[k + 5];
          ctx.moveTo(cx + r * Math.cos(t0), cy + r * Math.sin(t0));
          ctx.arc(cx, cy, r, t0, t1, t1 < t0);
          k += 6;
        }
      }
      ctx.stroke();
    }
    ctx.setLineDash([]);
    for (const tri of L.triangles) {
      ctx.beginPath();
      polyPath(ctx, tri.pts);
      ctx.fillStyle = 'rgba(120,130,150,0.25)';
      ctx.fill();
      const st = M.strokes[tri.stroke] || M.strokes[0];
      ctx.strokeStyle = st ? st.css : '#000';
      ctx.lineWidth = st ? lineWidth(st, L) : 1;
      ctx.stroke();
    }
    ctx.fillStyle = HIGHLIGHT;
    for (let k = 0; k < L.markers.length; k += 2) {
      ctx.beginPath();
      ctx.arc(L.markers[k], L.markers[k + 1], 4, 0, 2 * Math.PI);
      ctx.fill();
    }
    for (const t of L.texts) {
      if (t.mark) {
        ctx.fillStyle = MARK;
        ctx.beginPath();
        polyPath(ctx, t.corners);
        ctx.fill();
      }
      ctx.save();
      ctx.translate(t.x, t.y);
      if (t.angle) ctx.rotate(-t.angle * Math.PI / 180);
      ctx.font = t.font.css + t.px.toFixed(2) + 'px ' + t.font.family;
      ctx.textAlign = t.align === 0 ? 'left' : t.align === 1 ? 'center' : 'right';
      ctx.textBaseline = 'alphabetic';
      if (t.halo) {
        ctx.strokeStyle = t.mark ? MARK : M.background || 'rgba(255,255,255,1)';
        ctx.lineWidth = 3;
        ctx.lineJoin = 'round';
        ctx.strokeText(t.s, 0, 0);
      }
      ctx.fillStyle = t.colour;
      ctx.fillText(t.s, 0, 0);
      ctx.restore();
    }
  }

  function polyPath(c, pts) {
    c.moveTo(pts[0], pts[1]);
    for (let k = 2; k + 1 < pts.length; k += 2) c.lineTo(pts[k], pts[k + 1]);
    c.closePath();
  }

  // The hovered or pinned node, on the overlay: its own shapes thickened.
  function paintOverlay() {
    octx.setTransform(dpr, 0, 0, dpr, 0, 0);
    octx.clearRect(0, 0, W, H);
    const i = pinned >= 0 ? pinned : hover;
    if (i < 0 || !lastList) return;
    const L = lastList, a = M.a, c = a.shapeCoords;
    octx.strokeStyle = HOVER;
    octx.lineWidth = 3;
    octx.lineCap = 'round';
    octx.beginPath();
    const f = M.nodeShapes.first;
    for (let s = f[i + 1]; s < f[i + 2]; s++) {
      const o = M.shapeStart[s], n = a.shapeCount[s];
      if (a.shapeKind[s] === 2) {
        const pts = arcPoints(c, o, L);
        octx.moveTo(pts[0], pts[1]);
        for (let k = 2; k < pts.length; k += 2) octx.lineTo(pts[k], pts[k + 1]);
        continue;
      }
      octx.moveTo(c[o] * L.X + L.tx, c[o + 1] * L.K + L.ty);
      for (let k = o + 2; k + 1 < o + n; k += 2) octx.lineTo(c[k] * L.X + L.tx, c[k + 1] * L.K + L.ty);
    }
    octx.stroke();
    octx.beginPath();
    octx.arc(a.nodeX[i] * L.X + L.tx, a.nodeY[i] * L.K + L.ty, 4, 0, 2 * Math.PI);
    octx.fillStyle = HOVER;
    octx.fill();
  }

  function arcPoints(c, o, L) {
    const cx = c[o], cy = c[o + 1], r = c[o + 2], t0 = c[o + 3], t1 = c[o + 4];
    const steps = Math.max(2, Math.ceil(Math.abs(t1 - t0) * 16));
    const pts = [];
    for (let q = 0; q <= steps; q++) {
      const t = t0 + (t1 - t0) * q / steps;
      pts.push((cx + r * Math.cos(t)) * L.X + L.tx, (cy + r * Math.sin(t)) * L.K + L.ty);
    }
    return pts;
  }

  // ---- Painting: the saved SVG ----------------------------------------

  // XML 1.0 allows no control characters but tab, newline and return, nor
  // unpaired surrogates: such characters of a name become U+FFFD.
  function xmlText(s) {
    return String(s)
      .replace(/[\u0000-\u0008\u000b\u000c\u000e-\u001f\ufffe\uffff]|[\ud800-\udbff](?![\udc00-\udfff])|(?:[^\ud800-\udbff]|^)[\udc00-\udfff]/g, '\ufffd')
      .replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;')
      .replace(/"/g, '&quot;').replace(/'/g, '&#39;');
  }
  const n2 = (v) => (Math.round(v * 100) / 100).toString();

  function viewSvg() {
    const L = lastList || makeList();
    const out = [];
    out.push('<?xml version="1.0" encoding="UTF-8"?>\n');
    out.push('<svg xmlns="http://www.w3.org/2000/svg" width="' + n2(W) + '" height="' + n2(H) +
      '" viewBox="0 0 ' + n2(W) + ' ' + n2(H) + '">\n');
    out.push('<title>' + xmlText(M.meta.title || 'Tree') + '</title>\n');
    if (M.background) out.push('<rect width="100%" height="100%" fill="' + M.background + '"/>\n');
    for (const g of L.polygons) {
      const st = g.stroke !== 0xffff ? M.strokes[g.stroke] : null;
      out.push('<path d="' + polyD(g.pts) + '" fill="' + (M.fills[g.fill] || 'none') + '"' +
        (st ? ' stroke="' + st.css + '" stroke-width="' + n2(lineWidth(st, L)) + '"' : '') + '/>\n');
    }
    for (const [s, list] of L.bands) {
      const st = M.strokes[s] || M.strokes[0];
      let d = '';
      for (let k = 0; k < list.length; k += 4) {
        d += 'M' + n2(list[k]) + ' ' + n2(list[k + 1]) + 'h' + n2(list[k + 2]) + 'v' + n2(list[k + 3]) +
          'h' + n2(-list[k + 2]) + 'z';
      }
      if (d) out.push('<path d="' + d + '" fill="' + (st ? st.css : '#000') + '"/>\n');
    }
    for (const [s, p] of L.strokes) {
      const st = M.strokes[s];
      if (!st) continue;
      let d = '';
      for (let k = 0; k < p.length;) {
        const op = p[k];
        if (op === 0) { d += 'M' + n2(p[k + 1]) + ' ' + n2(p[k + 2]); k += 3; }
        else if (op === 1) { d += 'L' + n2(p[k + 1]) + ' ' + n2(p[k + 2]); k += 3; }
        else {
          d += arcD(p[k + 1], p[k + 2], p[k + 3], p[k + 4], p[k + 5]);
          k += 6;
        }
      }
      if (!d) continue;
      const w = lineWidth(st, L);
      const dash = dashOf(st, w);
      out.push('<path d="' + d + '" fill="none" stroke="' + st.css + '" stroke-width="' + n2(w) +
        '" stroke-linecap="' + (CAPS[st.cap] || 'butt') + '" stroke-linejoin="round"' +
        (dash.length ? ' stroke-dasharray="' + dash.map(n2).join(' ') + '"' : '') + '/>\n');
    }
    for (const tri of L.triangles) {
      const st = M.strokes[tri.stroke] || M.strokes[0];
      out.push('<path d="' + polyD(tri.pts) + '" fill="rgba(120,130,150,0.25)" stroke="' +
        (st ? st.css : '#000') + '"/>\n');
    }
    for (let k = 0; k < L.markers.length; k += 2) {
      out.push('<circle cx="' + n2(L.markers[k]) + '" cy="' + n2(L.markers[k + 1]) + '" r="4" fill="' + HIGHLIGHT + '"/>\n');
    }
    for (const t of L.texts) {
      if (t.mark) out.push('<path d="' + polyD(t.corners) + '" fill="' + MARK + '"/>\n');
      const anchor = t.align === 0 ? 'start' : t.align === 1 ? 'middle' : 'end';
      const f = t.font.raw || {};
      out.push('<text x="' + n2(t.x) + '" y="' + n2(t.y) + '"' +
        (t.angle ? ' transform="rotate(' + n2(-t.angle) + ' ' + n2(t.x) + ' ' + n2(t.y) + ')"' : '') +
        ' font-family="' + xmlText(t.font.family) + '" font-size="' + n2(t.px) + '"' +
        (f.italic ? ' font-style="italic"' : '') + (f.bold ? ' font-weight="bold"' : '') +
        ' text-anchor="' + anchor + '" fill="' + t.colour + '"' +
        (t.halo ? ' stroke="' + (t.mark ? MARK : M.background || '#fff') + '" stroke-width="3" stroke-linejoin="round" paint-order="stroke"' : '') +
        ' xml:space="preserve">' + xmlText(t.s) + '</text>\n');
    }
    out.push('</svg>\n');
    return out.join('');
  }

  function polyD(pts) {
    let d = 'M' + n2(pts[0]) + ' ' + n2(pts[1]);
    for (let k = 2; k + 1 < pts.length; k += 2) d += 'L' + n2(pts[k]) + ' ' + n2(pts[k + 1]);
    return d + 'Z';
  }
  function arcD(cx, cy, r, t0, t1) {
    // An SVG arc cannot draw a whole circle in one piece: split in halves.
    const parts = Math.max(1, Math.ceil(Math.abs(t1 - t0) / Math.PI));
    let d = 'M' + n2(cx + r * Math.cos(t0)) + ' ' + n2(cy + r * Math.sin(t0));
    for (let q = 1; q <= parts; q++) {
      const t = t0 + (t1 - t0) * q / parts;
      d += 'A' + n2(r) + ' ' + n2(r) + ' 0 0 ' + (t1 > t0 ? 1 : 0) + ' ' +
        n2(cx + r * Math.cos(t)) + ' ' + n2(cy + r * Math.sin(t));
    }
    return d;
  }

  function saveSvg() {
    const blob = new Blob([viewSvg()], { type: 'image/svg+xml' });
    const url = URL.createObjectURL(blob);
    const link = document.createElement('a');
    link.href = url;
    link.download = fileStem() + '-view.svg';
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 1000);
  }
  function fileStem() {
    const t = String(M.meta.title || 'tree').replace(/\.[^.]*$/, '').replace(/[^\w.-]+/g, '_');
    return t || 'tree';
  }

  // ---- Drawing loop ---------------------------------------------------

  let pending = false;
  let frames = 0;
  function requestDraw() {
    if (pending) return;
    pending = true;
    requestAnimationFrame(draw);
  }
  function draw() {
    pending = false;
    const t0 = performance.now();
    lastList = makeList();
    paint(lastList);
    paintOverlay();
    frames++;
    performance.measure('treeplot-frame', { start: t0, end: performance.now() });
  }

  // Setting a canvas's size clears it: only a real change of size does,
  // and the frame is then drawn again at once, so no frame is ever blank.
  function resize() {
    const r = view.getBoundingClientRect();
    const oldW = W, oldH = H, oldDpr = dpr;
    const newW = Math.max(1, Math.floor(r.width)), newH = Math.max(1, Math.floor(r.height));
    const newDpr = window.devicePixelRatio || 1;
    if (newW === oldW && newH === oldH && newDpr === oldDpr && canvas.width > 0) return;
    W = newW;
    H = newH;
    dpr = newDpr;
    for (const c of [canvas, overlay]) {
      c.width = Math.round(W * dpr);
      c.height = Math.round(H * dpr);
      c.style.width = W + 'px';
      c.style.height = H + 'px';
    }
    if (oldW === 0) return;
    V.tx += (W - oldW) / 2;
    V.ty += (H - oldH) / 2;
    clampView();
    draw();
  }

  // ---- Reading a node: hit test and the info card ---------------------

  function distSeg(px, py, x0, y0, x1, y1) {
    const dx = x1 - x0, dy = y1 - y0;
    const l2 = dx * dx + dy * dy;
    let t = l2 > 0 ? ((px - x0) * dx + (py - y0) * dy) / l2 : 0;
    t = Math.max(0, Math.min(1, t));
    const ex = x0 + t * dx - px, ey = y0 + t * dy - py;
    return Math.sqrt(ex * ex + ey * ey);
  }
  function insidePoly(px, py, pts) {
    let inside = false;
    for (let i = 0, j = pts.length - 2; i < pts.length; j = i, i += 2) {
      const xi = pts[i], yi = pts[i + 1], xj = pts[j], yj = pts[j + 1];
      if ((yi > py) !== (yj > py) && px < ((xj - xi) * (py - yi)) / (yj - yi) + xi) inside = !inside;
    }
    return inside;
  }

  // The node under screen point (px, py): a placed text's, a node's mark,
  // a collapsed clade, a branch, in that order; -1 when none is in reach.
  function hitTest(px, py) {
    if (!lastList) return -1;
    for (let k = lastPlaced.length - 1; k >= 0; k--) {
      const q = lastPlaced[k];
      if (px >= q.x0 && px <= q.x1 && py >= q.y0 && py <= q.y1 && insidePoly(px, py, q.c)) return q.node;
    }
    for (const tri of lastList.triangles) if (insidePoly(px, py, tri.pts)) return tri.node;
    const L = lastList, a = M.a, c = a.shapeCoords;
    const X = L.X, K = L.K;
    const fx = (px - L.tx) / X, fy = (py - L.ty) / K;
    const rx = HIT_PX / X, ry = HIT_PX / K;
    let best = -1, bestD = HIT_PX, bestMark = -1, bestMarkD = HIT_PX;
    const full = M.full, first = M.nodeShapes.first;
    for (let i = 0; i < M.N;) {
      const o = 4 * i;
      if (full[o] > fx + rx || full[o + 2] < fx - rx || full[o + 1] > fy + ry || full[o + 3] < fy - ry) {
        i = M.subEnd[i];
        continue;
      }
      const mx = a.nodeX[i] * X + L.tx - px, my = a.nodeY[i] * K + L.ty - py;
      const md = Math.sqrt(mx * mx + my * my);
      if (md <= bestMarkD) { bestMarkD = md; bestMark = i; }
      for (let s = first[i + 1]; s < first[i + 2]; s++) {
        const so = M.shapeStart[s], n = a.shapeCount[s], kind = a.shapeKind[s];
        let d = Infinity;
        if (kind === 2) {
          const pts = arcPoints(c, so, L);
          for (let k = 0; k + 3 < pts.length; k += 2) d = Math.min(d, distSeg(px, py, pts[k], pts[k + 1], pts[k + 2], pts[k + 3]));
        } else {
          const pts = [];
          for (let k = so; k + 1 < so + n; k += 2) pts.push(c[k] * X + L.tx, c[k + 1] * K + L.ty);
          if (kind === 3) {
            if (insidePoly(px, py, pts)) d = HIT_PX * 0.9;
            pts.push(pts[0], pts[1]);
          }
          for (let k = 0; k + 3 < pts.length; k += 2) d = Math.min(d, distSeg(px, py, pts[k], pts[k + 1], pts[k + 2], pts[k + 3]));
        }
        if (d < bestD) { bestD = d; best = i; }
      }
      if (collapsed[i] || (M.subEnd[i] > i + 1 && thin(M.desc, i, X, K))) {
        const b = M.desc;
        if (fx >= b[o] - rx && fx <= b[o + 2] + rx && fy >= b[o + 1] - ry && fy <= b[o + 3] + ry) {
          if (best < 0) { best = i; bestD = HIT_PX * 0.95; }
        }
        i = M.subEnd[i];
        continue;
      }
      i++;
    }
    return bestMark >= 0 ? bestMark : best;
  }

  function nodeName(i) {
    const s = M.a.nodeName[i];
    return s >= 0 ? M.strings[s] : '';
  }
  function formatNumber(v) {
    if (!isFinite(v)) return String(v);
    const a = Math.abs(v);
    if (a !== 0 && (a < 1e-4 || a >= 1e7)) return v.toExponential(6).replace(/\.?0+e/, 'e');
    return String(Number(v.toPrecision(10)));
  }

  function showInfo(i, px, py, pin) {
    if (i < 0) { info.hidden = true; info.classList.remove('pinned'); return; }
    const a = M.a;
    info.textContent = '';
    const title = document.createElement('div');
    title.className = 'name';
    const nm = nodeName(i);
    title.textContent = nm || (M.isTip[i] ? '(unnamed tip)' : '(unnamed node)');
    info.appendChild(title);
    const dl = document.createElement('dl');
    const row = (k, v) => {
      const dt = document.createElement('dt');
      dt.textContent = k;
      const dd = document.createElement('dd');
      dd.textContent = v;
      dl.appendChild(dt);
      dl.appendChild(dd);
    };
    const flags = a.nodeFlags[i];
    if (!M.isTip[i]) row('tips', (M.tipsBefore[M.subEnd[i]] - M.tipsBefore[i]).toLocaleString('en'));
    if (flags & 2) row('branch length', formatNumber(a.nodeLength[i]));
    if (flags & 4) row('support', formatNumber(a.nodeSupport[i]));
    if (a.nodeAnno) {
      for (let k = a.nodeAnno[i]; k < a.nodeAnno[i + 1]; k++) {
        row(M.strings[a.annoKey[k]] || '', M.strings[a.annoValue[k]] || '');
      }
    }
    if (collapsed[i]) row('collapsed', collapsedLabel(i));
    if (dl.childNodes.length) info.appendChild(dl);
    if (pin && !M.isTip[i]) {
      const b = document.createElement('button');
      b.type = 'button';
      b.textContent = collapsed[i] ? 'Expand clade' : 'Collapse clade';
      b.addEventListener('click', (e) => {
        e.stopPropagation();
        toggleCollapse(i);
        showInfo(i, px, py, true);
      });
      info.appendChild(b);
    }
    info.classList.toggle('pinned', !!pin);
    info.hidden = false;
    const w = info.offsetWidth, h = info.offsetHeight;
    let x = px + 14, y = py + 14;
    if (x + w > W - 4) x = Math.max(4, px - 14 - w);
    if (y + h > H - 4) y = Math.max(4, py - 14 - h);
    info.style.left = x + 'px';
    info.style.top = y + 'px';
  }

  // ---- Search ---------------------------------------------------------

  function search(query, move) {
    const raw = String(query).trim();
    matches = [];
    matchCursor = -1;
    if (!raw) {
      matchFlag = null;
      countOut.textContent = '';
      countOut.classList.remove('none');
      requestDraw();
      return 0;
    }
    if (!M.lower) {
      M.lower = new Array(M.N);
      for (let i = 0; i < M.N; i++) M.lower[i] = searchForm(nodeName(i));
    }
    // "quoted" asks for the whole name; otherwise any part of it matches.
    const exact = raw.length >= 2 && raw[0] === '"' && raw[raw.length - 1] === '"';
    const q = searchForm(exact ? raw.slice(1, -1) : raw);
    matchFlag = new Uint8Array(M.N);
    for (let i = 0; i < M.N; i++) {
      const s = M.lower[i];
      if (s && (exact ? s === q : s.indexOf(q) >= 0)) { matchFlag[i] = 1; matches.push(i); }
    }
    const n = matches.length;
    countOut.textContent = n === 0 ? 'no match' : n.toLocaleString('en') + (n === 1 ? ' match' : ' matches');
    countOut.classList.toggle('none', n === 0);
    if (move && n > 0) showMatches();
    requestDraw();
    return n;
  }

  // Names and queries compare in lower case, with an underscore the blank
  // it stands for in a tree file ("Homo_sapiens" finds "Homo sapiens").
  function searchForm(s) { return s.toLowerCase().replace(/_/g, ' '); }

  // Moves the view onto the matches: one is centred with its name readable,
  // several are fitted together.
  function showMatches() {
    const a = M.a;
    if (matches.length === 1) { goToMatch(0); return; }
    let x0 = Infinity, y0 = Infinity, x1 = -Infinity, y1 = -Infinity;
    for (const m of matches) {
      const h = hiddenBy(m), n = h >= 0 ? h : m;
      x0 = Math.min(x0, a.nodeX[n]); x1 = Math.max(x1, a.nodeX[n]);
      y0 = Math.min(y0, a.nodeY[n]); y1 = Math.max(y1, a.nodeY[n]);
    }
    const bw = Math.max(x1 - x0, 1e-9), bh = Math.max(y1 - y0, 1e-9);
    let k = Math.min((W * 0.8) / bw, (H * 0.8) / bh);
    k = Math.min(Math.max(k, kMin), Math.max(readableK(), kFit));
    V.k = Math.min(Math.max(k, kMin), kMax);
    V.tx = W / 2 - ((x0 + x1) / 2) * kx();
    V.ty = H / 2 - ((y0 + y1) / 2) * V.k;
    clampView();
    requestDraw();
  }
  function readableK() { return Math.min(kMax, 12 / M.nameSize); }

  function goToMatch(index) {
    if (matches.length === 0) return;
    matchCursor = ((index % matches.length) + matches.length) % matches.length;
    const m = matches[matchCursor];
    expandAncestors(m);
    centreOn(M.a.nodeX[m], M.a.nodeY[m], readableK());
    countOut.textContent = (matchCursor + 1).toLocaleString('en') + ' of ' +
      matches.length.toLocaleString('en') + (matches.length === 1 ? ' match' : ' matches');
  }

  // ---- Input ----------------------------------------------------------

  function wireInput() {
    const pointers = new Map();
    let drag = null, pinch = null;
    let downAt = null;

    view.addEventListener('wheel', (e) => {
      e.preventDefault();
      let dy = e.deltaY;
      if (e.deltaMode === 1) dy *= 16;
      else if (e.deltaMode === 2) dy *= H;
      const r = canvas.getBoundingClientRect();
      zoomAt(e.clientX - r.left, e.clientY - r.top, Math.exp(-dy * 0.0015));
    }, { passive: false });

    view.addEventListener('pointerdown', (e) => {
      if (e.target !== canvas && e.target !== view) return;
      // A pointer the browser no longer tracks cannot be captured; it is still followed.
      try { view.setPointerCapture(e.pointerId); } catch { /* not capturable */ }
      const r = canvas.getBoundingClientRect();
      const p = { x: e.clientX - r.left, y: e.clientY - r.top };
      pointers.set(e.pointerId, p);
      if (pointers.size === 1) {
        drag = { x: p.x, y: p.y, moved: 0 };
        downAt = { x: p.x, y: p.y, t: performance.now(), type: e.pointerType };
      } else if (pointers.size === 2) {
        const [p1, p2] = [...pointers.values()];
        pinch = { d: Math.hypot(p1.x - p2.x, p1.y - p2.y), mx: (p1.x + p2.x) / 2, my: (p1.y + p2.y) / 2 };
        drag = null;
        downAt = null;
      }
    });

    view.addEventListener('pointermove', (e) => {
      const r = canvas.getBoundingClientRect();
      const p = { x: e.clientX - r.left, y: e.clientY - r.top };
      if (pointers.has(e.pointerId)) pointers.set(e.pointerId, p);
      if (pinch && pointers.size >= 2) {
        const [p1, p2] = [...pointers.values()];
        const d = Math.hypot(p1.x - p2.x, p1.y - p2.y);
        const mx = (p1.x + p2.x) / 2, my = (p1.y + p2.y) / 2;
        if (pinch.d > 0 && d > 0) zoomAt(mx, my, d / pinch.d);
        panBy(mx - pinch.mx, my - pinch.my);
        pinch = { d, mx, my };
        return;
      }
      if (drag) {
        const dx = p.x - drag.x, dy = p.y - drag.y;
        drag.moved += Math.abs(dx) + Math.abs(dy);
        drag.x = p.x; drag.y = p.y;
        if (drag.moved > 3) {
          view.classList.add('dragging');
          panBy(dx, dy);
          if (pinned < 0) showInfo(-1);
        }
        return;
      }
      if (e.pointerType === 'mouse' && pinned < 0) {
        const i = hitTest(p.x, p.y);
        view.classList.toggle('pointing', i >= 0);
        if (i !== hover) {
          hover = i;
          paintOverlay();
        }
        if (i >= 0) showInfo(i, p.x, p.y, false);
        else showInfo(-1);
      }
    });

    const up = (e) => {
      const r = canvas.getBoundingClientRect();
      const p = { x: e.clientX - r.left, y: e.clientY - r.top };
      pointers.delete(e.pointerId);
      if (pointers.size < 2) pinch = null;
      view.classList.remove('dragging');
      if (drag && drag.moved <= 3 && downAt && e.type === 'pointerup') tap(p, downAt.type);
      drag = null;
      downAt = null;
    };
    view.addEventListener('pointerup', up);
    view.addEventListener('pointercancel', up);
    view.addEventListener('pointerleave', (e) => {
      if (e.pointerType === 'mouse' && pinned < 0 && !drag) {
        hover = -1;
        showInfo(-1);
        paintOverlay();
      }
    });

    // A mouse click collapses or expands the clade under it (a tip's card
    // stays up); a tap shows the node's card, with its collapse button.
    function tap(p, type) {
      const i = hitTest(p.x, p.y);
      if (type === 'mouse') {
        if (i >= 0 && !M.isTip[i]) {
          pinned = -1;
          toggleCollapse(i);
          hover = i;
          showInfo(i, p.x, p.y, false);
        } else if (i >= 0) {
          pinned = pinned === i ? -1 : i;
          showInfo(i, p.x, p.y, pinned >= 0);
        } else {
          pinned = -1;
          showInfo(-1);
        }
      } else {
        pinned = i;
        showInfo(i, p.x, p.y, i >= 0);
      }
      paintOverlay();
    }

    let timer = 0;
    searchBox.addEventListener('input', () => {
      clearTimeout(timer);
      timer = setTimeout(() => search(searchBox.value, true), M.N > 20000 ? 200 : 60);
    });
    searchBox.addEventListener('keydown', (e) => {
      if (e.key === 'Enter') {
        e.preventDefault();
        clearTimeout(timer);
        const q = searchBox.value;
        if (matchFlag === null || lastQuery !== q) { lastQuery = q; search(q, true); return; }
        goToMatch(matchCursor + (e.shiftKey ? -1 : 1));
      } else if (e.key === 'Escape') {
        searchBox.value = '';
        search('', false);
      }
    });
    let lastQuery = null;
    $('next').addEventListener('click', () => goToMatch(matchCursor + 1));
    $('prev').addEventListener('click', () => goToMatch(matchCursor - 1));
    $('fit').addEventListener('click', fit);
    $('zoom-in').addEventListener('click', () => zoomAt(W / 2, H / 2, 1.6));
    $('zoom-out').addEventListener('click', () => zoomAt(W / 2, H / 2, 1 / 1.6));
    $('save').addEventListener('click', saveSvg);
    $('expand-all').addEventListener('click', () => {
      collapsed.fill(0);
      recountHidden();
      updateStatus();
      requestDraw();
    });
    window.addEventListener('keydown', (e) => {
      if (e.target === searchBox) return;
      const step = 60;
      if (e.key === '+' || e.key === '=') zoomAt(W / 2, H / 2, 1.25);
      else if (e.key === '-' || e.key === '_') zoomAt(W / 2, H / 2, 0.8);
      else if (e.key === '0') fit();
      else if (e.key === 'ArrowLeft') panBy(step, 0);
      else if (e.key === 'ArrowRight') panBy(-step, 0);
      else if (e.key === 'ArrowUp') panBy(0, step);
      else if (e.key === 'ArrowDown') panBy(0, -step);
      else if (e.key === '/') { e.preventDefault(); searchBox.focus(); }
      else if (e.key === 'Escape') { pinned = -1; showInfo(-1); paintOverlay(); }
      else return;
    });
    new ResizeObserver(resize).observe(view);
  }

  // ---- Start ----------------------------------------------------------

  function start(d) {
    M = build(d);
    collapsed = new Uint8Array(M.N);
    if (M.meta.title) document.title = M.meta.title;
    resize();
    wireInput();
    updateStatus();
    fit();
    // For scripts and tests: the page's state, read-only but for the
    // calls a reader makes with the controls too.
    window.treeplot = Object.freeze({
      tipCount: () => M.tipCount,
      drawnTips: () => M.tipCount - hiddenTips,
      nodeCount: () => M.N,
      names: () => { const out = []; for (let i = 0; i < M.N; i++) if (nodeName(i)) out.push(nodeName(i)); return out; },
      find: (name) => { for (let i = 0; i < M.N; i++) if (nodeName(i) === name) return i; return -1; },
      parentOf: (i) => M.parent[i],
      tipsUnder: (i) => M.tipsBefore[M.subEnd[i]] - M.tipsBefore[i],
      screenOf: (i) => ({ x: M.a.nodeX[i] * kx() + V.tx, y: M.a.nodeY[i] * V.k + V.ty }),
      search: (q) => { searchBox.value = q; return search(q, true); },
      drawnTexts: () => (lastList ? lastList.texts.map((t) => t.s) : []),
      figureTexts: () => Array.from(M.a.textString, (k) => M.strings[k] || ''),
      pageSize: () => ({ width: M.width, height: M.height }),
      drawnBoxes: () => (lastList ? lastList.texts.map((t) => Array.from(t.corners)) : []),
      frames: () => frames,
      zoom: () => V.k,
      centreOn: (i) => centreOn(M.a.nodeX[i], M.a.nodeY[i], readableK()),
      viewSvg,
    });
    // The first frame is drawn at once, not at the next animation frame: a
    // browser that takes a picture of the page when it has loaded (Firefox's
    // --screenshot) sees the tree.
    draw();
    performance.mark('treeplot-interactive');
    document.documentElement.dataset.ready = 'true';
  }

  const failed = (e) => {
    statusOut.textContent = 'This page could not be read: ' + (e && e.message ? e.message : e);
    document.documentElement.dataset.ready = 'failed';
    console.error(e);
  };
  try {
    readBlock(start).catch(failed);
  } catch (e) {
    failed(e);
  }
})();
