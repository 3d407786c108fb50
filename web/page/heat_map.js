// The coder × coder heat map as SVG: one cell per pair (the lower triangle, rows the second
// coder, columns the first), coloured on the desktop's diverging scale, red below chance,
// nearly white at 0, blue above; a figure that is not defined is grey. The same SVG is the
// download, and the PNG is drawn from it.
'use strict';

var RatemarkHeatMap = (function () {
  const kSvg = 'http://www.w3.org/2000/svg';
  // A red-blue scale that stays readable for colour-blind readers and in grey print.
  const kStops = [
    [-1.0, 103, 0, 31],
    [-0.5, 214, 96, 77],
    [0.0, 247, 247, 247],
    [0.5, 146, 197, 222],
    [1.0, 5, 48, 97],
  ];
  const kUndefined = 'rgb(200,200,200)';

  function colourOf(value) {
    if (value === null || value === undefined) return kUndefined;
    const v = Math.min(1, Math.max(-1, value));
    for (let i = 1; i < kStops.length; ++i) {
      const low = kStops[i - 1];
      const high = kStops[i];
      if (v <= high[0]) {
        const t = (v - low[0]) / (high[0] - low[0]);
        const mix = (k) => Math.round(low[k] + (high[k] - low[k]) * t);
        return 'rgb(' + mix(1) + ',' + mix(2) + ',' + mix(3) + ')';
      }
    }
    return 'rgb(5,48,97)';
  }

  // Black or white, whichever reads better on the cell.
  function textColourOn(rgb) {
    const [r, g, b] = rgb.match(/\d+/g).map(Number);
    return 0.2126 * r / 255 + 0.7152 * g / 255 + 0.0722 * b / 255 < 0.45 ? '#fff' : '#000';
  }

  function escaped(text) {
    return String(text).replace(/[&<>"']/g, (c) => ({'&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;'})[c]);
  }

  function shortName(name) {
    return name.length > 14 ? name.slice(0, 13) + '…' : name;
  }

  // The SVG's markup, built as text: a study of 50 coders has 1225 cells, which the browser
  // parses from markup far faster than they are made one element at a time.
  // coders: names; value(a, b): the figure of pair a < b, or null; shown(value): its text.
  function build(coders, value, shown, title) {
    const n = coders.length;
    const cell = Math.max(10, Math.min(56, Math.floor(640 / Math.max(1, n - 1))));
    const showValues = cell >= 30;
    const longest = coders.reduce((m, name) => Math.max(m, shortName(name).length), 1);
    const margin = Math.min(110, 12 + longest * 7);
    const font = Math.max(8, Math.min(12, cell - 2));
    const size = margin + (n - 1) * cell + 4;
    const height = size + 20;
    const out = [];
    out.push('<svg xmlns="' + kSvg + '" width="' + size + '" height="' + height + '" viewBox="0 0 ' + size + ' ' +
             height + '" role="img" font-family="DejaVu Sans, Arial, sans-serif">');
    out.push('<title>' + escaped(title) + '</title>');
    out.push('<rect x="0" y="0" width="' + size + '" height="' + height + '" fill="#fff"/>');
    out.push('<g font-size="' + font + '" fill="#222">');
    for (let b = 1; b < n; ++b) {
      const y = margin + (b - 1) * cell + cell / 2;
      out.push('<text x="' + (margin - 4) + '" y="' + y + '" text-anchor="end" dominant-baseline="central">' +
               escaped(shortName(coders[b])) + '</text>');
    }
    for (let a = 0; a < n - 1; ++a) {
      const x = margin + a * cell + cell / 2;
      out.push('<text x="' + x + '" y="' + (margin - 4) + '" transform="rotate(-60 ' + x + ' ' + (margin - 4) +
               ')" dominant-baseline="central">' + escaped(shortName(coders[a])) + '</text>');
    }
    out.push('</g><g class="cells" stroke="#fff" stroke-width="' + (cell >= 14 ? 1 : 0.5) + '">');
    const texts = [];
    for (let b = 1; b < n; ++b) {
      for (let a = 0; a < b; ++a) {
        const v = value(a, b);
        const fill = colourOf(v);
        const x = margin + a * cell;
        const y = margin + (b - 1) * cell;
        out.push('<rect class="cell" x="' + x + '" y="' + y + '" width="' + cell + '" height="' + cell + '" fill="' +
                 fill + '" data-a="' + a + '" data-b="' + b + '"/>');
        if (showValues) {
          texts.push('<text x="' + (x + cell / 2) + '" y="' + (y + cell / 2) + '" dominant-baseline="central" fill="' +
                     textColourOn(fill) + '">' + (v === null ? '–' : escaped(shown(v))) + '</text>');
        }
      }
    }
    out.push('</g>');
    if (showValues) {
      out.push('<g font-size="' + Math.min(11, font) + '" text-anchor="middle" pointer-events="none">' + texts.join('') + '</g>');
    }
    // The scale below the triangle: -1, 0, 1.
    const width = Math.min(200, size - margin - 4);
    out.push('<g font-size="10" fill="#222">');
    for (let i = 0; i < 40; ++i) {
      out.push('<rect x="' + (margin + i * width / 40) + '" y="' + (size + 2) + '" width="' + (width / 40 + 0.5) +
               '" height="8" fill="' + colourOf(-1 + i / 19.5) + '"/>');
    }
    out.push('<text x="' + margin + '" y="' + (size + 19) + '" text-anchor="start">−1</text>');
    out.push('<text x="' + (margin + width / 2) + '" y="' + (size + 19) + '" text-anchor="middle">0</text>');
    out.push('<text x="' + (margin + width) + '" y="' + (size + 19) + '" text-anchor="end">1</text>');
    out.push('</g></svg>');
    return out.join('');
  }

  function svgText(markup) {
    return '<?xml version="1.0" encoding="UTF-8"?>\n' + markup;
  }

  // The SVG drawn at twice its size onto a canvas: a sharp picture for a paper.
  function pngBlob(markup) {
    return new Promise((resolve, reject) => {
      const url = URL.createObjectURL(new Blob([svgText(markup)], {type: 'image/svg+xml'}));
      const image = new Image();
      image.onload = () => {
        const canvas = document.createElement('canvas');
        canvas.width = image.width * 2;
        canvas.height = image.height * 2;
        const context = canvas.getContext('2d');
        context.scale(2, 2);
        context.drawImage(image, 0, 0);
        URL.revokeObjectURL(url);
        canvas.toBlob(resolve, 'image/png');
      };
      image.onerror = () => {
        URL.revokeObjectURL(url);
        reject(new Error('heat map image'));
      };
      image.src = url;
    });
  }

  return {build, svgText, pngBlob, colourOf};
})();
