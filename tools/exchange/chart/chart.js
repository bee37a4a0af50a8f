// The exchange's chart page: daily candles of one stock or index, drawn on a
// canvas from the exchange's own history. The terminal drives it through
// window.changeTheme(theme) and window.changeSymbol(symbol, interval) and
// reads two console markers: "[resolveSymbol]: Method call" with the symbol
// as the last word, when a symbol is shown, and "[onReady]: Method call"
// once the page is ready. Everything it loads comes from this server.
(function () {
  'use strict';

  var PALETTES = {
    dark: {
      bg: '#14161a', grid: 'rgba(255,255,255,0.06)', axis: '#959595', text: '#e5e7e8',
      rise: '#09895b', fall: '#d24241', flat: '#a16a29', cross: 'rgba(229,231,232,0.45)',
      label: '#2b303a', volume: 0.35, average: '#c9a227'
    },
    light: {
      bg: '#ffffff', grid: 'rgba(0,0,0,0.07)', axis: '#6c6c6c', text: '#171b21',
      rise: '#417bd2', fall: '#d24241', flat: '#a16a29', cross: 'rgba(23,27,33,0.4)',
      label: '#e3e6ec', volume: 0.3, average: '#b7791f'
    }
  };
  var MONTHS = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];
  var AXIS_WIDTH = 70;
  var DATE_HEIGHT = 22;
  var MAX_SUGGESTIONS = 8;
  var AVERAGE_DAYS = 20;

  var params = new URLSearchParams(window.location.search);
  var lite = params.get('mode') === 'lite_with_header';
  var wantedType = params.get('type') === 'Stock' || params.get('type') === 'Index' ? params.get('type') : '';

  var el = {
    body: document.body,
    search: document.getElementById('search'),
    suggestions: document.getElementById('suggestions'),
    name: document.getElementById('name'),
    ranges: document.getElementById('ranges'),
    legend: document.getElementById('legend'),
    canvas: document.getElementById('canvas'),
    message: document.getElementById('message')
  };

  var state = {
    theme: params.get('theme') === 'light' ? 'light' : 'dark',
    chart: null,        // {code, name, type, divisor, decimals, points: [[date, o, h, l, c, v], ...]}
    days: lite ? 0 : 130,  // 0 fits as many candles as the width holds
    hover: -1,
    generation: 0,
    symbols: [],
    ready: false,
    matches: [],
    active: -1
  };

  // ---------------------------------------------------------------- data

  function getJson(path) {
    return fetch(path, { cache: 'no-store' }).then(function (r) {
      if (!r.ok) throw new Error(String(r.status));
      return r.json();
    });
  }

  function resolveSymbol(symbol) {
    var code = String(symbol || '').trim().toUpperCase();
    var generation = ++state.generation;
    if (!code) {
      showMessage('No symbol');
      return Promise.resolve();
    }
    var query = '/history?code=' + encodeURIComponent(code) + '&type=' + encodeURIComponent(wantedType);
    return getJson(query).then(function (chart) {
      if (generation !== state.generation) return;
      state.chart = chart;
      state.hover = -1;
      showMessage('');
      el.search.value = chart.code;
      el.name.textContent = chart.name;
      document.title = chart.code;
      console.log('[resolveSymbol]: Method call "' + chart.code + '"');
      draw();
    }, function () {
      if (generation !== state.generation) return;
      state.chart = null;
      el.search.value = code;
      el.name.textContent = '';
      showMessage('No data for ' + code);
      draw();
    });
  }

  function markReady() {
    if (state.ready) return;
    state.ready = true;
    console.log('[onReady]: Method call');
  }

  // ---------------------------------------------------------------- the terminal's functions

  window.changeTheme = function (theme) {
    state.theme = theme === 'light' ? 'light' : 'dark';
    applyTheme();
  };

  window.changeSymbol = function (symbol, interval) {
    hideSuggestions();
    return resolveSymbol(symbol);
  };

  // ---------------------------------------------------------------- formatting

  function price(value) {
    var c = state.chart;
    var v = value / c.divisor;
    return v.toLocaleString('en-US', { minimumFractionDigits: c.decimals, maximumFractionDigits: c.decimals });
  }

  function volume(v) {
    if (v >= 1e9) return (v / 1e9).toFixed(2) + 'B';
    if (v >= 1e6) return (v / 1e6).toFixed(2) + 'M';
    if (v >= 1e3) return (v / 1e3).toFixed(1) + 'K';
    return String(v);
  }

  function dateParts(yyyymmdd) {
    return { y: Math.floor(yyyymmdd / 10000), m: Math.floor(yyyymmdd / 100) % 100, d: yyyymmdd % 100 };
  }

  function longDate(yyyymmdd) {
    var p = dateParts(yyyymmdd);
    return (p.d < 10 ? '0' : '') + p.d + ' ' + MONTHS[p.m - 1] + ' ' + p.y;
  }

  // ---------------------------------------------------------------- drawing

  function palette() { return PALETTES[state.theme]; }

  function applyTheme() {
    var p = palette();
    el.body.dataset.theme = state.theme;
    el.body.style.setProperty('--rise', p.rise);
    el.body.style.setProperty('--fall', p.fall);
    el.body.style.setProperty('--average', p.average);
    draw();
  }

  function showMessage(text) {
    el.message.textContent = text;
    el.message.hidden = !text;
  }

  // A step of 1, 2 or 5 times a power of ten that gives about `count` lines.
  function niceStep(range, count) {
    var raw = range / Math.max(1, count);
    var power = Math.pow(10, Math.floor(Math.log10(raw)));
    var unit = raw / power;
    return (unit <= 1 ? 1 : unit <= 2 ? 2 : unit <= 5 ? 5 : 10) * power;
  }

  function layout(width, height) {
    var points = state.chart ? state.chart.points : [];
    var plotWidth = Math.max(10, width - AXIS_WIDTH);
    var wanted = state.days > 0 ? state.days : Math.floor(plotWidth / 8);
    var count = Math.max(1, Math.min(points.length, wanted));
    var shown = points.slice(points.length - count);
    var spacing = plotWidth / Math.max(count, state.days > 0 ? state.days : count);
    var priceHeight = Math.max(20, (height - DATE_HEIGHT) * 0.8);
    var volumeTop = priceHeight;
    var volumeHeight = Math.max(0, height - DATE_HEIGHT - priceHeight);
    var lo = Infinity, hi = -Infinity, maxVolume = 1;
    shown.forEach(function (q) {
      lo = Math.min(lo, q[3]);
      hi = Math.max(hi, q[2]);
      maxVolume = Math.max(maxVolume, q[5]);
    });
    if (!isFinite(lo)) { lo = 0; hi = 1; }
    if (hi === lo) { hi += 1; lo -= 1; }
    var pad = (hi - lo) * 0.08;
    lo -= pad;
    hi += pad;
    return {
      shown: shown, spacing: spacing, plotWidth: plotWidth, priceHeight: priceHeight,
      volumeTop: volumeTop, volumeHeight: volumeHeight, lo: lo, hi: hi, maxVolume: maxVolume,
      x: function (i) { return plotWidth - (shown.length - i - 0.5) * spacing; },
      y: function (v) { return 8 + (hi - v) / (hi - lo) * (priceHeight - 16); }
    };
  }

  var lastLayout = null;

  function draw() {
    var canvas = el.canvas;
    var ratio = window.devicePixelRatio || 1;
    var width = canvas.clientWidth, height = canvas.clientHeight;
    if (canvas.width !== Math.round(width * ratio) || canvas.height !== Math.round(height * ratio)) {
      canvas.width = Math.round(width * ratio);
      canvas.height = Math.round(height * ratio);
    }
    var g = canvas.getContext('2d');
    var p = palette();
    g.setTransform(ratio, 0, 0, ratio, 0, 0);
    g.fillStyle = p.bg;
    g.fillRect(0, 0, width, height);
    if (!state.chart || !state.chart.points.length || width < 40 || height < 40) {
      lastLayout = null;
      updateLegend();
      return;
    }
    var L = layout(width, height);
    lastLayout = L;
    g.font = '11px ' + getComputedStyle(el.body).fontFamily;
    g.textBaseline = 'middle';

    // Price grid and axis.
    var step = niceStep(L.hi - L.lo, Math.max(2, Math.floor(L.priceHeight / 48)));
    g.strokeStyle = p.grid;
    g.lineWidth = 1;
    g.fillStyle = p.axis;
    g.textAlign = 'left';
    for (var v = Math.ceil(L.lo / step) * step; v <= L.hi; v += step) {
      var y = Math.round(L.y(v)) + 0.5;
      g.beginPath();
      g.moveTo(0, y);
      g.lineTo(L.plotWidth, y);
      g.stroke();
      g.fillText(price(v), L.plotWidth + 8, y);
    }

    // Month lines and the date axis.
    g.textAlign = 'center';
    var lastMonth = -1, lastLabelX = -Infinity;
    L.shown.forEach(function (q, i) {
      var d = dateParts(q[0]);
      if (d.m !== lastMonth && lastMonth !== -1) {
        var x = Math.round(L.x(i) - L.spacing / 2) + 0.5;
        g.beginPath();
        g.moveTo(x, 0);
        g.lineTo(x, height - DATE_HEIGHT);
        g.stroke();
        if (x - lastLabelX > 44) {
          g.fillText(d.m === 1 ? String(d.y) : MONTHS[d.m - 1], x, height - DATE_HEIGHT / 2);
          lastLabelX = x;
        }
      }
      lastMonth = d.m;
    });
    g.beginPath();
    g.moveTo(0, height - DATE_HEIGHT + 0.5);
    g.lineTo(width, height - DATE_HEIGHT + 0.5);
    g.moveTo(L.plotWidth + 0.5, 0);
    g.lineTo(L.plotWidth + 0.5, height);
    g.stroke();

    // Volume bars, then candles.
    var body = Math.max(1, Math.min(14, Math.floor(L.spacing * 0.7)));
    L.shown.forEach(function (q, i) {
      var up = q[4] >= q[1];
      var x = Math.round(L.x(i));
      g.globalAlpha = p.volume;
      g.fillStyle = up ? p.rise : p.fall;
      var h = L.volumeHeight * 0.9 * q[5] / L.maxVolume;
      g.fillRect(x - body / 2, L.volumeTop + L.volumeHeight - h, body, h);
      g.globalAlpha = 1;
    });
    L.shown.forEach(function (q, i) {
      var color = q[4] > q[1] ? p.rise : q[4] < q[1] ? p.fall : p.flat;
      var x = Math.round(L.x(i));
      g.strokeStyle = color;
      g.fillStyle = color;
      g.beginPath();
      g.moveTo(x + 0.5, Math.round(L.y(q[2])));
      g.lineTo(x + 0.5, Math.round(L.y(q[3])));
      g.stroke();
      var top = Math.round(L.y(Math.max(q[1], q[4])));
      var bottom = Math.round(L.y(Math.min(q[1], q[4])));
      g.fillRect(x + 0.5 - body / 2, top, body, Math.max(1, bottom - top));
    });

    // A 20-day average on the full page.
    if (!lite) drawAverage(g, L, p, AVERAGE_DAYS);

    // The last close on the axis.
    var last = L.shown[L.shown.length - 1];
    var before = state.chart.points.length > 1 ? state.chart.points[state.chart.points.length - 2][4] : last[1];
    var lastColor = last[4] > before ? p.rise : last[4] < before ? p.fall : p.flat;
    axisLabel(g, L, L.y(last[4]), price(last[4]), lastColor, '#ffffff');

    // Crosshair.
    if (state.hover >= 0 && state.hover < L.shown.length) {
      var hx = Math.round(L.x(state.hover)) + 0.5;
      g.strokeStyle = p.cross;
      g.setLineDash([4, 4]);
      g.beginPath();
      g.moveTo(hx, 0);
      g.lineTo(hx, height - DATE_HEIGHT);
      if (state.hoverY !== undefined && state.hoverY < L.priceHeight) {
        g.moveTo(0, Math.round(state.hoverY) + 0.5);
        g.lineTo(L.plotWidth, Math.round(state.hoverY) + 0.5);
      }
      g.stroke();
      g.setLineDash([]);
      if (state.hoverY !== undefined && state.hoverY < L.priceHeight) {
        var value = L.hi - (state.hoverY - 8) / (L.priceHeight - 16) * (L.hi - L.lo);
        axisLabel(g, L, state.hoverY, price(value), p.label, p.text);
      }
      var text = longDate(L.shown[state.hover][0]);
      var w = g.measureText(text).width + 12;
      var lx = Math.min(Math.max(hx - w / 2, 0), L.plotWidth - w);
      g.fillStyle = p.label;
      g.fillRect(lx, height - DATE_HEIGHT + 1, w, DATE_HEIGHT - 1);
      g.fillStyle = p.text;
      g.textAlign = 'center';
      g.fillText(text, lx + w / 2, height - DATE_HEIGHT / 2);
    }
    updateLegend();
  }

  // The average close of the n days up to points[end], or NaN before there are n.
  function average(points, end, n) {
    if (end + 1 < n) return NaN;
    var sum = 0;
    for (var k = end - n + 1; k <= end; k++) sum += points[k][4];
    return sum / n;
  }

  function drawAverage(g, L, p, n) {
    var points = state.chart.points;
    var offset = points.length - L.shown.length;
    g.strokeStyle = p.average;
    g.lineWidth = 1.2;
    g.beginPath();
    var started = false;
    for (var i = 0; i < L.shown.length; i++) {
      var value = average(points, offset + i, n);
      if (isNaN(value)) continue;
      var x = L.x(i), y = L.y(value);
      if (started) g.lineTo(x, y); else g.moveTo(x, y);
      started = true;
    }
    g.stroke();
    g.lineWidth = 1;
  }

  function axisLabel(g, L, y, text, background, color) {
    g.fillStyle = background;
    g.fillRect(L.plotWidth + 1, Math.round(y) - 9, AXIS_WIDTH - 1, 18);
    g.fillStyle = color;
    g.textAlign = 'left';
    g.fillText(text, L.plotWidth + 8, Math.round(y));
  }

  function updateLegend() {
    var legend = el.legend;
    legend.textContent = '';
    var c = state.chart;
    if (!c || !c.points.length) return;
    var L = lastLayout;
    var index = L && state.hover >= 0 ? c.points.length - L.shown.length + state.hover : c.points.length - 1;
    var q = c.points[index];
    var previous = index > 0 ? c.points[index - 1][4] : q[1];
    var change = q[4] - previous;
    var tone = change > 0 ? 'rise' : change < 0 ? 'fall' : '';
    var percent = previous ? (change / previous * 100).toFixed(2) : '0.00';
    var sign = change > 0 ? '+' : '';
    var items = [['O', price(q[1])], ['H', price(q[2])], ['L', price(q[3])], ['C', price(q[4])],
                 ['', sign + price(change) + ' (' + sign + percent + '%)', tone], ['Vol', volume(q[5])]].map(add);
    var mean = average(c.points, index, AVERAGE_DAYS);
    if (!lite && !isNaN(mean)) items.push(add(['MA ' + AVERAGE_DAYS, price(Math.round(mean)), 'average']));
    // Too narrow for all: the average, the volume and the open, high and low
    // give way, so that the close and the whole change stay readable.
    var spare = [items[6], items[5], items[0], items[1], items[2]];
    for (var i = 0; i < spare.length && legend.scrollWidth > legend.clientWidth; i++)
      if (spare[i]) legend.removeChild(spare[i]);

    function add(item) {
      var span = document.createElement('span');
      span.appendChild(document.createTextNode(item[0]));
      var b = document.createElement('b');
      b.textContent = item[1];
      var tint = item.length > 2 ? item[2] : item[0] !== 'Vol' ? tone : '';
      if (tint) b.className = tint;
      span.appendChild(b);
      legend.appendChild(span);
      return span;
    }
  }

  // ---------------------------------------------------------------- the symbol picker

  function hideSuggestions() {
    el.suggestions.hidden = true;
    el.suggestions.textContent = '';
    state.matches = [];
    state.active = -1;
  }

  function showSuggestions(text) {
    var wanted = text.trim().toUpperCase();
    el.suggestions.textContent = '';
    state.matches = !wanted ? [] : state.symbols.filter(function (s) {
      return s.code.indexOf(wanted) === 0;
    }).concat(state.symbols.filter(function (s) {
      return s.code.indexOf(wanted) !== 0 && s.name.toUpperCase().indexOf(wanted) !== -1;
    })).slice(0, MAX_SUGGESTIONS);
    state.active = state.matches.length ? 0 : -1;
    state.matches.forEach(function (s, i) {
      var li = document.createElement('li');
      var code = document.createElement('b');
      var name = document.createElement('span');
      code.textContent = s.code;
      name.textContent = s.name;
      li.appendChild(code);
      li.appendChild(name);
      li.setAttribute('role', 'option');
      if (i === state.active) li.className = 'active';
      li.addEventListener('mousedown', function (e) {
        e.preventDefault();
        pick(s.code);
      });
      el.suggestions.appendChild(li);
    });
    el.suggestions.hidden = !state.matches.length;
  }

  function moveActive(delta) {
    if (!state.matches.length) return;
    state.active = (state.active + delta + state.matches.length) % state.matches.length;
    Array.prototype.forEach.call(el.suggestions.children, function (li, i) {
      li.className = i === state.active ? 'active' : '';
    });
  }

  function pick(code) {
    hideSuggestions();
    el.search.blur();
    resolveSymbol(code);
  }

  el.search.addEventListener('focus', function () { el.search.select(); });
  el.search.addEventListener('input', function () { showSuggestions(el.search.value); });
  el.search.addEventListener('blur', function () {
    hideSuggestions();
    if (state.chart) el.search.value = state.chart.code;
  });
  el.search.addEventListener('keydown', function (e) {
    if (e.key === 'ArrowDown') { moveActive(1); e.preventDefault(); }
    else if (e.key === 'ArrowUp') { moveActive(-1); e.preventDefault(); }
    else if (e.key === 'Escape') { el.search.blur(); }
    else if (e.key === 'Enter') {
      var typed = el.search.value.trim().toUpperCase();
      var exact = state.symbols.some(function (s) { return s.code === typed; });
      var chosen = exact ? typed : state.active >= 0 ? state.matches[state.active].code : '';
      if (chosen) pick(chosen);
      e.preventDefault();
    }
  });

  // ---------------------------------------------------------------- ranges and the pointer

  if (!lite) {
    el.ranges.hidden = false;
    Array.prototype.forEach.call(el.ranges.querySelectorAll('button'), function (button) {
      if (Number(button.dataset.days) === state.days) button.classList.add('active');
      button.addEventListener('click', function () {
        state.days = Number(button.dataset.days);
        Array.prototype.forEach.call(el.ranges.children, function (b) { b.classList.toggle('active', b === button); });
        state.hover = -1;
        draw();
      });
    });
  }

  el.canvas.addEventListener('mousemove', function (e) {
    var L = lastLayout;
    if (!L) return;
    var rect = el.canvas.getBoundingClientRect();
    var x = e.clientX - rect.left;
    var i = L.shown.length - 1 - Math.floor((L.plotWidth - x) / L.spacing);
    state.hover = x > L.plotWidth ? -1 : Math.max(0, Math.min(L.shown.length - 1, i));
    state.hoverY = e.clientY - rect.top;
    draw();
  });
  el.canvas.addEventListener('mouseleave', function () {
    state.hover = -1;
    draw();
  });
  window.addEventListener('resize', draw);

  // ---------------------------------------------------------------- start

  applyTheme();
  var first = params.get('code') || '';
  var symbolsQuery = '/symbols?type=' + encodeURIComponent(wantedType);
  Promise.all([
    getJson(symbolsQuery).then(function (list) { state.symbols = list.symbols || []; }, function () {}),
    resolveSymbol(first)
  ]).then(markReady, markReady);
})();
