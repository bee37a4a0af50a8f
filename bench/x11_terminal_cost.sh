#!/usr/bin/env bash
# The real terminal's cost on a real X server without a GPU (Xvfb, Mesa's
# software OpenGL), as a trader's office machine or remote session runs it.
# Offscreen figures (bench_app_terminal) do not count for these goals: there
# Qt has no OpenGL at all.
#
# Each run starts its own Xvfb (1920x1080), the test exchange at the given
# pace and the `tiller` program with a fresh home folder, signs in the demo
# user by typing into the login window (xdotool), sizes the main window to
# the screen, lets the desk settle and then reads /proc for SECONDS:
#   terminal   CPU of the terminal's process (all its threads), % of a core
#   main       its main (GUI) thread alone
#   helpers    the browser engine's helper processes (render, zygote)
#   xserver    the X server;  exchange  the test exchange
#   rss        the terminal's resident memory at the end, MB; helpers_rss theirs
#   so         shared objects mapped by the terminal
# Desks: "default" (the built-in desk: two Quote, Running Trade, Stock
# Favorite, Stock Ranking, Index, Index Detail: two charts shown) and
# "nocharts" (the same without the two index windows), each at the exchange's
# normal pace (1000 ms) and at ten ticks a second (100 ms). "login" is the
# login window alone and "hidden" the default desk signed in on a small
# screen (1100x800), where the main window shows its single page and the
# desk with its charts is built but hidden: with "default" and "nocharts"
# they give the resident memory at sign-in with and without a chart shown.
#
# Goals, whole terminal process: under 3 % of a core at 1000 ms and under
# 15 % at 100 ms, with either desk. A terminal that does not end by itself
# within 5 s of SIGTERM is reported (it must close cleanly).
#
# Usage:  bench/x11_terminal_cost.sh [-r ROUNDS] [-s SECONDS] [-w SETTLE] [-d DESKS] [-t TICKS] [BIN ...]
#   BIN: folders holding tiller and tiller-exchange (default build/bin). Given
#   two or more, the runs interleave them (round by round, case by case) and
#   the summary puts them side by side, with each one's ratio to the first.
#   e.g.  bench/x11_terminal_cost.sh -r 3 /work/main/build/bin build/bin
#   -p DIR saves a picture of the screen of every run there (ImageMagick's
#   import), to see that the charts show.
# Needs Xvfb and xdotool (scripts/install-deps.sh). The machine's load
# average is printed with every run: a busy machine stretches every figure.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
ROUNDS=3
SECONDS_MEASURED=20
SETTLE=12
DESKS="login default nocharts hidden"
TICKS="1000 100"
PICTURES=
while getopts "r:s:w:d:t:p:h" opt; do
  case "$opt" in
    r) ROUNDS=$OPTARG ;;
    s) SECONDS_MEASURED=$OPTARG ;;
    w) SETTLE=$OPTARG ;;
    d) DESKS=$OPTARG ;;
    t) TICKS=$OPTARG ;;
    p) PICTURES=$OPTARG; mkdir -p "$PICTURES" ;;
    *) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
BINS=("$@")
[ ${#BINS[@]} -gt 0 ] || BINS=("$ROOT/build/bin")
for b in "${BINS[@]}"; do
  for p in tiller tiller-exchange assets/config assets/exchange-users.json; do
    [ -e "$b/$p" ] || { echo "x11_terminal_cost: no $p in $b" >&2; exit 1; }
  done
done
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "x11_terminal_cost: $tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done

CLK_TCK=$(getconf CLK_TCK)
WORK="$(mktemp -d /tmp/x11-terminal-cost.XXXXXX)"
RESULTS="$WORK/results"
: >"$RESULTS"
XVFB= EXCHANGE= TERMINAL=

# Ends what this run started, by process id; says so when the terminal does
# not close by itself.
stop_run() {
  for pid in $TERMINAL $EXCHANGE; do kill "$pid" 2>/dev/null || true; done
  for pid in $TERMINAL $EXCHANGE; do
    for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$pid" 2>/dev/null; then
      [ "$pid" = "$TERMINAL" ] && echo "x11_terminal_cost: the terminal did not close within 5 s" >&2
      kill -9 "$pid" 2>/dev/null || true
    fi
  done
  if [ -n "$TERMINAL" ]; then
    local status=0
    wait "$TERMINAL" 2>/dev/null || status=$?
    [ "$status" = 0 ] || echo "x11_terminal_cost: the terminal ended with status $status" >&2
  fi
  [ -z "$EXCHANGE" ] || wait "$EXCHANGE" 2>/dev/null || true
  if [ -n "$XVFB" ]; then
    kill "$XVFB" 2>/dev/null || true
    wait "$XVFB" 2>/dev/null || true
  fi
  XVFB= EXCHANGE= TERMINAL=
}
trap 'stop_run; rm -rf "$WORK"' EXIT

# utime + stime in clock ticks of a process or thread stat file (the fields
# after the command name, which is in parentheses and may hold blanks).
ticks_of() { [ -r "$1" ] && sed 's/.*) //' "$1" | awk '{print $12 + $13}' || echo 0; }

# Every process descended from $1 (the browser engine's helpers).
descendants() {
  local parent=$1 stat pid ppid
  for stat in /proc/[0-9]*/stat; do
    read -r pid ppid < <(sed 's/^\([0-9]*\) .*) [A-Za-z] \([0-9]*\) .*/\1 \2/' "$stat" 2>/dev/null) || continue
    if [ "$ppid" = "$parent" ]; then
      echo "$pid"
      descendants "$pid"
    fi
  done
}
helper_ticks() { local t=0 p; for p in $(descendants "$1"); do t=$((t + $(ticks_of /proc/$p/stat))); done; echo $t; }
rss_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status" 2>/dev/null || echo 0; }
helper_rss_kb() { local t=0 p; for p in $(descendants "$1"); do t=$((t + $(rss_kb "$p"))); done; echo $t; }

free_display() {
  local n
  for n in $(seq 70 200); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || { echo "$n"; return; }
  done
  return 1
}

# Settings and users for one run: the shipped ones on ports of its own; the
# "nocharts" desk is a default layout of the demo user on the server.
prepare_settings() {
  local bin=$1 desk=$2 dir=$3 base=$4
  mkdir -p "$dir"
  sed -e "s/^HOST=.*/HOST=127.0.0.1:$base/" -e "s/^HTTP_PORT=.*/HTTP_PORT=$((base + 1))/" \
      -e "s/^CHART_PORT=.*/CHART_PORT=$((base + 2))/" "$bin/assets/config" >"$dir/config"
  if [ "$desk" = nocharts ]; then
    local w='"minWidth": 382, "minHeight": 250'
    local layout='{"name": "No Charts", "default": true, "windows": ['
    layout+="{\"page\": \"Quote\", \"x\": 0, \"y\": 0, \"width\": 382, \"height\": 499, $w},"
    layout+="{\"page\": \"Running Trade\", \"x\": 382, \"y\": 0, \"width\": 382, \"height\": 499, $w},"
    layout+="{\"page\": \"Stock Favorite\", \"x\": 764, \"y\": 0, \"width\": 764, \"height\": 499, $w},"
    layout+="{\"page\": \"Stock Ranking\", \"x\": 1528, \"y\": 0, \"width\": 382, \"height\": 499, $w},"
    layout+="{\"page\": \"Quote\", \"x\": 0, \"y\": 499, \"width\": 382, \"height\": 499, $w}]},"
    # The first user's (ANDI's) list of layouts.
    sed "0,/\"layouts\": \[/s//\"layouts\": [$layout/" "$bin/assets/exchange-users.json" >"$dir/exchange-users.json"
  else
    cp "$bin/assets/exchange-users.json" "$dir/exchange-users.json"
  fi
}

# The main window takes the login window's place (a new window when a chart
# turns it into an OpenGL window, in older builds): sizes whichever is shown to the whole
# screen, so that every window of the desk is shown, until it stays.
size_main() {
  local display=$1 main= width=
  for _ in $(seq 1 20); do
    main=$(DISPLAY=":$display" xdotool search --maxdepth 1 --onlyvisible --pid "$TERMINAL" 2>/dev/null | tail -1) || true
    if [ -n "$main" ]; then
      width=$(DISPLAY=":$display" xdotool getwindowgeometry --shell "$main" 2>/dev/null | sed -n 's/^WIDTH=//p') || true
      [ "$width" = 1920 ] && return 0
      DISPLAY=":$display" xdotool windowmove "$main" 0 0 windowsize "$main" 1920 1080 2>/dev/null || true
    fi
    sleep 1
  done
  echo "x11_terminal_cost: the main window could not be sized" >&2
  return 1
}

# One run: prints "terminal main helpers xserver exchange rss helpers_rss so".
run_once() {
  local bin=$1 desk=$2 tick=$3
  local dir="$WORK/run"
  rm -rf "$dir"
  local display base tries=0
  while :; do
    display=$(free_display)
    base=$((20000 + RANDOM % 20000))
    prepare_settings "$bin" "$desk" "$dir" "$base"
    local screen=1920x1080
    [ "$desk" = hidden ] && screen=1100x800
    Xvfb ":$display" -screen 0 "${screen}x24" -nolisten tcp -noreset >"$dir/xvfb.log" 2>&1 &
    XVFB=$!
    for _ in $(seq 1 100); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.05; done
    "$bin/tiller-exchange" --host 127.0.0.1 --config "$dir/config" --market-tick "$tick" >"$dir/exchange.log" 2>&1 &
    EXCHANGE=$!
    for _ in $(seq 1 150); do
      grep -q "messages ws://" "$dir/exchange.log" && break
      kill -0 "$EXCHANGE" 2>/dev/null || break
      sleep 0.1
    done
    grep -q "messages ws://" "$dir/exchange.log" && kill -0 "$XVFB" 2>/dev/null && break
    stop_run
    tries=$((tries + 1))
    [ $tries -lt 5 ] || { echo "x11_terminal_cost: cannot start Xvfb and the exchange" >&2; cat "$dir"/*.log >&2; return 1; }
  done

  mkdir -p "$dir/home" && mkdir -m 700 "$dir/xdg"
  DISPLAY=":$display" QT_QPA_PLATFORM=xcb QTWEBENGINE_DISABLE_SANDBOX=1 TILLER_CONFIG="$dir/config" \
    HOME="$dir/home" XDG_DATA_HOME="$dir/home/data" XDG_CONFIG_HOME="$dir/home/config" \
    XDG_CACHE_HOME="$dir/home/cache" XDG_RUNTIME_DIR="$dir/xdg" \
    "$bin/tiller" >"$dir/terminal.log" 2>&1 &
  TERMINAL=$!
  local window=
  for _ in $(seq 1 200); do
    window=$(DISPLAY=":$display" xdotool search --maxdepth 1 --onlyvisible --pid "$TERMINAL" 2>/dev/null | head -1) || true
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { echo "x11_terminal_cost: no login window" >&2; cat "$dir/terminal.log" >&2; return 1; }
  # Connected to the exchange, the cover gone.
  for _ in $(seq 1 100); do grep -q "session .* opened" "$dir/exchange.log" && break; sleep 0.1; done
  sleep 2

  if [ "$desk" != login ]; then
    local password
    password=$(sed -n '/"loginId": "ANDI"/,/"password"/s/.*"password": "\([^"]*\)".*/\1/p' "$dir/exchange-users.json")
    local signed=
    for _ in 1 2 3; do
      DISPLAY=":$display" xdotool windowfocus --sync "$window" 2>/dev/null || true
      DISPLAY=":$display" xdotool key --clearmodifiers ctrl+a BackSpace
      DISPLAY=":$display" xdotool type --delay 20 ANDI
      DISPLAY=":$display" xdotool key Tab ctrl+a BackSpace
      DISPLAY=":$display" xdotool type --delay 20 "$password"
      DISPLAY=":$display" xdotool key Return
      for _ in $(seq 1 100); do grep -q "ANDI signed in" "$dir/exchange.log" && { signed=1; break; }; sleep 0.1; done
      [ -n "$signed" ] && break
    done
    [ -n "$signed" ] || { echo "x11_terminal_cost: could not sign in" >&2; return 1; }
    if [ "$desk" = hidden ]; then
      sleep "$SETTLE"
    else
      size_main "$display" || return 1
      sleep "$SETTLE"
      # Once more, should a chart have made the window anew meanwhile.
      size_main "$display" || return 1
    fi
  else
    sleep "$SETTLE"
  fi

  local t0 m0 h0 x0 e0 t1 m1 h1 x1 e1 start end
  start=$(date +%s%N)
  t0=$(ticks_of /proc/$TERMINAL/stat); m0=$(ticks_of /proc/$TERMINAL/task/$TERMINAL/stat)
  h0=$(helper_ticks "$TERMINAL"); x0=$(ticks_of /proc/$XVFB/stat); e0=$(ticks_of /proc/$EXCHANGE/stat)
  sleep "$SECONDS_MEASURED"
  t1=$(ticks_of /proc/$TERMINAL/stat); m1=$(ticks_of /proc/$TERMINAL/task/$TERMINAL/stat)
  h1=$(helper_ticks "$TERMINAL"); x1=$(ticks_of /proc/$XVFB/stat); e1=$(ticks_of /proc/$EXCHANGE/stat)
  end=$(date +%s%N)
  kill -0 "$TERMINAL" 2>/dev/null || { echo "x11_terminal_cost: the terminal ended" >&2; cat "$dir/terminal.log" >&2; return 1; }
  local rss hrss so
  rss=$(rss_kb "$TERMINAL"); hrss=$(helper_rss_kb "$TERMINAL")
  so=$(awk '$6 ~ /\.so/ {print $6}' "/proc/$TERMINAL/maps" | sort -u | wc -l)
  if [ -n "$PICTURES" ]; then
    DISPLAY=":$display" import -window root "$PICTURES/$desk-$tick-$(basename "$(dirname "$bin/.")")-$(date +%H%M%S).png" || true
  fi
  stop_run
  awk -v t=$((t1 - t0)) -v m=$((m1 - m0)) -v h=$((h1 - h0)) -v x=$((x1 - x0)) -v e=$((e1 - e0)) \
      -v ns=$((end - start)) -v hz="$CLK_TCK" -v rss="$rss" -v hrss="$hrss" -v so="$so" 'BEGIN {
    s = ns / 1e9; f = 100 / hz / s
    printf "%.2f %.2f %.2f %.2f %.2f %.0f %.0f %d\n", t * f, m * f, h * f, x * f, e * f, rss / 1024, hrss / 1024, so
  }'
}

load() { cut -d' ' -f1-3 /proc/loadavg; }

echo "x11_terminal_cost: $ROUNDS round(s), ${SECONDS_MEASURED} s measured after ${SETTLE} s, $(nproc) cores, load $(load)"
printf '%-5s %-8s %-5s %-9s %8s %6s %8s %8s %9s %7s %11s %4s  %s\n' \
  round desk tick bin terminal% main% helpers% xserver% exchange% rss_MB helpers_MB so load
for round in $(seq 1 "$ROUNDS"); do
  for desk in $DESKS; do
    ticks=$TICKS
    [ "$desk" = login ] || [ "$desk" = hidden ] && ticks=1000
    for tick in $ticks; do
      for i in "${!BINS[@]}"; do
        before=$(load)
        if ! run_once "${BINS[$i]}" "$desk" "$tick" >"$WORK/figures"; then
          stop_run
          continue
        fi
        figures=$(cat "$WORK/figures")
        echo "$desk $tick $i $figures" >>"$RESULTS"
        read -r ft fm fh fx fe fr fhr fso <<<"$figures"
        printf '%-5s %-8s %-5s %-9s %8s %6s %8s %8s %9s %7s %11s %4s  %s\n' \
          "$round" "$desk" "$tick" "bin$i" "$ft" "$fm" "$fh" "$fx" "$fe" "$fr" "$fhr" "$fso" "$before"
      done
    done
  done
done

echo
echo "Summary: median [min-max] of $ROUNDS run(s); ratio = median / the first folder's median"
for i in "${!BINS[@]}"; do echo "  bin$i = ${BINS[$i]}"; done
printf '%-8s %-5s %-5s %-24s %-22s %-20s %-20s %-16s %s\n' desk tick bin "terminal % (ratio)" "main thread %" "xserver %" "helpers %" "rss MB" goal
for desk in $DESKS; do
  ticks=$TICKS
  [ "$desk" = login ] || [ "$desk" = hidden ] && ticks=1000
  for tick in $ticks; do
    goal="terminal < 3 %"
    [ "$tick" -le 100 ] && goal="terminal < 15 %"
    [ "$desk" = login ] && goal="-"
    for i in "${!BINS[@]}"; do
      awk -v desk="$desk" -v tick="$tick" -v bin="$i" -v goal="$goal" '
        function stat(col,   n, v, i, j, t, lo, hi, med) {
          n = 0
          for (i = 1; i <= rows; i++) if (b[i] == bin) v[++n] = f[i, col]
          if (n == 0) return "-"
          for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
          med = n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
          last = med
          return sprintf("%.1f [%.1f-%.1f]", med, v[1], v[n])
        }
        $1 == desk && $2 == tick { rows++; b[rows] = $3; for (c = 4; c <= NF; c++) f[rows, c] = $c }
        END {
          if (!rows) exit
          keep = bin; bin = 0; stat(4); first = last; bin = keep
          t = stat(4); ratio = first > 0 ? sprintf(" (%.2fx)", last / first) : ""
          printf "%-8s %-5s %-5s %-24s %-22s %-20s %-20s %-16s %s\n", desk, tick, "bin" bin, t ratio, stat(5), stat(7), stat(6), stat(9), goal
        }' "$RESULTS"
    done
  done
done
echo "load at the end: $(load)"
